# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The end-to-end tests' target on a real kernel: the board module (kernel/,
# loaded by scripts/kernel-test in its virtual machine) behind the kernel's
# own IIO core, at the kernel's own paths. The same functions as
# lib/target-simboard.sh. The kernel keeps no log of the app's accesses:
# the app runs under strace (its GUI thread, where all its IIO access is),
# and lib/strace-to-log writes the board's log from it, in the simulated
# board's format (writes, the kernel's answers, reads with their times).
#
# board_start takes, of the simulated board's options, --slow-sensor,
# --accel-raw X,Y,Z, --tone BIN,AMPLITUDE, --log-reads (reads are always
# logged) and the drivers' variants --shared-scale, --adc-bits BITS and
# --trigger-order NAMES (also from E2E_BOARD_OPTIONS, as on the simulated
# board), and two of its own: --adc-channel N (an ADC without in_voltage5
# for N other than 5) and --accel-full-scale G. Each start binds every
# driver afresh with those parameters: the devices come back at their first
# indexes with their probe state; the layout and the start-up writes are
# the simulated board's with the same variants.

KERNEL_PARAMETERS=/sys/module/iio_board/parameters
KERNEL_DRIVERS=/sys/bus/platform/drivers

# The paths are the simulated board's names for the kernel's own paths
# (iio-simboard --print-layout: IIO[adc_buffer_enable], ...), each device's
# moved to where the kernel has that device now (found by its name), and
# the app's writes as the simulated board states them.
declare -gA KERNEL_NAMES=([adc]="48003000.adc:adc@0" [gyroscope]=lsm6ds3_gyro [accelerometer]=lsm6ds3_accel)
KERNEL_LAYOUT=()

# shellcheck disable=SC2034 # (read by the library and the scenario files)
target_layout() {
  local board=$E2E_TOOLS/iio-simboard
  mapfile -t KERNEL_LAYOUT < <("$board" --print-layout)
  [ "${#KERNEL_LAYOUT[@]}" -gt 0 ] || fail "iio-simboard --print-layout printed nothing"
  mapfile -t START_SEQUENCE < <("$board" --print-startup-writes)
  mapfile -t CAPTURE_SEQUENCE < <("$board" --print-capture-writes)
  board_read_layout
}

