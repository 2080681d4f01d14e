# SPDX-License-Identifier: GPL-3.0-or-later
# The three pages on the framebuffer platforms' screen code with the software
# scene graph, no X anywhere: Qt's vnc platform, which draws as linuxfb does,
# with the software scene graph as on a board without a GPU. Each page is
# picked by a click on its tab sent as a VNC pointer event and checked from
# the pixels read back through VNC; the app's stderr holds nothing but its own
# reports and the vnc platform's one line naming its port (linuxfb has no
# port to name).
# The screen's size in millimetres makes it 96 dpi, as the X display of the
# other scenarios, whose geometry the checks share. On Qt 5 a 1280x720 screen
# of 154x86 mm (211 dpi) gets a device pixel ratio of 2: the 1280x720 window
# is then twice the screen's size and only its top left quarter is shown (Qt
# 6 keeps a ratio of 1 there).
# e2e-display: none
# shellcheck source=tests/e2e/lib/vnc.sh
source "$E2E_REPO/tests/e2e/lib/vnc.sh"
vnc_platform mmsize=339x191 QT_QUICK_BACKEND=software
board_start "${HELD_BOARD[@]}"
app_start
show_held_pages
app_alive
app_stop_with TERM
[ "$APP_STATUS" = 0 ] || fail "SIGTERM: the app ended with status $APP_STATUS, not 0"
stop_all
assert_stderr_only '^iio-dashboard: |^QVncServer created on port [0-9]+$'
