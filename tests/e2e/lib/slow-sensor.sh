# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the slow-sensor scenarios share (on the simulated board and on the
# kernel): raw reads as long as the driver's, three output periods. The GUI
# thread reads the three axes in turn every 500 ms; the longest such poll is
# taken from the board's log (the board's own reads, or the app's read calls
# under strace on the kernel), and the clicks' response times with the stall
# probe: within 3000 ms (times the time scale), a poll within 2000 ms.
#
#   slow_sensor_measure LABEL SOURCE    the polls' stall while twelve polls go by; SOURCE says
#                                       where the reads' times come from
slow_sensor_polls() { grep -c -F "read ${IIO[accelerometer_z_raw]} " "$(board_log)" || true; }
slow_sensor_polls_reach() { [ "$(slow_sensor_polls)" -ge "$1" ]; }
# Twelve more polls of the three raw files (six seconds at 500 ms).
slow_sensor_twelve_polls() {
  wait_until 90 "twelve polls of the raw files" slow_sensor_polls_reach $(($(slow_sensor_polls) + 12))
}

slow_sensor_measure() {
  local label=$1 source=$2 stall worst
  wait_until 30 "a first poll of the raw files" slow_sensor_polls_reach 1
  assert_responsive $((3000 * E2E_TIME_SCALE)) slow_sensor_twelve_polls
  app_alive
  stall=$(awk -v x="${IIO[accelerometer_x_raw]}" -v z="${IIO[accelerometer_z_raw]}" \
    -f "$E2E_REPO/tests/e2e/lib/poll-stall.awk" "$(board_log)")
  [ -n "$stall" ] || fail "$label: no poll of the three raw files was seen"
  echo "$label: GUI-thread stall per poll ($source): $stall"
  worst=$(sed -n 's/.*longest \([0-9]*\).*/\1/p' <<<"$stall")
  [ "$worst" -lt 2000 ] || fail "$label: a poll of the accelerometer took $worst ms"
}
