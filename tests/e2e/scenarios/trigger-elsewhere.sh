# SPDX-License-Identifier: GPL-3.0-or-later
# The timers' triggers registered in another order: trigger0 and trigger1
# are TIM2's channels, tim2_trgo is trigger2. The app says once where
# tim2_trgo is, writes its rate there and into no other trigger, and the
# spectrum page gets its frames.
board_start --trigger-order tim2_ch1,tim2_ch2,tim2_trgo,tim2_ch3,tim2_ch4 --tone 20,1000
needs_answers
trgo=${IIO[trigger]}
[ "$trgo" = "${IIO[devices]}/trigger2" ] || fail "the board has tim2_trgo at $trgo, not trigger2"
app_start
show_page 2
wait_shot page3 "a peak at bin 20 over a floor" peak 20
wait_captures 2
app_alive
stop_all
cat "$(app_err)"
assert_count "^iio-dashboard: trigger \"tim2_trgo\" is $trgo/, not ${IIO[devices]}/trigger0/: its rate is written there$" 1 \
  "lines on where tim2_trgo is"
assert_stderr_only "^iio-dashboard: trigger \"tim2_trgo\" is $trgo/, "
assert_start_and_captures "$(board_log)" 2
