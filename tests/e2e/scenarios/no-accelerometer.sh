# SPDX-License-Identifier: GPL-3.0-or-later
# A board without the accelerometer: one line says so, the spectrum is drawn,
# and the app writes the ADC's start-up and captures and nothing else.
# shellcheck disable=SC2034 # (assert_start_and_captures reads it)
mapfile -t START_SEQUENCE < <("$E2E_TOOLS/iio-simboard" --no-accelerometer --print-startup-writes)
board_start --no-accelerometer --tone 20,1000
app_start
wait_stderr '^iio-dashboard: no accelerometer: '
show_page 2
wait_shot page3 "a peak at bin 20" peak 20
app_alive
cat "$(app_err)"
assert_lines_about "no accelerometer" 1
assert_start_and_captures "$(board_log)" 1
assert_stderr_only '^iio-dashboard: no accelerometer: '
