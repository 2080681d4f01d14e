# SPDX-License-Identifier: GPL-3.0-or-later
# The motion sensor's drivers unbound, and the accelerometer bound again
# alone: the kernel gives it the lowest free index, iio:device1, not its
# old one. The app, which found it at iio:device2, tells each raw file once
# and no recovery while iio:device2 is gone, and the window answers; a new
# start finds the accelerometer at its new index.
board_start --accel-raw -6000,8000,0
# shellcheck disable=SC2153  # set by the kernel target's board_read_layout
accel=$ACCEL
app_start
show_page 0
wait_shot page1 "all three series drawn" lines
board_unplug "$GYRO_DEVICE" "$ACCEL_DEVICE"
for axis in x y z; do wait_stderr "^iio-dashboard: $accel/in_accel_${axis}_raw: "; done
board_plug "$ACCEL_DEVICE"
[ "$ACCEL_DEVICE" = iio:device1 ] || fail "the accelerometer came back at $ACCEL_DEVICE, not iio:device1"
echo "the accelerometer, at ${accel##*/} before, is now $ACCEL_DEVICE"
assert_responsive "$STALL_BOUND_MS" sleep 3
app_alive
cat "$(app_err)"
for axis in x y z; do
  assert_lines_about "$accel/in_accel_${axis}_raw" 1
done
if grep -q "^iio-dashboard: $accel/.*: works again$" "$(app_err)"; then
  fail "a recovery of ${accel##*/} was told while it is gone"
fi
session_stop_app
app_start second
show_page 0
wait_shot second-page1 "the second start draws all three series" lines
[ ! -s "$(app_err second)" ] || fail "the second start reported errors: $(cat "$(app_err second)")"
