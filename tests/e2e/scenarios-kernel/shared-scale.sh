# SPDX-License-Identifier: GPL-3.0-or-later
# The motion sensors as the mainline driver presents them (shared_scale=1):
# one in_accel_scale and one in_anglvel_scale, no per-axis scales. The app
# reads the shared scales, draws each page of the held board from its
# pixels, and says nothing.
board_start --shared-scale "${HELD_BOARD[@]}"
accel=${IIO[accelerometer]}
if [ ! -e "$accel/in_accel_scale" ] || [ -e "$accel/in_accel_x_scale" ]; then
  fail "$accel: not the shared scale's layout: $(cd "$accel" && echo in_accel_*scale*)"
fi
app_start
show_held_pages
app_alive
[ ! -s "$(app_err)" ] || fail "the app reported errors: $(cat "$(app_err)")"
