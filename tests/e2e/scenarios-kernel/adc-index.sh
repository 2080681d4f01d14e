# SPDX-License-Identifier: GPL-3.0-or-later
# The ADC's driver unbound while the gyroscope's is rebound: the gyroscope
# takes iio:device0 and the ADC comes back at iio:device1. The app, whose
# ADC is iio:device0, tells the outage once per file and no recovery while
# iio:device0 is not an ADC, and the window answers. With the ADC bound
# first again, at iio:device0, the spectrum comes back.
board_start --tone 20,1000
app_start
show_page 2
wait_shot page3-before "a peak at bin 20" peak 20
board_unplug "$ADC_DEVICE" "$GYRO_DEVICE"
board_plug "$GYRO_DEVICE" "$ADC_DEVICE"
[ "$(cat "$ADC/name")" = lsm6ds3_gyro ] || fail "the gyroscope did not take $ADC_DEVICE"
echo "the ADC is now $(grep -l adc /sys/bus/iio/devices/iio:device*/name | xargs dirname | xargs basename)"
wait_stderr "^iio-dashboard: ($ADC_CHARDEV|$ADC/buffer/enable): "
assert_responsive "$STALL_BOUND_MS" sleep 4.5
app_alive
cat "$(app_err)"
for f in "$ADC_CHARDEV" "$ADC/buffer/enable"; do
  n=$(lines_about "$f")
  [ "$n" -le 1 ] || fail "$f: $n lines while the ADC is away, expected one report at most"
done
grep -q ': works again$' "$(app_err)" && fail "a recovery was told while $ADC_DEVICE is the gyroscope"
# Unplugged by their present indexes (the gyroscope 0, the ADC 1), and the
# ADC (the one at 1) bound first: back at iio:device0, the gyroscope at 1.
board_unplug "$ADC_DEVICE" "$GYRO_DEVICE"
board_plug "$GYRO_DEVICE" "$ADC_DEVICE"
[ "$(cat "$ADC/name")" = "48003000.adc:adc@0" ] || fail "the ADC did not come back at $ADC_DEVICE"
board_tone 40,1000
show_page 2
wait_shot page3 "a peak at bin 40: frames again with the ADC back at $ADC_DEVICE" peak 40
app_alive
cat "$(app_err)"
