# SPDX-License-Identifier: GPL-3.0-or-later
# The ADC's driver unbound while the gyroscope's is rebound: the gyroscope
# takes iio:device0 and the ADC comes back at iio:device1. The app, whose
# ADC is iio:device0, tells the outage once per file and no recovery while
# iio:device0 is not an ADC, and the window answers. With the ADC bound
# first again, at iio:device0, the spectrum comes back.
board_start --tone 20,1000
# shellcheck disable=SC2153  # set by the kernel target's board_read_layout
adc=$ADC chardev=$ADC_CHARDEV adc_device=$ADC_DEVICE gyro_device=$GYRO_DEVICE
app_start
show_page 2
wait_shot page3-before "a peak at bin 20" peak 20
board_unplug "$adc_device" "$gyro_device"
board_plug "$gyro_device" "$adc_device"
[ "$GYRO_DEVICE" = "$adc_device" ] || fail "the gyroscope did not take $adc_device (it is at $GYRO_DEVICE)"
echo "the gyroscope is now $GYRO_DEVICE, the ADC $ADC_DEVICE"
wait_stderr "^iio-dashboard: ($chardev|$adc/buffer/enable): "
assert_responsive "$STALL_BOUND_MS" scaled_sleep 4.5
app_alive
cat "$(app_err)"
for f in "$chardev" "$adc/buffer/enable"; do
  n=$(lines_about "$f")
  [ "$n" -le 1 ] || fail "$f: $n lines while the ADC is away, expected one report at most"
done
if grep -q ': works again$' "$(app_err)"; then
  fail "a recovery was told while $adc_device is the gyroscope"
fi
# The ADC bound first: back at iio:device0, the gyroscope after it.
board_unplug "$ADC_DEVICE" "$GYRO_DEVICE"
board_plug "$ADC_DEVICE" "$GYRO_DEVICE"
[ "$ADC_DEVICE" = "$adc_device" ] || fail "the ADC did not come back at $adc_device (it is at $ADC_DEVICE)"
board_tone 40,1000
show_page 2
wait_shot page3 "a peak at bin 40: frames again with the ADC back at $adc_device" peak 40
app_alive
cat "$(app_err)"
