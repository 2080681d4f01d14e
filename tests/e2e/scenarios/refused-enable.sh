# SPDX-License-Identifier: GPL-3.0-or-later
# buffer/enable refused (EACCES) while the app runs: the buffer stays
# enabled, so the configuration done again meets EBUSY on the settings.
# Once it heals, each setting refused is written again, in the capture's
# order, and says it works again: no file keeps a line that says it fails.
board_start
needs_answers
app_start
wait_captures 2
enable=${IIO[adc_buffer_enable]}
board_fail "$enable" EACCES
wait_stderr "^iio-dashboard: $enable: cannot write \"0\": Permission denied$"
wait_stderr "^iio-dashboard: ${IIO[adc_scan_enable]}: cannot write \"1\": Device or resource busy$"
board_heal "$enable"
wait_stderr "^iio-dashboard: $enable: works again$"
wait_captures 2
app_alive
cat "$(app_err)"
for file in "$enable" "${IIO[adc_scan_enable]}" "${IIO[adc_current_trigger]}" "${IIO[adc_buffer_length]}" \
  "${IIO[adc_buffer_watermark]}"; do
  last=$(grep -F "iio-dashboard: $file: " "$(app_err)" | tail -n1 || true)
  case $last in
  "" | *": works again") ;;
  *) fail "the last line about $file says it fails: $last" ;;
  esac
done
# The last writes: the settings, then the buffer started, all taken.
wait_log "^write $enable \"1\"$"
