# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the scenarios of an accelerometer that goes and comes back share
# (unbind, moved-index, gyro-in-old-index; on the kernel, accel-index): the
# app on a fresh board with page 1 drawing all three series, and at the end
# the app alive with one line saying the accelerometer was lost and one
# saying where it was found again.
#
#   accel_moves_start [board options]   sets accel and gyro: where the sensors are at the start
#   accel_found_once DIR                the app runs, lost once, found again once, at DIR
# shellcheck disable=SC2120 # (the board options are optional)
accel_moves_start() {
  board_start "$@"
  # (The layout follows the devices when they move: these stay.)
  # shellcheck disable=SC2034 # (read by the scenario files)
  accel=${IIO[accelerometer]} gyro=${IIO[gyroscope]}
  needs_answers
  app_start
  show_page 0
  wait_shot page1 "all three series drawn" lines
}

accel_found_once() {
  app_alive
  cat "$(app_err)"
  grep -q "^iio-dashboard: accelerometer found again at $1/$" "$(app_err)" || fail "no line saying where it was found"
  assert_count "accelerometer lost" 1 "\"lost\" line"
  assert_count "accelerometer found again" 1 "\"found again\" line"
}
