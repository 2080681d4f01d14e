# SPDX-License-Identifier: GPL-3.0-or-later
# Raw reads take as long as the driver's (lib/slow-sensor.sh). First at the
# rate the app writes (416 Hz), then on a sensor whose rate cannot be
# written, left at its probe rate.
# shellcheck source=tests/e2e/lib/slow-sensor.sh
source "$E2E_REPO/tests/e2e/lib/slow-sensor.sh"

board_start --slow-sensor --log-reads --accel-raw -6000,8000,0
needs_answers
app_start
slow_sensor_measure "at 416 Hz" "raw reads, board side"
stop_all
mv "$(board_log)" "$E2E_WORK/board-416.log"

board_start --slow-sensor --log-reads --accel-raw -6000,8000,0
rate=$(cat "$(board_file accelerometer_sampling_frequency)")
board_fail "${IIO[accelerometer_sampling_frequency]}" EIO
app_start
slow_sensor_measure "at the probe rate, $rate Hz" "raw reads, board side"
