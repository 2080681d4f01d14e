# SPDX-License-Identifier: GPL-3.0-or-later
# The app's start-up writes as the kernel answered each, printed in order:
# every one accepted, the sequence the app's own.
board_start
app_start
wait_writes $((${#START_SEQUENCE[@]} + ${#CAPTURE_SEQUENCE[@]}))
app_alive
echo "the start-up writes and the kernel's answers:"
grep -E '^(write|answer) ' "$(board_log)" | head -n $((2 * ${#START_SEQUENCE[@]})) |
  paste - - | sed 's/^write \([^ ]*\) \(.*\)\tanswer [^ ]* offset 0: \(.*\)$/  \1 <- \2: \3/'
assert_start_and_captures "$(board_log)" 1
