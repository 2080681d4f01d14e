# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The end-to-end tests' target: the simulated board (tools/simboard), shown
# to the app at the kernel's paths by scripts/with-simboard. Everything a
# scenario does to the board goes through the functions below; another
# target (a real kernel in a virtual machine, say) supplies the same ones.
#
#   target_check                  exits 0 when the target can run here, else prints why
#   target_layout                 sets the kernel paths (IIO[NAME]) and the app's writes (below)
#   board_start [--slow-sensor] [iio-simboard options]
#                                 brings the board up (raw reads at once unless --slow-sensor:
#                                 then as long as the driver's, three output periods), with
#                                 E2E_BOARD_OPTIONS' options too (a variant's board: --shared-scale);
#                                 START_SEQUENCE (the app's start-up writes) follows its options
#   board_gives_answers           true when the board answers as the kernel does (not plain files)
#   board_front                   prints how it is shown: fuse or files
#   board_read_layout             reads the running board's paths again (after a plug at an index)
#   board_path KERNEL_PATH        prints where this shell reaches KERNEL_PATH of the board
#   board_log                     prints the file holding the board's log (writes, answers, reads)
#   board_unplug DEVICE...        unbinds the devices' drivers (iio:deviceN names)
#   board_plug DEVICE... [at INDEX]
#                                 binds them again (and reads the layout again)
#   board_move DEVICE INDEX       unbinds and binds DEVICE again as iio:deviceINDEX
#   board_fail PATH ERRNO         makes the attribute at PATH (the app's path) fail (e.g. EIO)
#   board_return PATH BYTES       makes it read as BYTES (C escapes)
#   board_heal PATH               gives it back its own answers
#   board_adc stop|start          stops or resumes the ADC's scans, its buffer left enabled
#   board_tone BIN,AMPLITUDE      the ADC samples this tone from now on
#   board_command TEXT            a raw command line (to check refusals)
#   board_run_app ERRFILE APP [ARGS...]
#                                 starts APP seeing the board at the kernel's paths (pid: SESSION_APP_PID)
#   board_stop                    ends the board; its mounts are removed, its log stays

# Where the app finds the board's files: the kernel's own paths, as the
# board tells them (iio-simboard --print-layout, NAME=PATH lines) in IIO
# (IIO[adc_buffer_enable], IIO[accelerometer_x_raw], ...: the names are in
# iio-simboard --help), with the devices' names for faults on command, and
# what the app writes at start and per capture, as the log has it.
# shellcheck disable=SC2034 # (read by the library and the scenario files)
target_read_layout() {
  local name value
  declare -gA IIO=()
  while IFS='=' read -r name value; do
    [ -z "$name" ] || IIO[$name]=$value
  done
  ADC_DEVICE=${IIO[adc]##*/}
  GYRO_DEVICE=${IIO[gyroscope]:-}
  GYRO_DEVICE=${GYRO_DEVICE##*/}
  ACCEL_DEVICE=${IIO[accelerometer]:-}
  ACCEL_DEVICE=${ACCEL_DEVICE##*/}
}

target_layout() {
  local board=$E2E_TOOLS/iio-simboard
  target_read_layout < <("$board" --print-layout)
  [ -n "${IIO[adc]:-}" ] || fail "iio-simboard --print-layout named no ADC"
  mapfile -t START_SEQUENCE < <("$board" --print-startup-writes)
  mapfile -t CAPTURE_SEQUENCE < <("$board" --print-capture-writes)
}

# with-simboard says whether it can make its namespace here, and why not.
target_check() {
  local why
  why=$("$E2E_REPO/scripts/with-simboard" --check 2>&1) && return 0
  echo "${why#with-simboard: }"
  return 1
}

E2E_BOARD_ROOT=
board_start() {
  local options=(--raw-read-ms 0) variant
  if [ "${1:-}" = --slow-sensor ]; then options=(); shift; fi
  read -ra variant <<<"${E2E_BOARD_OPTIONS:-}"
  options+=("${variant[@]}" "$@")
  E2E_BOARD_ROOT=$E2E_WORK/board
  mapfile -t START_SEQUENCE < <("$E2E_TOOLS/iio-simboard" "${options[@]}" --print-startup-writes)
  session_board "$E2E_BOARD_ROOT" "${options[@]}" || return 1
  board_read_layout
}

# The running board's layout: its devices where they are now.
board_read_layout() {
  target_read_layout < <("$E2E_TOOLS/iio-simboard" --print-layout "$E2E_BOARD_ROOT")
}

board_front() { echo "$SESSION_BOARD_FRONT"; }
board_gives_answers() { [ "$SESSION_BOARD_FRONT" = fuse ]; }
board_path() { echo "$E2E_BOARD_ROOT$1"; }
board_log() { echo "$E2E_BOARD_ROOT.log"; }

board_unplug() { session_control unplug "$@"; }
board_plug() { session_control plug "$@" && board_read_layout; }
board_move() { session_control move "$1" "$2" && board_read_layout; }
board_fail() { session_control fail "$1" "$2"; }
board_return() { session_control return "$1" "$2"; }
board_heal() { session_control heal "$1"; }
board_adc() { session_control adc "$1"; }
board_tone() { session_control tone "$1"; }
board_command() { printf '%s\n' "$1" >"$E2E_BOARD_ROOT/control"; }

board_run_app() { session_app "$E2E_BOARD_ROOT" "$2" "$1" "${@:3}"; }

# The board's tree goes with it; its log stays.
board_stop() {
  session_stop_board || return 1
  [ -z "$E2E_BOARD_ROOT" ] || rm -rf "$E2E_BOARD_ROOT"
}
