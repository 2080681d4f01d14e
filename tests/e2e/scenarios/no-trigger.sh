# SPDX-License-Identifier: GPL-3.0-or-later
# A board whose timer triggers hold no tim2_trgo: TIM3's alone, its TRGO
# trigger at trigger0 with a rate file of its own. The app says once that
# there is none, writes no trigger's file while captures go on (the kernel
# refuses the buffer without a trigger), tells each consequence once and
# keeps running.
board_start --trigger-order tim3_trgo,tim3_ch1,tim3_ch2 --tone 20,1000
needs_answers
app_start
wait_stderr "^iio-dashboard: no trigger named"
wait_captures 3
app_alive
stop_all
cat "$(app_err)"
assert_count "^iio-dashboard: no trigger named \"tim2_trgo\" in ${IIO[devices]}/trigger\*/name: the ADC's rate is not set, and no other trigger's is written$" 1 \
  "lines on the missing trigger"
repeated=$(sort "$(app_err)" | uniq -d)
[ -z "$repeated" ] || fail "lines told more than once: $repeated"
triggers=$(writes | grep "^${IIO[devices]}/trigger" || true)
[ -z "$triggers" ] || fail "the app wrote into a trigger: $triggers"
