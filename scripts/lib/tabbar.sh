# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=sh disable=SC2034 # (read by the files that source it)
# The dashboard's tab bar as the tools that drive and check it see it: the
# window's footer, its tabs side by side in equal widths along the bottom
# edge, the selected one drawn light and the others dark. Sourced by
# session.sh; CMake reads the same lines into the C++ checks (screencheck,
# stallprobe) through tests/e2e/tabbar.h. Plain NAME=INTEGER lines only.
TAB_COUNT=3
# The footer's height in pixels.
TAB_BAR_HEIGHT=40
# A click lands in a tab's middle, this far above the window's bottom edge.
TAB_CLICK_ROW=20
# A tab's colour is read this far above the bottom edge and this far inside
# its left edge (clear of its label).
TAB_PROBE_ROW=4
TAB_PROBE_INSET=8
# The selected tab's background is lighter than this (HSL lightness, 0-255);
# the others are darker.
TAB_SELECTED_LIGHTNESS=160
