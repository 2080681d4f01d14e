# SPDX-License-Identifier: GPL-3.0-or-later
# The motion sensor's drivers unbound, and the accelerometer bound again
# alone: the kernel gives it the lowest free index, iio:device1, not its
# old one. The app, which found it at iio:device2, tells each raw file once
# and no recovery while iio:device2 is gone, and the window answers; a new
# start finds the accelerometer at its new index.
board_start --accel-raw -6000,8000,0
app_start
show_page 0
wait_shot page1 "all three series drawn" lines
board_unplug "$GYRO_DEVICE" "$ACCEL_DEVICE"
for axis in x y z; do wait_stderr "^iio-dashboard: $ACCEL/in_accel_${axis}_raw: "; done
board_plug "$ACCEL_DEVICE"
[ "$(cat "$GYRO/name")" = lsm6ds3_accel ] || fail "the accelerometer did not come back at $GYRO_DEVICE"
echo "the accelerometer is now $GYRO_DEVICE"
assert_responsive "$STALL_BOUND_MS" sleep 3
app_alive
cat "$(app_err)"
for axis in x y z; do
  f=$ACCEL/in_accel_${axis}_raw
  assert_lines_about "$f" 1
done
grep -q "^iio-dashboard: $ACCEL/.*: works again$" "$(app_err)" &&
  fail "a recovery of $ACCEL_DEVICE was told while it is gone"
session_stop_app
app_start second
show_page 0
wait_shot second-page1 "the second start draws all three series" lines
[ ! -s "$(app_err second)" ] || fail "the second start reported errors: $(cat "$(app_err second)")"
