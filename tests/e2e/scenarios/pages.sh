# SPDX-License-Identifier: GPL-3.0-or-later
# The three pages of a board holding the sample (-3, 4, 0) x 2000 raw units
# and a pure tone in bin 20, each picked by its tab and checked from its
# pixels.
# e2e-variant: software QT_QUICK_BACKEND=software
board_start "${HELD_BOARD[@]}"
app_start
show_held_pages
