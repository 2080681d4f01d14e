# SPDX-License-Identifier: GPL-3.0-or-later
# The accelerometer's driver bound again after another device probed: it
# comes back at another index (iio:device3). The app says once that it is
# lost and once where it is found, writes its rate there and page 1 moves
# again with samples read from the new directory.
# shellcheck source=tests/e2e/lib/accel-moves.sh
source "$E2E_REPO/tests/e2e/lib/accel-moves.sh"

accel_moves_start
moved=${IIO[devices]}/iio:device3
board_unplug "$ACCEL_DEVICE"
wait_stderr "^iio-dashboard: .*$accel/"
wait_still lost
board_command "plug lsm6ds3_accel at iio:device3"
wait_log "^write $moved/sampling_frequency \"416\"$"
wait_moved found lost
accel_found_once "$moved"
assert_stderr_only "^iio-dashboard: accelerometer (lost: $accel/ |found again at $moved/$)"
