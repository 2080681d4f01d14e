#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One end-to-end scenario: the built dashboard, unchanged, on a simulated
# board shown at the kernel's IIO paths (scripts/with-simboard), on the X
# display this runs on (CTest starts it under scripts/with-xvfb).
#
#   e2e.sh SCENARIO APP TOOLS_DIR CHECK_DIR WORK_DIR
#
# Screenshots, the board's log of the app's writes and the app's stderr are
# left in WORK_DIR. Exits 77 (skipped) without a private mount namespace, and
# for the scenarios that need the kernel's answers where the board can only
# be plain files (no usable FUSE), with the reason.
set -eEuo pipefail
scenario=$1 app=$2 tools=$3 checks=$4 work=$5
repo=$(cd "$(dirname "$0")/../.." && pwd)
SESSION_TOOLS=$tools
source "$repo/scripts/lib/common.sh"
source "$repo/scripts/lib/session.sh"

# The longest the window may take to answer a click while the ADC never
# delivers. A capture that waited for the ADC without a bound would never answer.
STALL_BOUND_MS=1000
# Raw reads at once unless a scenario wants their real duration.
BOARD_OPTIONS=(--raw-read-ms 0)

rm -rf "$work"
mkdir -p "$work"

# with-simboard says whether it can make its namespace here, and why not.
if ! why=$("$repo/scripts/with-simboard" --check 2>&1); then
  echo "SKIP: ${why#with-simboard: }"
  exit 77
fi

# The app's caches (compiled QML, Mesa's and Qt's shaders) are those of the
# end-to-end tests of this build, one folder per user: in a user namespace the
# app runs as uid 0, whose home by /etc/passwd (/root, where Mesa would put its
# cache) is not the caller's. Its stderr then holds only what it says itself.
# The caches are kept across runs: with cold ones every start compiles its
# shaders anew, slowly on a busy machine.
private_cache "${work%/*}/cache-$(id -u)"

# The board's tree goes with the run; its log stays.
trap 'session_stop; rm -rf "$work/board"' EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND failed"' ERR
fail() { echo "FAIL: $*"; exit 1; }
check() { "$checks/e2e-screencheck" "$@"; }

board() { session_board "$work/board" "${BOARD_OPTIONS[@]}" "$@"; }
run_app() {
  local err=$work/${1:-app}.err
  session_app "$work/board" "${APP_COMMAND:-$app}" "$err"
  if ! session_window; then
    # Seen on a fresh build with every test starting at once: the app could
    # not reach the display that with-xvfb had just checked. That is the
    # harness's display, not the app: say so, and start the app once more.
    grep -q 'could not connect to display' "$err" || fail "the app did not start: $(cat "$err")"
    echo "note: the app could not connect to $DISPLAY ($(xdpyinfo >/dev/null 2>&1 && echo "which answers xdpyinfo" || echo "which is gone")); starting it again"
    session_app "$work/board" "${APP_COMMAND:-$app}" "$err"
    session_window || fail "the app did not start: $(cat "$err")"
  fi
  wait_drawn
}

# A window is mapped before its first frame is drawn, the more so on a
# loaded machine: wait until its tab bar shows a selected tab.
wait_drawn() {
  local _
  for _ in $(seq 150); do
    session_shot "$work/first-frame.png" 2>/dev/null &&
      [ "$(check tab "$work/first-frame.png" 2>/dev/null)" != -1 ] && return 0
    sleep 0.1
  done
  fail "the window drew no tab bar within 15 s"
}
start() { board "$@"; run_app; }

# The kernel's answers need the FUSE board; plain files cannot give them.
needs_fuse() {
  [ "$SESSION_BOARD_FRONT" = fuse ] && return 0
  echo "SKIP: $scenario needs the board's FUSE front: $(grep -m1 '^iio-simboard: ' "$work/board.log" || echo "plain files")"
  exit 77
}

# Saves the window as NAME.png and checks which tab is selected and which
# page is shown.
expect_page() {
  local name=$1 tab=$2 page=$3 got_tab got_page
  session_shot "$work/$name.png"
  got_tab=$(check tab "$work/$name.png") || true
  got_page=$(check page "$work/$name.png") || true
  echo "$name: tab $got_tab selected, page $got_page shown"
  [ "$got_tab" = "$tab" ] || fail "$name: expected tab $tab selected, got '$got_tab'"
  [ "$got_page" = "$page" ] || fail "$name: expected page $page shown, got '$got_page'"
}

