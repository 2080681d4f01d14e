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
# --accel-raw X,Y,Z, --tone BIN,AMPLITUDE and --log-reads (reads are always
# logged), and two of its own: --adc-channel N (an ADC without in_voltage5
# for N other than 5) and --accel-full-scale G. Each start binds every
# driver afresh with those parameters: the devices come back at their first
# indexes with their probe state.

KERNEL_PARAMETERS=/sys/module/iio_board/parameters
KERNEL_DRIVERS=/sys/bus/platform/drivers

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
  local raw_ms=0 channel=5 full_scale=2 held=0 hold=0,0,0 bin=0 amplitude=1000 i entry
  while [ $# -gt 0 ]; do
    case "$1" in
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
  for entry in "${KERNEL_BOARD[@]}"; do
    kernel_bind "${entry%%:*}" "${entry#*:}"
  done
  KERNEL_UNPLUGGED=()
  KERNEL_TIMER_RATE=
  : >"$(board_log)"
}

board_front() { echo kernel; }
board_gives_answers() { true; }
board_path() { echo "$1"; }
board_log() { echo "$E2E_WORK/board.log"; }

board_unplug() {
  local device link pdev driver
  for device in "$@"; do
    link=$(readlink -f "$IIO_DEVICES/$device") || fail "board_unplug: no $device"
    pdev=$(basename "$(dirname "$link")")
    driver=$(basename "$(readlink -f "/sys/bus/platform/devices/$pdev/driver")")
    KERNEL_UNPLUGGED[$device]=$pdev:$driver
    kernel_unbind "$pdev" "$driver"
  done
}

# Binds them again in the order given: each takes the lowest free index.
board_plug() {
  local device entry
  for device in "$@"; do
    entry=${KERNEL_UNPLUGGED[$device]:-}
    [ -n "$entry" ] || fail "board_plug: $device was not unplugged"
    kernel_bind "${entry%%:*}" "${entry#*:}"
    unset "KERNEL_UNPLUGGED[$device]"
  done
}

# The timer stopped (0 Hz, as its driver takes it) with the buffer enabled,
# then at its rate again.
board_adc() {
  case "$1" in
    stop)
      KERNEL_TIMER_RATE=$(cat "$TRIGGER/sampling_frequency")
      printf 0 >"$TRIGGER/sampling_frequency" ;;
    start)
      printf '%s' "${KERNEL_TIMER_RATE:-1000}" >"$TRIGGER/sampling_frequency" ;;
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
# On a slow guest it returns once the window has drawn its tab bar (up to
# KERNEL_TIME_SCALE x 30 s), so that the library's own wait for the first
# frame starts from a drawn window.
board_run_app() {
  local err=$1; shift
  strace -D -ttt -T -y -xx -s 64 -e trace=read,write,pread64,pwrite64 -e signal=none \
    -o "|$E2E_REPO/tests/e2e/lib/strace-to-log >>$(board_log)" "$@" 2>"$err" &
  SESSION_APP_PID=$!
  [ "${KERNEL_SLOW_GUEST:-0}" = 1 ] || return 0
  local deadline=$((SECONDS + 30 * KERNEL_TIME_SCALE))
  while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$SESSION_APP_PID" 2>/dev/null; do
    if session_window 2>/dev/null && harness_drawn; then return 0; fi
    sleep 0.5
  done
}

board_stop() { return 0; }

# --- A guest without KVM ---------------------------------------------------
# Under TCG the guest runs several times slower than the host: a tool like
# the screenshot or the screen check takes seconds to start, and the app
# draws its scene with llvmpipe on emulated processors. There
# (KERNEL_SLOW_GUEST=1, set by scripts/kernel-test) the app draws with Qt
# Quick's software scene graph (the suite's "software" variant), the library's
# waits get KERNEL_TIME_SCALE times their time, and a page counts as
# settled when two screenshots agree on the tab and the page shown: seconds
# apart, a slide-in is long over, while a live chart has moved in between.
KERNEL_TIME_SCALE=${KERNEL_TIME_SCALE:-1}
if [ "${KERNEL_SLOW_GUEST:-0}" = 1 ]; then
  [ "$KERNEL_TIME_SCALE" != 1 ] || KERNEL_TIME_SCALE=4
  export QT_QUICK_BACKEND=${QT_QUICK_BACKEND:-software}

  wait_until() {
    local seconds=$(($1 * KERNEL_TIME_SCALE)) what=$2 deadline
    shift 2
    deadline=$((SECONDS + seconds))
    until "$@"; do
      [ "$SECONDS" -lt "$deadline" ] || fail "waited ${seconds} s for $what"
      sleep 0.1
    done
  }

  harness_page_is() {
    local name=$1 tab=$2 page=$3
    shot "$name-before" 2>/dev/null || return 1
    HARNESS_TAB=$(check tab "$E2E_WORK/$name-before.png") || true
    HARNESS_PAGE=$(check page "$E2E_WORK/$name-before.png") || true
    [ "$HARNESS_TAB" = "$tab" ] && [ "$HARNESS_PAGE" = "$page" ] || return 1
    shot "$name" 2>/dev/null || return 1
    [ "$(check tab "$E2E_WORK/$name.png")" = "$tab" ] && [ "$(check page "$E2E_WORK/$name.png")" = "$page" ]
  }

  wait_page() {
    local name=$1 tab=$2 page=$3 seconds=$((15 * KERNEL_TIME_SCALE)) deadline
    deadline=$((SECONDS + seconds))
    until harness_page_is "$name" "$tab" "$page"; do
      [ "$SECONDS" -lt "$deadline" ] ||
        fail "$name: waited $seconds s for tab $tab selected and page $page shown; the last screenshot: tab '$HARNESS_TAB', page '$HARNESS_PAGE'"
      sleep 0.1
    done
    echo "$name: tab $tab selected, page $page shown"
  }

  wait_shot() {
    local name=$1 what=$2 seconds=$((20 * KERNEL_TIME_SCALE)) deadline
    shift 2
    deadline=$((SECONDS + seconds))
    until harness_shot_passes "$name" "$@"; do
      [ "$SECONDS" -lt "$deadline" ] || fail "$name: waited $seconds s for $what; the last screenshot: $HARNESS_CHECK"
      sleep 0.2
    done
    echo "$name: $what: $HARNESS_CHECK"
  }
fi
