# SPDX-License-Identifier: GPL-3.0-or-later
# Raw reads as slow as the sensor's: three output periods each (msleep in
# the driver). The GUI thread reads the three axes in turn every 500 ms; the
# stall per poll is taken from the app's own read calls (strace), and the
# clicks' response times with the stall probe. First at the rate the app
# writes (416 Hz), then with each read taking as long as at the sensor's
# lowest rate, 12.5 Hz (three periods: 240 ms). The click bound is the
# simulated board's 3000 ms, times the target's time scale on a guest
# without KVM.
polls() { grep -c -F "read ${IIO[accelerometer_z_raw]} " "$(board_log)" || true; }
polls_reach() { [ "$(polls)" -ge "$1" ]; }
twelve_polls() { wait_until 90 "twelve polls of the raw files" polls_reach $(($(polls) + 12)); }

measure() {
  local label=$1 stall worst
  wait_until 30 "a first poll of the raw files" polls_reach 1
  assert_responsive $((3000 * E2E_TIME_SCALE)) twelve_polls
  app_alive
  stall=$(awk -v x="${IIO[accelerometer_x_raw]}" -v z="${IIO[accelerometer_z_raw]}" \
    -f "$E2E_REPO/tests/e2e/lib/poll-stall.awk" "$(board_log)")
  [ -n "$stall" ] || fail "$label: no poll of the three raw files was seen"
  echo "$label: GUI-thread stall per poll (the app's raw reads on the kernel): $stall"
  worst=$(sed -n 's/.*longest \([0-9]*\).*/\1/p' <<<"$stall")
  [ "$worst" -lt 2000 ] || fail "$label: a poll of the accelerometer took $worst ms"
}

board_start --slow-sensor --accel-raw -6000,8000,0
app_start
measure "at 416 Hz"
stop_all
mv "$(board_log)" "$E2E_WORK/board-416.log"

board_start --slow-sensor --accel-raw -6000,8000,0
kernel_param raw_read_ms 240
app_start
measure "as at 12.5 Hz (240 ms a read)"
