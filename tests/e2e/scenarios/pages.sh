# SPDX-License-Identifier: GPL-3.0-or-later
# The three pages of a board holding the sample (-3, 4, 0) x 2000 raw units
# and a pure tone in bin 20, each picked by its tab and checked from its
# pixels; also on the mainline driver's shared scales.
# e2e-variant: software QT_QUICK_BACKEND=software
# e2e-variant: shared E2E_BOARD_OPTIONS=--shared-scale
board_start "${HELD_BOARD[@]}"
app_start
show_held_pages
