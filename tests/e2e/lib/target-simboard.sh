# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The end-to-end tests' target: the simulated board (tools/simboard), shown
# to the app at the kernel's paths by scripts/with-simboard. Everything a
# scenario does to the board goes through the functions below; another
# target (a real kernel in a virtual machine, say) supplies the same ones.
#
#   target_check                  exits 0 when the target can run here, else prints why
#   target_layout                 sets the kernel paths and the start-up write order (below)
#   board_start [--slow-sensor] [iio-simboard options]
#                                 brings the board up (raw reads at once unless --slow-sensor:
#                                 then as long as the driver's, three output periods)
#   board_gives_answers           true when the board answers as the kernel does (not plain files)
#   board_front                   prints how it is shown: fuse or files
#   board_path KERNEL_PATH        prints where this shell reaches KERNEL_PATH of the board
#   board_log                     prints the file holding the board's log (writes, answers, reads)
#   board_unplug DEVICE...        unbinds the devices' drivers (iio:deviceN names)
#   board_plug DEVICE...          binds them again
#   board_fail ATTRIBUTE ERRNO    makes DEVICE/ATTRIBUTE fail its reads (e.g. EIO)
#   board_return ATTRIBUTE BYTES  makes it read as BYTES (C escapes)
#   board_heal ATTRIBUTE          gives it back its own answers
#   board_adc stop|start          stops or resumes the ADC's scans, its buffer left enabled
#   board_tone BIN,AMPLITUDE      the ADC samples this tone from now on
#   board_command TEXT            a raw command line (to check refusals)
#   board_run_app ERRFILE APP [ARGS...]
#                                 starts APP seeing the board at the kernel's paths (pid: SESSION_APP_PID)
#   board_stop                    ends the board; its mounts are removed, its log stays

# Where the app finds the board: the kernel's own paths.
# shellcheck disable=SC2034 # (read by the library and the scenario files)
target_layout() {
  IIO_DEVICES=/sys/bus/iio/devices
  ADC_DEVICE=iio:device0
  GYRO_DEVICE=iio:device1
  ACCEL_DEVICE=iio:device2
  ADC=$IIO_DEVICES/$ADC_DEVICE
  GYRO=$IIO_DEVICES/$GYRO_DEVICE
  ACCEL=$IIO_DEVICES/$ACCEL_DEVICE
  TRIGGER=$IIO_DEVICES/trigger0
  ADC_CHARDEV=/dev/$ADC_DEVICE
  # What a normal start writes, in order ("PATH "BYTES"", as the log has
  # them), then each capture.
  START_SEQUENCE=(
    "$ADC/buffer/enable \"0\""
    "$TRIGGER/sampling_frequency \"1000\""
    "$ADC/scan_elements/in_voltage5_en \"1\""
    "$ADC/trigger/current_trigger \"tim2_trgo\""
    "$ADC/buffer/length \"256\""
    "$ADC/buffer/watermark \"128\""
    "$ADC/buffer/enable \"1\""
    "$ACCEL/sampling_frequency \"416\""
  )
  CAPTURE_SEQUENCE=("$ADC/buffer/enable \"0\"" "$ADC/buffer/enable \"1\"")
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
  local options=(--raw-read-ms 0)
  if [ "${1:-}" = --slow-sensor ]; then options=(); shift; fi
  E2E_BOARD_ROOT=$E2E_WORK/board
  session_board "$E2E_BOARD_ROOT" "${options[@]}" "$@"
}

board_front() { echo "$SESSION_BOARD_FRONT"; }
board_gives_answers() { [ "$SESSION_BOARD_FRONT" = fuse ]; }
board_path() { echo "$E2E_BOARD_ROOT$1"; }
board_log() { echo "$E2E_BOARD_ROOT.log"; }

board_unplug() { session_control unplug "$@"; }
board_plug() { session_control plug "$@"; }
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
