# SPDX-License-Identifier: GPL-3.0-or-later
# The ADC unplugged and plugged back while the app runs: the window answers
# throughout, the outage is told and the spectrum comes back.
# shellcheck source=tests/e2e/lib/adc-outage.sh
source "$E2E_REPO/tests/e2e/lib/adc-outage.sh"

unplug_adc() {
  board_unplug "$ADC_DEVICE"
  wait_stderr "^iio-dashboard: (${IIO[adc_device]}|${IIO[adc_buffer_enable]}): "
  # Two capture periods (1500 ms) with the ADC gone: its files have gone
  # too, so no write reaches the board's log to wait on.
  sleep 3
  board_plug "$ADC_DEVICE"
  wait_captures 2
}
adc_outage unplug_adc

for f in "${IIO[adc_device]}" "${IIO[adc_buffer_enable]}"; do
  n=$(lines_about "$f")
  if [ "$n" -gt 2 ] || { [ "$n" != 0 ] && ! grep -F "$f: " "$(app_err)" | tail -n1 | grep -q ': works again$'; }; then
    fail "$f: expected at most one failure line, then \"works again\" ($n lines)"
  fi
done
[ "$(grep -c -v ': works again$' "$(app_err)")" -ge 1 ] || fail "the unplug went unreported"