# A swipe or a tab change animates for a moment before the page settles.
settle() { sleep 1; }

# The three pages of a board holding the sample (-3, 4, 0) x 2000 raw units
# and a pure tone in bin 20, each picked by its tab and checked from its pixels.
expect_held_pages() {
  session_click_tab 0; settle
  expect_page page1 0 1
  check lines "$work/page1.png" || fail "page 1: the three series are not all drawn"
  session_click_tab 1; settle
  expect_page page2 1 2
  check pie "$work/page2.png" -3 4 0 || fail "page 2: slices not in the proportions 3/7, 4/7, none"
  session_click_tab 2; settle
  expect_page page3 2 3
  check peak "$work/page3.png" 20 || fail "page 3: no peak at bin 20 over a floor"
}

# Everything the app wrote to one attribute, in order, escaped as the board logs it.
written() {
  grep -F "write $1 " "$work/board.log" | sed 's/^write [^ ]* "\(.*\)"$/\1/' | tr -d '\n' || true
}

expect_written() {
  local got
  got=$(written "$1")
  echo "$1: \"$got\""
  [ "$got" = "$2" ] || fail "$1: expected \"$2\", got \"$got\""
}

# Every write the board saw, in order, one a line: PATH "BYTES".
writes() { grep '^write ' "${1:-$work/board.log}" | cut -d' ' -f2- || true; }
# The board's answers that were not "ok".
refused() { grep '^answer ' "${1:-$work/board.log}" | grep -v ': ok [0-9]* bytes' || true; }

alive() { kill -0 "$SESSION_APP_PID" 2>/dev/null || fail "the app has exited: $(cat "$work/app.err")"; }

# The clicks' response times while COMMAND... runs (GUI answering throughout).
probe_during() {
  local seconds=$1 x y w h; shift
  read -r x y w h < <(session_geometry)
  "$checks/e2e-stallprobe" "$x" "$y" "$w" "$h" "$seconds" >"$work/probe.out" &
  local probe=$!
  "$@"
  wait "$probe" || fail "the stall probe failed"
  cat "$work/probe.out"
}
longest_response() { sed -n 's/.*longest \([0-9]*\) ms.*/\1/p' "$work/probe.out"; }

# The app's stderr, with the lines that name FILE counted.
lines_about() { grep -c -F "$1: " "$work/${2:-app}.err" || true; }

devices=/sys/bus/iio/devices
adc=$devices/iio:device0
accel=$devices/iio:device2

# What a normal start writes, in order, then each capture: "0" and "1".
start_sequence=(
  "$adc/buffer/enable \"0\""
  "$devices/trigger0/sampling_frequency \"1000\""
  "$adc/scan_elements/in_voltage5_en \"1\""
  "$adc/trigger/current_trigger \"tim2_trgo\""
  "$adc/buffer/length \"256\""
  "$adc/buffer/watermark \"128\""
  "$adc/buffer/enable \"1\""
  "$accel/sampling_frequency \"416\""
)
capture_sequence=("$adc/buffer/enable \"0\"" "$adc/buffer/enable \"1\"")

