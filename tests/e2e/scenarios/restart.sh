# SPDX-License-Identifier: GPL-3.0-or-later
# A first instance dies (SIGKILL, as a crash would) with the buffer running;
# a second one must stop it before configuring, with no error.
board_start --tone 20,1000
needs_answers
app_start first
# Killed while a capture has the buffer running, after the first capture:
# held still at a moment the buffer is enabled (between captures it is,
# but for the frame's read), then killed.
wait_writes $((${#START_SEQUENCE[@]} + ${#CAPTURE_SEQUENCE[@]}))
held_while_enabled() {
  app_freeze
  [ "$(cat "$(board_file adc_buffer_enable)")" = 1 ] && return 0
  app_thaw
  return 1
}
wait_until 10 "the app held still with the buffer enabled" held_while_enabled
app_stop_with KILL
[ "$(cat "$(board_file adc_buffer_enable)")" = 1 ] || fail "the first instance did not leave the buffer enabled"
first=$(grep -c '^write ' "$(board_log)")
# The second instance finds the abandoned buffer full.
buffer_full() { [ "$(cat "$(board_file adc_buffer_data_available)")" = "$(cat "$(board_file adc_buffer_length)")" ]; }
wait_until 10 "the abandoned buffer to fill up" buffer_full

app_start second
wait_writes $((first + ${#START_SEQUENCE[@]} + 2 * ${#CAPTURE_SEQUENCE[@]}))
app_alive
show_page 2
wait_shot page3 "a peak at bin 20: the second instance's spectrum" peak 20
# The second instance's part of the log: from its first write on.
from=$(grep -n '^write ' "$(board_log)" | sed -n "$((first + 1))s/:.*//p")
tail -n +"$from" "$(board_log)" >"$E2E_WORK/second.log"
assert_start_and_captures "$E2E_WORK/second.log" 2
[ ! -s "$(app_err second)" ] || fail "the second instance reported errors: $(cat "$(app_err second)")"