# IIO as the layout has it, with each device's folder (and /dev node) where
# the kernel has that device now; a device that is away keeps its last one.
declare -gA KERNEL_NOW=()
# shellcheck disable=SC2034  # the short names are read by the kernel's scenario files
board_read_layout() {
  local role dir line name value
  for role in "${!KERNEL_NAMES[@]}"; do
    for dir in /sys/bus/iio/devices/iio:device*; do
      [ "$(cat "$dir/name" 2>/dev/null)" = "${KERNEL_NAMES[$role]}" ] && KERNEL_NOW[$role]=${dir##*/}
    done
  done
  declare -A first=()
  for line in "${KERNEL_LAYOUT[@]}"; do
    name=${line%%=*} value=${line#*=}
    [ -n "${KERNEL_NAMES[$name]:-}" ] && first[$name]=${value##*/}
  done
  declare -gA IIO=()
  for line in "${KERNEL_LAYOUT[@]}"; do
    name=${line%%=*} value=${line#*=}
    for role in "${!KERNEL_NAMES[@]}"; do
      if [[ "$name" == "$role" || "$name" == "${role}_"* ]] && [ -n "${KERNEL_NOW[$role]:-}" ]; then
        value=${value//\/${first[$role]}/\/${KERNEL_NOW[$role]}}
      fi
    done
    IIO[$name]=$value
  done
  ADC_DEVICE=${IIO[adc]##*/}
  GYRO_DEVICE=${IIO[gyroscope]##*/}
  ACCEL_DEVICE=${IIO[accelerometer]##*/}
  # The kernel scenarios' short names.
  IIO_DEVICES=${IIO[devices]}
  ADC=${IIO[adc]} GYRO=${IIO[gyroscope]} ACCEL=${IIO[accelerometer]} TRIGGER=${IIO[trigger]:-}
  ADC_CHARDEV=${IIO[adc_device]}
}

target_check() {
  [ -d "$KERNEL_PARAMETERS" ] || { echo "the board module (iio_board) is not loaded: run this through scripts/kernel-test"; return 1; }
  command -v strace >/dev/null || { echo "no strace (scripts/install-deps --kernel)"; return 1; }
  [ "$(id -u)" = 0 ] || { echo "binding drivers needs root"; return 1; }
}

# Platform device and driver of each device unplugged, by its IIO name.
declare -gA KERNEL_UNPLUGGED=()
# In probe order: the devices' first indexes follow it.
KERNEL_BOARD=(iio-board-timer:iio-board-timer iio-board-adc:iio-board-adc
  lsm6ds3-gyro:iio-board-lsm6ds3 lsm6ds3-accel:iio-board-lsm6ds3)

kernel_param() { printf '%s' "$2" >"$KERNEL_PARAMETERS/$1"; }
kernel_unbind() {
  [ -e "/sys/bus/platform/devices/$1/driver" ] || return 0
  printf '%s' "$1" >"$KERNEL_DRIVERS/$2/unbind"
}
kernel_bind() { printf '%s' "$1" >"$KERNEL_DRIVERS/$2/bind"; }

KERNEL_TIMER_RATE=
board_start() {
  local raw_ms=0 channel=5 full_scale=2 held=0 hold=0,0,0 bin=0 amplitude=1000 i entry variant
  local shared=0 bits=16 order=tim2_trgo,tim2_ch1,tim2_ch2,tim2_ch3,tim2_ch4 layout=()
  read -ra variant <<<"${E2E_BOARD_OPTIONS:-}"
  set -- "${variant[@]}" "$@"
  while [ $# -gt 0 ]; do
    case "$1" in
      --shared-scale) shared=1 layout+=("$1") ;;
      --adc-bits) bits=$2 layout+=("$1" "$2"); shift ;;
      --trigger-order) order=$2 layout+=("$1" "$2"); shift ;;
      --slow-sensor) raw_ms=-1 ;;
      --log-reads) ;;
      --accel-raw) held=1 hold=$2; shift ;;
      --tone) bin=${2%,*} amplitude=${2#*,}; shift ;;
      --adc-channel) channel=$2; shift ;;
      --accel-full-scale) full_scale=$2; shift ;;
      *) fail "board_start: the kernel target has no option $1" ;;
    esac
    shift
  done
  for ((i = ${#KERNEL_BOARD[@]} - 1; i >= 0; i--)); do
    entry=${KERNEL_BOARD[i]}
    kernel_unbind "${entry%%:*}" "${entry#*:}"
  done
  kernel_param raw_read_ms "$raw_ms"
  kernel_param adc_channel "$channel"
  kernel_param accel_full_scale "$full_scale"
  kernel_param accel_hold "$hold"
  kernel_param accel_held "$held"
  kernel_param tone_bin "$bin"
  kernel_param tone_amplitude "$amplitude"
  kernel_param shared_scale "$shared"
  kernel_param adc_bits "$bits"
  kernel_param trigger_order "$order"
  mapfile -t KERNEL_LAYOUT < <("$E2E_TOOLS/iio-simboard" "${layout[@]}" --print-layout)
  # shellcheck disable=SC2034 # (read by the library and the scenario files)
  mapfile -t START_SEQUENCE < <("$E2E_TOOLS/iio-simboard" "${layout[@]}" --print-startup-writes)
  for entry in "${KERNEL_BOARD[@]}"; do
    kernel_bind "${entry%%:*}" "${entry#*:}"
  done
  KERNEL_UNPLUGGED=()
  KERNEL_TIMER_RATE=
  : >"$(board_log)"
  board_read_layout
}

board_front() { echo kernel; }
board_gives_answers() { true; }
board_path() { echo "$1"; }
board_log() { echo "$E2E_WORK/board.log"; }

board_unplug() {
  local device link pdev driver
  for device in "$@"; do
    link=$(readlink -f "/sys/bus/iio/devices/$device") || fail "board_unplug: no $device"
    pdev=$(basename "$(dirname "$link")")
    driver=$(basename "$(readlink -f "/sys/bus/platform/devices/$pdev/driver")")
    KERNEL_UNPLUGGED[$device]=$pdev:$driver
    kernel_unbind "$pdev" "$driver"
  done
}

# Binds them again in the order given: each takes the lowest free index.
# "at INDEX" (one device) is checked: the kernel has no other way.
board_plug() {
  local device entry at=
  if [ "${2:-}" = at ]; then at=$3; set -- "$1"; fi
  for device in "$@"; do
    entry=${KERNEL_UNPLUGGED[$device]:-}
    [ -n "$entry" ] || fail "board_plug: $device was not unplugged"
    kernel_bind "${entry%%:*}" "${entry#*:}"
    unset "KERNEL_UNPLUGGED[$device]"
    if [ -n "$at" ] && [ ! -e "/sys/devices/platform/${entry%%:*}/iio:device$at" ]; then
      fail "board_plug: the kernel bound ${entry%%:*} at $(basename /sys/devices/platform/"${entry%%:*}"/iio:device*), not iio:device$at (the lowest free index)"
    fi
  done
  board_read_layout
}

board_move() {
  board_unplug "$1"
  board_plug "$1" at "$2"
}

# The timer stopped (0 Hz, as its driver takes it) with the buffer enabled,
# then at its rate again.
board_adc() {
  case "$1" in
    stop)
      KERNEL_TIMER_RATE=$(cat "${IIO[trigger_sampling_frequency]}")
      printf 0 >"${IIO[trigger_sampling_frequency]}" ;;
    start)
      printf '%s' "${KERNEL_TIMER_RATE:-1000}" >"${IIO[trigger_sampling_frequency]}" ;;
    *) fail "board_adc: stop or start, not $1" ;;
  esac
}

