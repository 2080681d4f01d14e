# SPDX-License-Identifier: GPL-3.0-or-later
# Raw reads take as long as the driver's: three output periods. The GUI
# thread reads the three axes in turn every 500 ms; the longest such poll is
# measured from the board's side, and the clicks' response times with the
# stall probe. First at the rate the app writes (416 Hz), then on a sensor
# whose rate cannot be written, left at its probe rate.
polls() { grep -c -F "read ${IIO[accelerometer_z_raw]} " "$(board_log)" || true; }
polls_reach() { [ "$(polls)" -ge "$1" ]; }
# Twelve more polls of the three raw files (six seconds at 500 ms).
twelve_polls() { wait_until 60 "twelve polls of the raw files" polls_reach $(($(polls) + 12)); }

measure() {
  local label=$1 stall worst
  wait_until 30 "a first poll of the raw files" polls_reach 1
  assert_responsive 3000 twelve_polls
  app_alive
  stall=$(awk -v x="${IIO[accelerometer_x_raw]}" -v z="${IIO[accelerometer_z_raw]}" \
    -f "$E2E_REPO/tests/e2e/lib/poll-stall.awk" "$(board_log)")
  [ -n "$stall" ] || fail "$label: no poll of the three raw files was seen"
  echo "$label: GUI-thread stall per poll (raw reads, board side): $stall"
  worst=$(sed -n 's/.*longest \([0-9]*\).*/\1/p' <<<"$stall")
  [ "$worst" -lt 2000 ] || fail "$label: a poll of the accelerometer took $worst ms"
}

board_start --slow-sensor --log-reads --accel-raw -6000,8000,0
needs_answers
app_start
measure "at 416 Hz"
stop_all
mv "$(board_log)" "$E2E_WORK/board-416.log"

board_start --slow-sensor --log-reads --accel-raw -6000,8000,0
rate=$(cat "$(board_file accelerometer_sampling_frequency)")
board_fail "${IIO[accelerometer_sampling_frequency]}" EIO
app_start
measure "at the probe rate, $rate Hz"
