# SPDX-License-Identifier: GPL-3.0-or-later
# The ADC's buffer, started again after a capture, fills slowly once (its
# trigger came late, as on a busy machine right after a start): the capture
# then finds part of a frame. That is no outage: the app tells nothing, no
# "works again" either, and the next capture's whole frame is drawn.
board_start --tone 20,1000
needs_answers
app_start
show_page 2
wait_shot page3-before "a peak at bin 20" peak 20
# The run from the next enable gives 241 scans (482 bytes, as a busy
# emulated guest once gave at a second start); two captures on, the part
# frame has been read, and a frame of the new tone can only be a later one.
board_command "adc part 241"
wait_captures 2
board_tone 40,1000
show_page 2
wait_shot page3 "a peak at bin 40: whole frames after the part one" peak 40
app_alive
grep -q -x "adc part: the buffer's run gave 241 scans" "$(board_log)" || fail "no buffer run of 241 scans in the board's log"
[ ! -s "$(app_err)" ] || fail "the part frame was told: $(cat "$(app_err)")"
