# SPDX-License-Identifier: GPL-3.0-or-later
# Navigation by tab and by drag; no page before the first, none after the last.
board_start
app_start
wait_page start 0 1
session_drag 500
wait_page page1-dragged-right 0 1
session_drag -500
wait_page page1-dragged-left 1 2
session_click_tab 2
wait_page fft-clicked 2 3
session_drag -500
wait_page page3-dragged-left 2 3
session_drag 500
wait_page page3-dragged-right 1 2
