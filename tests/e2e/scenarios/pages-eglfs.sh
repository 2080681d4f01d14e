# SPDX-License-Identifier: GPL-3.0-or-later
# The first page on eglfs, the platform of a board with a GPU, through its X11
# integration, with the board's eglfs settings: eglfs draws full screen with
# EGL (Mesa's here) into one X window of the test's display, which the
# harness grabs. eglfs reads its input from the board's input devices
# (evdev, libinput), not from X: a click on the window reaches nothing, so
# only the page it starts on is checked. Its window fills the display
# (1280x800) at a device pixel ratio of 1 on Qt 5 and Qt 6: the panel's size
# (154x86 mm) would make Qt 5 draw at a ratio of 2 without the board's
# QT_FONT_DPI=96. The app's stderr holds nothing but its own reports and
# Qt's one line on a software rasterizer, which the test's Mesa (llvmpipe) is
# and a board's GPU is not.
# shellcheck disable=SC2034 # (app_start runs it)
E2E_APP_COMMAND=(env QT_QPA_PLATFORM=eglfs QT_QPA_EGLFS_INTEGRATION=eglfs_x11
  QT_QPA_EGLFS_PHYSICAL_WIDTH=154 QT_QPA_EGLFS_PHYSICAL_HEIGHT=86 QT_QPA_EGLFS_HIDECURSOR=1
  QT_FONT_DPI=96 "$E2E_APP")
# eglfs names its window after itself (_NET_WM_NAME only, which xwininfo
# reads) and sets no class.
session_window() {
  local _
  SESSION_WINDOW=
  for _ in $(seq 300); do
    SESSION_WINDOW=$(xwininfo -root -children 2>/dev/null | awk '$2 == "\"EGLFS\":" { print $1; exit }') || true
    [ -n "$SESSION_WINDOW" ] && return 0
    kill -0 "$SESSION_APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  session_fail "no eglfs window appeared"
}
board_start "${HELD_BOARD[@]}"
app_start
wait_page page1 0 1
wait_shot page1 "all three series drawn" lines
app_alive
app_stop_with TERM
[ "$APP_STATUS" = 0 ] || fail "SIGTERM: the app ended with status $APP_STATUS, not 0"
stop_all
assert_stderr_only '^iio-dashboard: |^Running on a software rasterizer \(LLVMpipe\), expect limited performance\.$'
