# SPDX-License-Identifier: GPL-3.0-or-later
# The motion sensors as the mainline driver presents them (shared_scale=1:
# one in_accel_scale and one in_anglvel_scale, no per-axis scales) and the
# ADC at the 12 bits a device tree may assign (adc_bits=12). The app reads
# the shared scales, draws each page of the held board from its pixels (the
# spectrum's peak among them), and says nothing.
board_start --shared-scale --adc-bits 12 "${HELD_BOARD[@]}"
accel=${IIO[accelerometer]}
if [ ! -e "$accel/in_accel_scale" ] || [ -e "$accel/in_accel_x_scale" ]; then
  fail "$accel: not the shared scale's layout: $(cd "$accel" && echo in_accel_*scale*)"
fi
type=$(cat "${IIO[adc_scan_type]}")
[ "$type" = "le:u12/16>>0" ] || fail "${IIO[adc_scan_type]}: $type, not the 12-bit ADC's le:u12/16>>0"
app_start
show_held_pages
app_alive
[ ! -s "$(app_err)" ] || fail "the app reported errors: $(cat "$(app_err)")"
