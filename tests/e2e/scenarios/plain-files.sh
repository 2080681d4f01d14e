# SPDX-License-Identifier: GPL-3.0-or-later
# Where FUSE cannot be mounted: the plain files still show all three pages,
# and the board says in one line what it does not simulate.
board_start --front files "${HELD_BOARD[@]}"
[ "$(board_front)" = files ] || fail "the board is not on plain files"
[ -z "$(find "$(board_path /)" -type p)" ] || fail "the plain files hold FIFOs"
notice=$(grep '^iio-simboard: .*do not simulate' "$(board_log)") || fail "the board does not say what it does not simulate"
echo "$notice"
app_start
show_held_pages
stop_all
assert_written "${IIO[adc_current_trigger]}" tim2_trgo
