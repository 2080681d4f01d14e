# SPDX-License-Identifier: GPL-3.0-or-later
# The accelerometer's driver unbound and bound again while the app runs:
# one line when it is lost and one when it is found again, page 1 still
# while unbound, moving again.
# shellcheck source=tests/e2e/lib/accel-moves.sh
source "$E2E_REPO/tests/e2e/lib/accel-moves.sh"

accel_moves_start
board_unplug "$GYRO_DEVICE" "$ACCEL_DEVICE"
wait_stderr "^iio-dashboard: accelerometer lost: $accel/ "
wait_still unbound1
# Three of the accelerometer's ticks (500 ms) with nothing to read: the page
# must not change in them.
sleep 1.5
shot unbound2
assert_no_move unbound1 unbound2
board_plug "$GYRO_DEVICE" "$ACCEL_DEVICE"
wait_stderr "^iio-dashboard: accelerometer found again at $accel/$"
wait_page before 0 1
wait_moved after before
accel_found_once "$accel"
assert_lines_about "accelerometer lost" 1
assert_stderr_only "^iio-dashboard: accelerometer (lost: $accel/ |found again at $accel/$)"
# A bound driver starts at its probe rate: the app writes its rate again
# once the accelerometer is back.
wait_log "^write $accel/sampling_frequency \"416\"$" 2
rate=$(cat "$(board_path "$accel/sampling_frequency")")
echo "after the rebind the accelerometer runs at $rate Hz"
