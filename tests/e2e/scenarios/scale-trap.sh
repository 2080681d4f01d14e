# SPDX-License-Identifier: GPL-3.0-or-later
# A scale that fails is no trap: the accelerometer's X scale fails (EIO),
# its driver is bound again at the same index (the app reads the scales
# again, and the X scale fails), then it moves to iio:device3. The failing
# scale read is followed by the name check a raw read gets: the app says
# once that it is lost and where it is found, writes its rate there and
# page 1 moves again; its last line is the one about where it is. On the
# mainline driver's layout the one shared scale is the one that fails.
# e2e-variant: shared E2E_BOARD_OPTIONS=--shared-scale
board_start
accel=${IIO[accelerometer]}
x_scale=${IIO[accelerometer_x_scale]:-${IIO[accelerometer_scale]}}
needs_answers
app_start
show_page 0
wait_shot page1 "all three series drawn" lines
board_fail "$x_scale" EIO
board_move lsm6ds3_accel "$ACCEL_DEVICE"
wait_stderr "^iio-dashboard: $x_scale: Input/output error; no accelerometer samples until it reads$"
wait_still stuck
moved=${IIO[devices]}/iio:device3
board_move lsm6ds3_accel iio:device3
wait_log "^write $moved/sampling_frequency \"416\"$"
wait_moved found stuck
app_alive
cat "$(app_err)"
[ "$(grep -c "accelerometer lost: $accel/ is gone" "$(app_err)")" = 1 ] || fail "expected one \"lost\" line"
[ "$(grep -c "accelerometer found again at $moved/$" "$(app_err)")" = 1 ] || fail "expected one \"found again\" line"
last=$(tail -n1 "$(app_err)")
[ "$last" = "iio-dashboard: accelerometer found again at $moved/" ] || fail "the last line is not where it is: $last"
