# SPDX-License-Identifier: GPL-3.0-or-later
# The motion sensor's drivers unbound, and the accelerometer bound again
# alone: the kernel gives it the lowest free index, iio:device1, not its
# old one. The app, which found it at iio:device2, says once that it is
# lost and once where it is found again, tells no recovery of iio:device2,
# and the window answers; a new start finds it at its new index too.
# shellcheck source=tests/e2e/lib/accel-moves.sh
source "$E2E_REPO/tests/e2e/lib/accel-moves.sh"

accel_moves_start --accel-raw -6000,8000,0
board_unplug "$GYRO_DEVICE" "$ACCEL_DEVICE"
wait_stderr "^iio-dashboard: accelerometer lost: $accel/ "
board_plug "$ACCEL_DEVICE"
[ "$ACCEL_DEVICE" = iio:device1 ] || fail "the accelerometer came back at $ACCEL_DEVICE, not iio:device1"
echo "the accelerometer, at ${accel##*/} before, is now $ACCEL_DEVICE"
moved=${IIO[devices]}/$ACCEL_DEVICE
wait_stderr "^iio-dashboard: accelerometer found again at $moved/$"
assert_responsive "$STALL_BOUND_MS" scaled_sleep 3
accel_found_once "$moved"
if grep -q "^iio-dashboard: $accel/.*: works again$" "$(app_err)"; then
  fail "a recovery of ${accel##*/} was told while it is gone"
fi
session_stop_app
app_start second
show_page 0
wait_shot second-page1 "the second start draws all three series" lines
[ ! -s "$(app_err second)" ] || fail "the second start reported errors: $(cat "$(app_err second)")"
