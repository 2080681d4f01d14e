# SPDX-License-Identifier: GPL-3.0-or-later
# The exact ordered writes of a start, then of each capture, each write
# alone, every one taken by the board.
board_start
needs_answers
app_start
wait_writes $((${#START_SEQUENCE[@]} + 2 * ${#CAPTURE_SEQUENCE[@]}))
app_alive
stop_all
assert_start_and_captures "$(board_log)" 2
