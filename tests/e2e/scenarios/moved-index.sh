# SPDX-License-Identifier: GPL-3.0-or-later
# The accelerometer's driver bound again after another device probed: it
# comes back at another index (iio:device3). The app says once that it is
# lost and once where it is found, writes its rate there and page 1 moves
# again with samples read from the new directory.
board_start
# Where the accelerometer is at the start (the layout follows it when it moves).
accel=${IIO[accelerometer]}
needs_answers
app_start
show_page 0
wait_shot page1 "all three series drawn" lines
moved=${IIO[devices]}/iio:device3
board_unplug "$ACCEL_DEVICE"
wait_stderr "^iio-dashboard: .*$accel/"
wait_still lost
board_command "plug lsm6ds3_accel at iio:device3"
wait_log "^write $moved/sampling_frequency \"416\"$"
wait_moved found lost
app_alive
cat "$(app_err)"
grep -q "^iio-dashboard: accelerometer found again at $moved/$" "$(app_err)" || fail "no line saying where it was found"
assert_count "accelerometer lost" 1 "\"lost\" line"
assert_count "accelerometer found again" 1 "\"found again\" line"
assert_stderr_only "^iio-dashboard: accelerometer (lost: $accel/ |found again at $moved/$)"
