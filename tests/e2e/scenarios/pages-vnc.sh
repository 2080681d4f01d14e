# SPDX-License-Identifier: GPL-3.0-or-later
# The three pages on the framebuffer platforms' screen code with the software
# scene graph, no X anywhere: Qt's vnc platform, which draws as linuxfb does,
# with the software scene graph as on a board without a GPU. Each page is
# picked by a click on its tab sent as a VNC pointer event and checked from
# the pixels read back through VNC; the app's stderr holds nothing but its own
# reports and the vnc platform's one line naming its port (linuxfb has no
# port to name).
# The screen has the board's panel size in millimetres (154x86 mm, 211 dpi)
# and the board's QT_FONT_DPI=96: without it Qt 5 derives a device pixel
# ratio of 2 from that density, the 1280x720 window is twice the screen's
# size and only its top left quarter is shown. With it the window fills the
# screen at a ratio of 1 on Qt 5 and Qt 6, with the X display's 96 dpi, as in
# the other scenarios, whose geometry the checks share.
# e2e-display: none
# shellcheck source=tests/e2e/lib/vnc.sh
source "$E2E_REPO/tests/e2e/lib/vnc.sh"
vnc_platform mmsize=154x86 QT_FONT_DPI=96 QT_QUICK_BACKEND=software
board_start "${HELD_BOARD[@]}"
app_start
show_held_pages
app_alive
app_stop_with TERM
[ "$APP_STATUS" = 0 ] || fail "SIGTERM: the app ended with status $APP_STATUS, not 0"
stop_all
assert_stderr_only '^iio-dashboard: |^QVncServer created on port [0-9]+$'
