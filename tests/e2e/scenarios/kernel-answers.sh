# SPDX-License-Identifier: GPL-3.0-or-later
# The board alone, driven from the shell: the kernel's answers that the
# other scenarios rely on, through the FUSE front and the kernel's VFS.
board_start
needs_answers
probed_rate=$(cat "$(board_file accelerometer_sampling_frequency)")

# NAME BYTES EXPECTED: the answer to writing BYTES to the board's file NAME,
# "ok" or the error's text.
assert_answer() {
  local got file
  file=$(board_file "$1")
  if got=$( (printf '%s' "$2" >"$file") 2>&1); then got=ok; else got=${got##*: }; fi
  echo "$1 <- \"$2\": $got"
  [ "$got" = "$3" ] || fail "$1 <- \"$2\": expected $3, got $got"
}
assert_answer adc_buffer_enable 1 "Invalid argument"               # no channel, no trigger
assert_answer adc_scan_enable 1 ok
assert_answer adc_buffer_enable 1 "Invalid argument"               # no trigger
assert_answer adc_current_trigger tim2_trgo ok
assert_answer adc_buffer_watermark 128 "Invalid argument"          # above the length (2 at probe)
assert_answer adc_buffer_length 256 ok
assert_answer adc_buffer_watermark 0 "Invalid argument"
assert_answer adc_buffer_watermark 257 "Invalid argument"
assert_answer adc_buffer_watermark 128 ok
assert_answer trigger_sampling_frequency 1000 ok
assert_answer adc_buffer_enable 1 ok
assert_answer adc_buffer_enable 1 ok                               # the state it has: nothing to do
assert_answer adc_buffer_length 128 "Device or resource busy"
assert_answer adc_buffer_length 256 ok                             # the length it has
assert_answer adc_buffer_watermark 64 "Device or resource busy"
assert_answer adc_scan_enable 0 "Device or resource busy"
assert_answer adc_current_trigger $'\n' "Device or resource busy"
assert_answer accelerometer_sampling_frequency 417 "Invalid argument"      # above 416 Hz
assert_answer accelerometer_sampling_frequency 100 ok
[ "$(cat "$(board_file accelerometer_sampling_frequency)")" = 104.000000 ] || fail "100 Hz was not rounded up to 104 Hz"
assert_answer accelerometer_name x "Permission denied"                     # 0444, even for root

# Each write alone, with its offset, however quickly they follow.
grep -q -F -x "answer ${IIO[adc_buffer_watermark]} offset 0: EBUSY" "$(board_log)" ||
  fail "the board did not log the refused watermark write alone"

# A running buffer fills up to its length (at 1000 scans a second).
fills_up() { [ "$(cat "$(board_file adc_buffer_data_available)")" = 256 ]; }
wait_until 10 "a running buffer to hold 256 scans" fills_up
assert_answer adc_buffer_enable 0 ok

# A disabled buffer drains: whole scans, then EAGAIN without blocking.
dev=$(board_file adc_device)
dd if="$dev" of="$E2E_WORK/frame" bs=513 count=1 iflag=nonblock 2>/dev/null
[ "$(stat -c %s "$E2E_WORK/frame")" = 512 ] || fail "a 513-byte read did not give 256 whole scans"
err=$(dd if="$dev" of=/dev/null bs=512 count=1 iflag=nonblock 2>&1) &&
  fail "a non-blocking read of an empty buffer succeeded"
[[ "$err" == *"Resource temporarily unavailable"* ]] || fail "expected EAGAIN, got: $err"
err=$(dd if="$dev" of=/dev/null bs=1 count=1 iflag=nonblock 2>&1) &&
  fail "a read shorter than one scan succeeded"
[[ "$err" == *"Invalid argument"* ]] || fail "expected EINVAL for a read shorter than a scan, got: $err"

# Files as the kernel has them: mode, owner, group, size.
assert_mode "$(board_file adc_buffer_enable)" "644 0 0 4096"
assert_mode "$(board_file adc_name)" "444 0 0 4096"
assert_mode "$(board_file accelerometer_x_raw)" "644 0 0 4096"
assert_mode "$dev" "600 0 0 0"

# A descriptor kept open across an unplug fails with ENODEV; a new device
# has new files, at its driver's rate.
exec 3<"$(board_file accelerometer_x_raw)"
board_unplug "$ACCEL_DEVICE"
[ ! -e "$(board_file accelerometer)" ] || fail "an unplugged device's directory stayed"
err=$( (read -r _ <&3) 2>&1) && fail "a kept-open raw file still read after the unplug"
[[ "$err" == *"No such device"* ]] || fail "expected ENODEV on the kept-open file, got: $err"
board_plug "$ACCEL_DEVICE"
(read -r _ <&3) 2>/dev/null && fail "the old descriptor reads the new device"
read -r _ <"$(board_file accelerometer_x_raw)" || fail "the plugged device's raw file does not read"
exec 3<&-
[ "$(cat "$(board_file accelerometer_sampling_frequency)")" = "$probed_rate" ] ||
  fail "a plugged device does not start at its driver's rate ($probed_rate Hz)"

# Faults on command.
y=${IIO[accelerometer_y_raw]}
board_fail "$y" EIO
err=$(cat "$(board_path "$y")" 2>&1) && fail "a failing attribute read"
[[ "$err" == *"Input/output error"* ]] || fail "expected EIO, got: $err"
board_return "$y" '12x\n'
[ "$(cat "$(board_path "$y")")" = 12x ] || fail "the attribute does not return the given bytes"
board_heal "$y"
board_command bogus 2>/dev/null && fail "the board took a bogus command"
echo "every answer as the kernel gives it"
