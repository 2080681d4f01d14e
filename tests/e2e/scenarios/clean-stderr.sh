# SPDX-License-Identifier: GPL-3.0-or-later
# Every page shown, then SIGTERM as systemd stops the kiosk: the event loop
# ends and the app exits 0, with nothing on stderr but its own reports.
# e2e-variant: software QT_QUICK_BACKEND=software
board_start
app_start
for tab in 1 2 0; do show_page "$tab"; done
wait_captures 1
app_alive
app_stop_with TERM
[ "$APP_STATUS" = 0 ] || fail "SIGTERM: the app ended with status $APP_STATUS, not 0"
stop_all
assert_stderr_only '^iio-dashboard: '
