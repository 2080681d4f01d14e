# SPDX-License-Identifier: GPL-3.0-or-later
# Both sensors' drivers unbound, the gyroscope bound again first: it takes
# the accelerometer's old index (iio:device2). The app must write nothing to
# the gyroscope while it looks for the accelerometer, and find the
# accelerometer where it comes back (iio:device1).
board_start
# Where the sensors are at the start (the layout follows them when they move).
accel=${IIO[accelerometer]} gyro=${IIO[gyroscope]}
needs_answers
app_start
show_page 0
wait_shot page1 "all three series drawn" lines
board_unplug "$GYRO_DEVICE" "$ACCEL_DEVICE"
wait_stderr "^iio-dashboard: .*$accel/"
board_command "plug lsm6ds3_gyro at $ACCEL_DEVICE"
mark=$(wc -l <"$(board_log)")
# Twelve of the accelerometer's ticks with the gyroscope in its old place;
# each would be a write of "416" to the gyroscope's rate by an app that does
# not check the name. Nothing to wait on: no write is the point.
sleep 6
written=$(tail -n +"$((mark + 1))" "$(board_log)" | grep -c "^write $accel/" || true)
echo "writes to $accel/ (the gyroscope now) in 6 s: $written"
[ "$written" = 0 ] || fail "the app wrote $written times to the gyroscope at $accel/: $(tail -n +"$((mark + 1))" "$(board_log)" | grep "^write $accel/" | head -n3)"
board_command "plug lsm6ds3_accel"
wait_log "^write $gyro/sampling_frequency \"416\"$"
wait_page before 0 1
wait_moved after before
app_alive
cat "$(app_err)"
grep -q "^iio-dashboard: accelerometer found again at $gyro/$" "$(app_err)" || fail "no line saying where it was found"
assert_count "accelerometer lost" 1 "\"lost\" line"
grep -q "accelerometer lost: $accel/ is gone (No such file or directory); looking for \"lsm6ds3_accel\"" "$(app_err)" ||
  fail "the lost line does not say why"
assert_stderr_only "^iio-dashboard: accelerometer (lost: $accel/ |found again at $gyro/$)"
