# SPDX-License-Identifier: GPL-3.0-or-later
# Raw reads as slow as the sensor's: three output periods each (msleep in
# the driver; lib/slow-sensor.sh), the stall per poll taken from the app's
# own read calls (strace). First at the rate the app writes (416 Hz), then
# with each read taking as long as at the sensor's lowest rate, 12.5 Hz
# (three periods: 240 ms).
# shellcheck source=tests/e2e/lib/slow-sensor.sh
source "$E2E_REPO/tests/e2e/lib/slow-sensor.sh"

board_start --slow-sensor --accel-raw -6000,8000,0
app_start
slow_sensor_measure "at 416 Hz" "the app's raw reads on the kernel"
stop_all
mv "$(board_log)" "$E2E_WORK/board-416.log"

board_start --slow-sensor --accel-raw -6000,8000,0
kernel_param raw_read_ms 240
app_start
slow_sensor_measure "as at 12.5 Hz (240 ms a read)" "the app's raw reads on the kernel"
