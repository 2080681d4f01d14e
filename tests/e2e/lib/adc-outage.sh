# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the ADC's outages share (scenarios adc-unplug, adc-stops): the
# spectrum of a tone in bin 20 shown, the window answering every click
# within the bound while OUTAGE (a function) runs, then a tone in bin 40:
# a page still drawing bin 20 would be the last frame from before.
#
#   adc_outage OUTAGE
adc_outage() {
  board_start --tone 20,1000
  needs_answers
  app_start
  show_page 2
  wait_shot page3-before "a peak at bin 20" peak 20
  assert_responsive "$STALL_BOUND_MS" "$1"
  board_tone 40,1000
  app_alive
  show_page 2
  wait_shot page3 "a peak at bin 40: frames again after the outage" peak 40
  cat "$(app_err)"
}
