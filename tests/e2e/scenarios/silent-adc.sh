# SPDX-License-Identifier: GPL-3.0-or-later
# An ADC that never delivers a scan: page 1 keeps moving and the window
# answers every click within the bound while captures time out.
board_start --silent-adc
app_start
wait_page before 0 1
wait_moved after before
assert_responsive "$STALL_BOUND_MS" wait_captures 4
app_alive