# Checks that LOG's writes are exactly a normal start and then at least
# MIN captures, each write alone, and that the board took every one.
expect_sequence() {
  local log=$1 min=$2 i
  mapfile -t got < <(writes "$log")
  echo "writes seen (${#got[@]}):"
  printf '  %s\n' "${got[@]}"
  [ "${#got[@]}" -ge $(( ${#start_sequence[@]} + 2 * min )) ] ||
    fail "expected the ${#start_sequence[@]} start-up writes and $min captures, got ${#got[@]} writes"
  for i in "${!start_sequence[@]}"; do
    [ "${got[i]}" = "${start_sequence[i]}" ] || fail "write $((i + 1)): expected ${start_sequence[i]}, got ${got[i]}"
  done
  for (( i = ${#start_sequence[@]}; i < ${#got[@]}; i++ )); do
    local want=${capture_sequence[$(( (i - ${#start_sequence[@]}) % 2 ))]}
    [ "${got[i]}" = "$want" ] || fail "write $((i + 1)): expected $want (a capture), got ${got[i]}"
  done
  local bad
  bad=$(refused "$log")
  [ -z "$bad" ] || fail "the board refused writes:
$bad"
}

devices=/sys/bus/iio/devices
case "$scenario" in
configuration)
  board
  needs_fuse
  run_app
  sleep 4 # the start-up writes and at least two captures
  alive
  session_stop
  expect_sequence "$work/board.log" 2
  ;;

pages)
  # A held sample of (-3, 4, 0) times 2000 raw units, and a pure tone in bin 20.
  start --accel-raw -6000,8000,0 --tone 20,1000
  sleep 5 # ten samples, three spectrum frames
  expect_held_pages
  ;;

navigation)
  start
  sleep 1
  expect_page start 0 1
  session_drag 500; settle
  expect_page page1-dragged-right 0 1 # no page before the first
  session_drag -500; settle
  expect_page page1-dragged-left 1 2
  session_click_tab 2; settle
  expect_page fft-clicked 2 3
  session_drag -500; settle
  expect_page page3-dragged-left 2 3 # no page after the last
  session_drag 500; settle
  expect_page page3-dragged-right 1 2
  ;;

no-accelerometer)
  start --no-accelerometer --tone 20,1000
  sleep 4
  alive
  session_click_tab 2; settle
  expect_page page3 2 3
  check peak "$work/page3.png" 20 || fail "page 3: the spectrum is not drawn"
  alive
  cat "$work/app.err"
  [ "$(wc -l <"$work/app.err")" -eq 1 ] && grep -q '^iio-dashboard: no accelerometer: ' "$work/app.err" ||
    fail "expected the one line \"iio-dashboard: no accelerometer: ...\" on stderr"
  ;;

silent-adc)
  start --silent-adc
  sleep 2
  expect_page before 0 1
  sleep 2
  expect_page after 0 1
  check moved "$work/before.png" "$work/after.png" || fail "page 1 stopped moving"
  read -r x y w h < <(session_geometry)
  result=$("$checks/e2e-stallprobe" "$x" "$y" "$w" "$h" 8)
  echo "$result (bound $STALL_BOUND_MS ms)"
  longest=$(sed -n 's/.*longest \([0-9]*\) ms.*/\1/p' <<<"$result")
  [ -n "$longest" ] && [ "$longest" -lt "$STALL_BOUND_MS" ] ||
    fail "the window took ${longest:-?} ms to answer input, more than $STALL_BOUND_MS ms"
  alive
  ;;

clean-stderr)
  start
  sleep 2
  for tab in 1 2 0; do session_click_tab "$tab"; sleep 1.5; done
  alive
  # systemd stops the kiosk with SIGTERM: the event loop ends and the app
  # exits with status 0 after destroying its objects in order.
  kill -TERM "$SESSION_APP_PID"
  status=0
  wait "$SESSION_APP_PID" || status=$?
  SESSION_APP_PID=
  [ "$status" = 0 ] || fail "SIGTERM: the app ended with status $status, not 0"
  session_stop
  warnings=$(grep -v '^iio-dashboard: ' "$work/app.err" || true)
  [ -z "$warnings" ] || fail "stderr holds more than the app's own reports:
$warnings"
  ;;

kernel-answers)
  # The board alone, driven from the shell: the kernel's answers that the
  # scenarios below rely on.
  board
  needs_fuse
  b=$work/board/sys/bus/iio/devices a=$work/board/sys/bus/iio/devices/iio:device0
  probed_rate=$(cat "$b/iio:device2/sampling_frequency")
  answer() { # FILE BYTES EXPECTED(ok or the error's text)
    local got
    if got=$( (printf '%s' "$2" >"$1") 2>&1); then got=ok; else got=${got##*: }; fi
    echo "${1#"$work/board/"} <- \"$2\": $got"
    [ "$got" = "$3" ] || fail "${1#"$work/board/"} <- \"$2\": expected $3, got $got"
  }
  answer "$a/buffer/enable" 1 "Invalid argument"               # no channel, no trigger
  answer "$a/scan_elements/in_voltage5_en" 1 ok
  answer "$a/buffer/enable" 1 "Invalid argument"               # no trigger
  answer "$a/trigger/current_trigger" tim2_trgo ok
  answer "$a/buffer/watermark" 128 "Invalid argument"          # above the length (2 at probe)
  answer "$a/buffer/length" 256 ok
  answer "$a/buffer/watermark" 0 "Invalid argument"
  answer "$a/buffer/watermark" 257 "Invalid argument"
  answer "$a/buffer/watermark" 128 ok
  answer "$b/trigger0/sampling_frequency" 1000 ok
  answer "$a/buffer/enable" 1 ok
  answer "$a/buffer/enable" 1 ok                               # the state it has: nothing to do
  answer "$a/buffer/length" 128 "Device or resource busy"
  answer "$a/buffer/length" 256 ok                             # the length it has
  answer "$a/buffer/watermark" 64 "Device or resource busy"
  answer "$a/scan_elements/in_voltage5_en" 0 "Device or resource busy"
  answer "$a/trigger/current_trigger" $'\n' "Device or resource busy"
  answer "$b/iio:device2/sampling_frequency" 417 "Invalid argument" # above 416 Hz
  answer "$b/iio:device2/sampling_frequency" 100 ok
  [ "$(cat "$b/iio:device2/sampling_frequency")" = 104 ] || fail "100 Hz was not rounded up to 104 Hz"
  answer "$b/iio:device2/name" x "Permission denied"            # 0444, even for root
  # Each write alone, with its offset, however quickly they follow.
  grep -q "^answer /sys/bus/iio/devices/iio:device0/buffer/watermark offset 0: EBUSY$" "$work/board.log" ||
    fail "the board did not log the refused watermark write alone"
  sleep 0.4
  [ "$(cat "$a/buffer/data_available")" = 256 ] || fail "a running buffer does not fill up to its length"
  answer "$a/buffer/enable" 0 ok
  # A disabled buffer drains: whole scans, then EAGAIN without blocking.
  dd if="$work/board/dev/iio:device0" of="$work/frame" bs=513 count=1 iflag=nonblock 2>/dev/null
  [ "$(stat -c %s "$work/frame")" = 512 ] || fail "a 513-byte read did not give 256 whole scans"
  err=$(dd if="$work/board/dev/iio:device0" of=/dev/null bs=512 count=1 iflag=nonblock 2>&1) &&
    fail "a non-blocking read of an empty buffer succeeded"
  [[ "$err" == *"Resource temporarily unavailable"* ]] || fail "expected EAGAIN, got: $err"
  err=$(dd if="$work/board/dev/iio:device0" of=/dev/null bs=1 count=1 iflag=nonblock 2>&1) &&
    fail "a read shorter than one scan succeeded"
  [[ "$err" == *"Invalid argument"* ]] || fail "expected EINVAL for a read shorter than a scan, got: $err"
  # Files as the kernel has them: modes, owner, size.
  for f in "$a/buffer/enable|644 0 0 4096" "$a/name|444 0 0 4096" "$b/iio:device2/in_accel_x_raw|644 0 0 4096" \
           "$work/board/dev/iio:device0|600 0 0 0"; do
    got=$(stat -c '%a %u %g %s' "${f%%|*}")
    [ "$got" = "${f##*|}" ] || fail "${f%%|*}: mode, owner, group, size $got, expected ${f##*|}"
  done
  # A descriptor kept open across an unplug fails with ENODEV; a new
  # device has new files.
  exec 3<"$b/iio:device2/in_accel_x_raw"
  session_control unplug iio:device2
  [ ! -e "$b/iio:device2" ] || fail "an unplugged device's directory stayed"
  err=$( (read -r _ <&3) 2>&1) && fail "a kept-open raw file still read after the unplug"
  [[ "$err" == *"No such device"* ]] || fail "expected ENODEV on the kept-open file, got: $err"
  session_control plug iio:device2
  err=$( (read -r _ <&3) 2>&1) && fail "the old descriptor reads the new device"
  read -r value <"$b/iio:device2/in_accel_x_raw" || fail "the plugged device's raw file does not read"
  exec 3<&-
  [ "$(cat "$b/iio:device2/sampling_frequency")" = "$probed_rate" ] ||
    fail "a plugged device does not start at its driver's rate ($probed_rate Hz)"
  # Faults on command.
  session_control fail iio:device2/in_accel_y_raw EIO
  err=$(cat "$b/iio:device2/in_accel_y_raw" 2>&1) && fail "a failing attribute read"
  [[ "$err" == *"Input/output error"* ]] || fail "expected EIO, got: $err"
  session_control "return iio:device2/in_accel_y_raw 12x\\n"
  [ "$(cat "$b/iio:device2/in_accel_y_raw")" = 12x ] || fail "the attribute does not return the given bytes"
  session_control heal iio:device2/in_accel_y_raw
  printf 'bogus\n' >"$work/board/control" 2>/dev/null && fail "the board took a bogus command"
  echo "every answer as the kernel gives it"
  ;;

restart)
  # A first instance dies (SIGKILL, as a crash would) with the buffer
  # running; a second one must stop it before configuring, with no error.
  board --tone 20,1000
  needs_fuse
  run_app first
  sleep 3
  alive
  kill -KILL "$SESSION_APP_PID"
  wait "$SESSION_APP_PID" 2>/dev/null || true
  SESSION_APP_PID=
  [ "$(cat "$work/board/sys/bus/iio/devices/iio:device0/buffer/enable")" = 1 ] ||
    fail "the first instance did not leave the buffer enabled"
  first=$(grep -c '^write ' "$work/board.log")
  sleep 1
  run_app second
  sleep 4
  alive
  session_click_tab 2; settle
  expect_page page3 2 3
  check peak "$work/page3.png" 20 || fail "page 3: the second instance's spectrum is not drawn"
  tail -n +"$(grep -n '^write ' "$work/board.log" | sed -n "$((first + 1))s/:.*//p")" "$work/board.log" >"$work/second.log"
  expect_sequence "$work/second.log" 2
  [ ! -s "$work/second.err" ] || fail "the second instance reported errors: $(cat "$work/second.err")"
  ;;

unbind)
  # The accelerometer's driver unbound and bound again while the app runs.
  board
  needs_fuse
  run_app
  sleep 2
  session_click_tab 0; settle
  session_control unplug iio:device1 iio:device2
  sleep 2.5
  session_shot "$work/unbound1.png"; sleep 1.5; session_shot "$work/unbound2.png"
  session_control plug iio:device1 iio:device2
  sleep 2.5
  expect_page before 0 1
  sleep 2
  expect_page after 0 1
  alive
  cat "$work/app.err"
  check moved "$work/unbound1.png" "$work/unbound2.png" && fail "page 1 moved with no accelerometer to read"
  check moved "$work/before.png" "$work/after.png" || fail "page 1 does not move again after the rebind"
  for axis in x y z; do
    f=$accel/in_accel_${axis}_raw
    [ "$(lines_about "$f")" = 2 ] && [ "$(grep -F "$f: " "$work/app.err" | tail -n1)" = "iio-dashboard: $f: works again" ] ||
      fail "$f: expected one failure line, then \"works again\""
  done
  others=$(grep -v -F -e "$accel/in_accel_" "$work/app.err" || true)
  [ -z "$others" ] || fail "more on stderr than the raw files' outage: $others"
  # A bound driver starts at its probe rate; the app writes its rate once,
  # at start-up. Told, not asserted: raw reads take three periods of it.
  rate=$(cat "$work/board/sys/bus/iio/devices/iio:device2/sampling_frequency")
  echo "after the rebind the accelerometer runs at $rate Hz (416 before): a raw read takes $((3000 / rate)) ms"
  ;;

adc-unplug)
  # The ADC unplugged and plugged back while the app runs: the window
  # answers throughout and the spectrum comes back.
  board --tone 20,1000
  needs_fuse
  run_app
  sleep 3
  session_click_tab 2; settle
  outage() {
    sleep 1
    session_control unplug iio:device0
    sleep 4
    session_control plug iio:device0
  }
  probe_during 8 outage
  longest=$(longest_response)
  [ -n "$longest" ] && [ "$longest" -lt "$STALL_BOUND_MS" ] ||
    fail "the window took ${longest:-?} ms to answer input, more than $STALL_BOUND_MS ms"
  # Another tone from now on: the page still drawing bin 20 would be the
  # last frame from before the unplug.
  session_control tone 40,1000
  sleep 4
  alive
  session_click_tab 2; settle
  expect_page page3 2 3
  check peak "$work/page3.png" 40 || fail "page 3: the spectrum did not come back (no new frame after the plug)"
  cat "$work/app.err"
  for f in /dev/iio:device0 "$adc/buffer/enable"; do
    n=$(lines_about "$f")
    [ "$n" -le 2 ] && { [ "$n" = 0 ] || grep -F "$f: " "$work/app.err" | tail -n1 | grep -q ': works again$'; } ||
      fail "$f: expected at most one failure line, then \"works again\" ($n lines)"
  done
  [ "$(grep -c -v ': works again$' "$work/app.err")" -ge 1 ] || fail "the unplug went unreported"
  ;;

adc-stops)
  # The ADC's data stops while its buffer stays enabled, then flows again:
  # one line each way, the window answering throughout, new frames after.
  board --tone 20,1000
  needs_fuse
  run_app
  sleep 3
  session_click_tab 2; settle
  stall() {
    sleep 1
    session_control adc stop
    sleep 4
    session_control tone 40,1000
    session_control adc start
  }
  probe_during 8 stall
  longest=$(longest_response)
  [ -n "$longest" ] && [ "$longest" -lt "$STALL_BOUND_MS" ] ||
    fail "the window took ${longest:-?} ms to answer input, more than $STALL_BOUND_MS ms"
  sleep 3
  alive
  session_click_tab 2; settle
  expect_page page3 2 3
  check peak "$work/page3.png" 40 || fail "page 3: no new frame after the ADC's data came back"
  cat "$work/app.err"
  [ "$(wc -l <"$work/app.err")" = 2 ] && [ "$(lines_about /dev/iio:device0)" = 2 ] &&
    tail -n1 "$work/app.err" | grep -q '^iio-dashboard: /dev/iio:device0: works again$' ||
    fail "expected one line when the frames stop and one \"works again\""
  ;;

slow-sensor)
  # Raw reads take as long as the driver's: three output periods. The GUI
  # thread reads the three axes in turn every 500 ms; the longest such poll
  # is measured from the board's side, and the clicks' response times with
  # the stall probe. First at the rate the app writes (416 Hz), then on a
  # sensor whose rate cannot be written, left at its probe rate.
  measure() {
    local label=$1
    sleep 1
    probe_during 8 true
    alive
    # A poll: the X, Y and Z reads that follow each other; its stall runs
    # from the first read's start to the last one's end.
    stall=$(grep '^read .*in_accel_' "$work/board.log" | awk '
      { start = $4; end = $7; axis = $2; sub(/.*in_accel_/, "", axis); sub(/_raw$/, "", axis)
        if (axis == "x") { first = start }
        if (axis == "z" && first != "") { d = end - first; n++; sum += d; if (d > worst) worst = d; first = "" } }
      END { if (n) printf "%d polls: mean %.1f ms, longest %.1f ms\n", n, sum / n / 1000, worst / 1000 }')
    [ -n "$stall" ] || fail "$label: no poll of the three raw files was seen"
    worst=$(sed -n 's/.*longest \([0-9]*\).*/\1/p' <<<"$stall")
    echo "$label: GUI-thread stall per poll (raw reads, board side): $stall; click responses: $(cat "$work/probe.out")"
    [ "$worst" -lt 2000 ] || fail "$label: a poll of the accelerometer took $worst ms"
    longest=$(longest_response)
    [ -n "$longest" ] && [ "$longest" -lt 3000 ] || fail "$label: the window took ${longest:-?} ms to answer a click"
  }
  BOARD_OPTIONS=(--log-reads)
  board --accel-raw -6000,8000,0
  needs_fuse
  run_app
  measure "at 416 Hz"
  session_stop
  mv "$work/board.log" "$work/board-416.log"
  board --accel-raw -6000,8000,0
  rate=$(cat "$work/board/sys/bus/iio/devices/iio:device2/sampling_frequency")
  session_control fail iio:device2/sampling_frequency EIO
  run_app
  measure "at the probe rate, $rate Hz"
  ;;

unprivileged)
  # The kiosk's user: not root, in the group the package's udev rule gives
  # the attributes the app writes and the character device.
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: running the app as another uid needs root"; exit 77; }
  gid=${E2E_KIOSK_GID:-4321}
  board --group "$gid" --accel-raw -6000,8000,0 --tone 20,1000
  needs_fuse
  b=$work/board/sys/bus/iio/devices
  for f in "$b/iio:device0/buffer/enable|664 0 $gid" "$b/iio:device0/buffer/length|664 0 $gid" \
           "$b/iio:device0/buffer/watermark|664 0 $gid" "$b/iio:device0/trigger/current_trigger|664 0 $gid" \
           "$b/iio:device0/scan_elements/in_voltage5_en|664 0 $gid" "$b/trigger0/sampling_frequency|664 0 $gid" \
           "$b/iio:device2/sampling_frequency|664 0 $gid" "$b/iio:device1/sampling_frequency|644 0 0" \
           "$b/iio:device2/in_accel_x_raw|644 0 0" "$b/iio:device0/name|444 0 0" \
           "$work/board/dev/iio:device0|660 0 $gid"; do
    got=$(stat -c '%a %u %g' "${f%%|*}")
    [ "$got" = "${f##*|}" ] || fail "${f%%|*}: mode, owner, group $got, expected ${f##*|}"
  done
  home=$work/home
  mkdir -p "$home/runtime" && chmod 0700 "$home/runtime" && chown -R 65534:"$gid" "$home"
  cat >"$work/kiosk" <<KIOSK
#!/bin/sh
exec setpriv --reuid=65534 --regid=$gid --groups=$gid --inh-caps=-all \\
  env HOME=$home XDG_RUNTIME_DIR=$home/runtime XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config \\
  XDG_DATA_HOME=$home/data "$app"
KIOSK
  chmod 0755 "$work/kiosk"
  chmod o+x "$work"
  # Outside the group, the same user is refused.
  if setpriv --reuid=65534 --regid=65534 --clear-groups sh -c "printf 0 >'$b/iio:device0/buffer/enable'" 2>/dev/null; then
    fail "a user outside the group could write buffer/enable"
  fi
  APP_COMMAND=$work/kiosk run_app
  sleep 5
  alive
  expect_held_pages
  session_stop
  expect_sequence "$work/board.log" 2
  [ ! -s "$work/app.err" ] || fail "the app reported errors: $(cat "$work/app.err")"
  ;;

plain-files)
  # Where FUSE cannot be mounted: the plain files still show all three pages,
  # and the board says in one line what it does not simulate.
  board --front files --accel-raw -6000,8000,0 --tone 20,1000
  [ "$SESSION_BOARD_FRONT" = files ] || fail "the board is not on plain files"
  [ -z "$(find "$work/board" -type p)" ] || fail "the plain files hold FIFOs"
  notice=$(grep '^iio-simboard: .*do not simulate' "$work/board.log") || fail "the board does not say what it does not simulate"
  echo "$notice"
  run_app
  sleep 5
  for tab in 0 1 2; do
    session_click_tab "$tab"; settle
    expect_page "page$((tab + 1))" "$tab" "$((tab + 1))"
  done
  check lines "$work/page1.png" || fail "page 1: the three series are not all drawn"
  check pie "$work/page2.png" -3 4 0 || fail "page 2: slices not in the proportions 3/7, 4/7, none"
  check peak "$work/page3.png" 20 || fail "page 3: no peak at bin 20 over a floor"
  session_stop
  expect_written "$adc/trigger/current_trigger" tim2_trgo
  ;;

rates)
  # APP is the start-up with the rate probe: it ends by itself after 7 s
  # (its window has the probe's name, so none is waited for).
  session_board "$work/board"
  session_app "$work/board" "$app" "$work/app.err"
  wait "$SESSION_APP_PID" || fail "the probe ended with status $?: $(cat "$work/app.err")"
  SESSION_APP_PID=
  line=$(grep '^rates: ' "$work/app.err") || fail "no rates from the probe: $(cat "$work/app.err")"
  echo "$line"
  read -r samples period frames fft_period < <(sed -E 's/^rates: accelerometer ([0-9]+) samples, median (-?[0-9]+) ms; fft ([0-9]+) frames, median (-?[0-9]+) ms$/\1 \2 \3 \4/' <<<"$line")
  # 500 ms and 1500 ms periods: medians, with room for a loaded machine
  # (a late timer stretches a period, nothing shortens one).
  [ "$period" -ge 400 ] && [ "$period" -le 750 ] || fail "accelerometer period $period ms, expected 500"
  [ "$fft_period" -ge 1300 ] && [ "$fft_period" -le 2200 ] || fail "fft period $fft_period ms, expected 1500"
  [ "$samples" -ge 5 ] || fail "only $samples accelerometer samples in 7 s"
  ;;

*)
  echo "e2e.sh: unknown scenario $scenario" >&2
  exit 2
  ;;
esac
echo "PASS: $scenario"
