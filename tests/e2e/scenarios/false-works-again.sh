# SPDX-License-Identifier: GPL-3.0-or-later
# The ADC lacks the channel the app enables (its scan element refuses the
# write), so every "1" to buffer/enable is refused with EINVAL while every
# "0" is accepted. The app must say so and never that the file works again.
board_start
needs_answers
board_fail "$ADC_DEVICE/scan_elements/in_voltage5_en" EINVAL
app_start
wait_log "^answer ${IIO[adc]}/buffer/enable .*EINVAL" 4
wait_stderr "^iio-dashboard: ${IIO[adc]}/buffer/enable: cannot write \"1\": Invalid argument$"
app_alive
cat "$(app_err)"
grep -c "^answer ${IIO[adc]}/buffer/enable .*: ok" "$(board_log)" | sed 's/^/"0" accepted: /'
grep -q -F "${IIO[adc]}/buffer/enable: works again" "$(app_err)" && fail "buffer/enable said to work again while it refuses \"1\""
assert_lines_about "${IIO[adc]}/buffer/enable" 1
