# SPDX-License-Identifier: GPL-3.0-or-later
# Both sensors' drivers unbound, the gyroscope bound again first: it takes
# the accelerometer's old index (iio:device2). The app must write nothing to
# the gyroscope while it looks for the accelerometer, and find the
# accelerometer where it comes back (iio:device1).
# shellcheck source=tests/e2e/lib/accel-moves.sh
source "$E2E_REPO/tests/e2e/lib/accel-moves.sh"

accel_moves_start
board_unplug "$GYRO_DEVICE" "$ACCEL_DEVICE"
wait_stderr "^iio-dashboard: .*$accel/"
board_command "plug lsm6ds3_gyro at $ACCEL_DEVICE"
mark=$(wc -l <"$(board_log)")
# Twelve of the accelerometer's ticks with the gyroscope in its old place;
# each would be a write of "416" to the gyroscope's rate by an app that does
# not check the name. Nothing to wait on: no write is the point.
sleep 6
written=$(tail -n +"$((mark + 1))" "$(board_log)" | grep -c "^write $accel/" || true)
echo "writes to $accel/ (the gyroscope now) in 6 s: $written"
[ "$written" = 0 ] || fail "the app wrote $written times to the gyroscope at $accel/: $(tail -n +"$((mark + 1))" "$(board_log)" | grep "^write $accel/" | head -n3)"
board_command "plug lsm6ds3_accel"
wait_log "^write $gyro/sampling_frequency \"416\"$"
wait_page before 0 1
wait_moved after before
accel_found_once "$gyro"
grep -q "accelerometer lost: $accel/ is gone (No such file or directory); looking for \"lsm6ds3_accel\"" "$(app_err)" ||
  fail "the lost line does not say why"
assert_stderr_only "^iio-dashboard: accelerometer (lost: $accel/ |found again at $gyro/$)"
