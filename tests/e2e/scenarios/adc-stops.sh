# SPDX-License-Identifier: GPL-3.0-or-later
# The ADC's data stops while its buffer stays enabled, then flows again: one
# line each way, the window answering throughout, new frames after.
# shellcheck source=tests/e2e/lib/adc-outage.sh
source "$E2E_REPO/tests/e2e/lib/adc-outage.sh"

stop_adc() {
  board_adc stop
  wait_stderr "^iio-dashboard: ${IIO[adc_device]}: "
  wait_captures 2
  board_adc start
  wait_stderr "^iio-dashboard: ${IIO[adc_device]}: works again$"
}
adc_outage stop_adc

assert_lines_about "${IIO[adc_device]}" 2
assert_stderr_only "^iio-dashboard: ${IIO[adc_device]}: "
tail -n1 "$(app_err)" | grep -q "^iio-dashboard: ${IIO[adc_device]}: works again$" ||
  fail "expected one line when the frames stop and one \"works again\""
