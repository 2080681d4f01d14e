# SPDX-License-Identifier: GPL-3.0-or-later
# The accelerometer's driver unbound and bound again while the app runs:
# one line per raw file each way, page 1 still while unbound, moving again.
board_start
needs_answers
app_start
show_page 0
wait_shot page1 "all three series drawn" lines
board_unplug "$GYRO_DEVICE" "$ACCEL_DEVICE"
for axis in x y z; do wait_stderr "^iio-dashboard: ${IIO[accelerometer_${axis}_raw]}: "; done
wait_still unbound1
# Three of the accelerometer's ticks (500 ms) with nothing to read: the page
# must not change in them.
sleep 1.5
shot unbound2
assert_no_move unbound1 unbound2
board_plug "$GYRO_DEVICE" "$ACCEL_DEVICE"
for axis in x y z; do wait_stderr "^iio-dashboard: ${IIO[accelerometer_${axis}_raw]}: works again$"; done
wait_page before 0 1
wait_moved after before
app_alive
cat "$(app_err)"
for axis in x y z; do
  f=${IIO[accelerometer_${axis}_raw]}
  assert_lines_about "$f" 2
  [ "$(grep -F "$f: " "$(app_err)" | tail -n1)" = "iio-dashboard: $f: works again" ] ||
    fail "$f: expected one failure line, then \"works again\""
done
assert_stderr_only "^iio-dashboard: (${IIO[accelerometer_x_raw]}|${IIO[accelerometer_y_raw]}|${IIO[accelerometer_z_raw]}): "
# A bound driver starts at its probe rate; the app writes its rate once, at
# start-up. Told, not asserted: raw reads take three periods of it.
rate=$(cat "$(board_file accelerometer_sampling_frequency)")
echo "after the rebind the accelerometer runs at $rate Hz (416 before): a raw read takes $((3000 / rate)) ms"