board_tone() {
  kernel_param tone_amplitude "${1#*,}"
  kernel_param tone_bin "${1%,*}"
}

board_fail() { fail "the kernel target cannot make $1 fail on command"; }
board_return() { fail "the kernel target cannot make $1 return given bytes"; }
board_heal() { fail "the kernel target has no faults on command"; }
board_command() { fail "the kernel target takes no board commands"; }

# strace -D: the app stays the caller's child (SESSION_APP_PID is its pid,
# signals reach it); the tracer follows it from aside and ends with it.
board_run_app() {
  local err=$1; shift
  strace -D -ttt -T -y -xx -s 64 -e trace=read,write,pread64,pwrite64 -e signal=none \
    -o "|$E2E_REPO/tests/e2e/lib/strace-to-log >>$(board_log)" "$@" 2>"$err" &
  # shellcheck disable=SC2034 # (session.sh's and the library's)
  SESSION_APP_PID=$!
}

board_stop() { return 0; }

# --- A guest without KVM ---------------------------------------------------
# Under TCG the guest runs several times slower than the host: a tool like
# the screenshot or the screen check takes seconds to start, and the app
# draws its scene with llvmpipe on emulated processors. There
# (KERNEL_SLOW_GUEST=1, set by scripts/kernel-test) the app draws with Qt
# Quick's software scene graph (the suite's "software" variant), and the
# library's waits and its click bound (there to tell a window that waits on
# the ADC without end from one that answers: on 2 emulated processors a frame
# alone can take a second) get KERNEL_TIME_SCALE (4) times their time.
# shellcheck disable=SC2034 # (read by the library)
E2E_TIME_SCALE=1
# shellcheck disable=SC2034 # (read by the library)
if [ "${KERNEL_SLOW_GUEST:-0}" = 1 ]; then
  E2E_TIME_SCALE=${KERNEL_TIME_SCALE:-4}
  export QT_QUICK_BACKEND=${QT_QUICK_BACKEND:-software}
fi
