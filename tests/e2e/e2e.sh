#!/usr/bin/env bash
# One end-to-end scenario: the built dashboard, unchanged, on a simulated
# board shown at the kernel's IIO paths (scripts/with-simboard), on the X
# display this runs on (CTest starts it under scripts/with-xvfb).
#
#   e2e.sh SCENARIO APP TOOLS_DIR CHECK_DIR WORK_DIR
#
# Screenshots, the board's log of the app's writes and the app's stderr are
# left in WORK_DIR. Exits 77 (skipped) without a private mount namespace.
set -eEuo pipefail
scenario=$1 app=$2 tools=$3 checks=$4 work=$5
repo=$(cd "$(dirname "$0")/../.." && pwd)
SESSION_TOOLS=$tools
source "$repo/scripts/lib/session.sh"

# The longest the window may take to answer a click while the ADC never
# delivers. A capture that waited for the ADC without a bound would never answer.
STALL_BOUND_MS=1000

rm -rf "$work"
mkdir -p "$work"

if [ "$(id -u)" -eq 0 ]; then unshare=(unshare --mount); else unshare=(unshare --map-root-user --mount); fi
if ! "${unshare[@]}" mount -t tmpfs e2e-probe "$work" 2>/dev/null; then
  echo "SKIP: no private mount namespace (needs root or unprivileged user namespaces)"
  exit 77
fi

# The board's tree (FIFOs among it) goes with the run; its log stays.
trap 'session_stop; rm -rf "$work/board"' EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND failed"' ERR
fail() { echo "FAIL: $*"; exit 1; }
check() { "$checks/e2e-screencheck" "$@"; }

start() {
  session_board "$work/board" "$@"
  session_app "$work/board" "$app" "$work/app.err"
  session_window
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

alive() { kill -0 "$SESSION_APP_PID" 2>/dev/null || fail "the app has exited: $(cat "$work/app.err")"; }

devices=/sys/bus/iio/devices
case "$scenario" in
configuration)
  start
  sleep 4 # the start-up writes and at least two captures
  alive
  session_stop
  expect_written "$devices/iio:device2/sampling_frequency" 416
  expect_written "$devices/trigger0/sampling_frequency" 1000
  expect_written "$devices/iio:device0/scan_elements/in_voltage5_en" 1
  expect_written "$devices/iio:device0/trigger/current_trigger" tim2_trgo
  expect_written "$devices/iio:device0/buffer/watermark" 128
  expect_written "$devices/iio:device0/buffer/length" 256
  # "0" then "1" at start, and "0" before and "1" after each capture.
  enable=$(written "$devices/iio:device0/buffer/enable")
  echo "$devices/iio:device0/buffer/enable: \"$enable\""
  [[ "$enable" =~ ^(01){3,}$ ]] || fail "buffer/enable: expected \"01\" at start and per capture, got \"$enable\""
  # Nothing else is written: not the gyroscope, no other attribute.
  others=$(grep '^write ' "$work/board.log" | cut -d' ' -f2 | sort -u |
           grep -v -x -F -e "$devices/iio:device2/sampling_frequency" -e "$devices/trigger0/sampling_frequency" \
             -e "$devices/iio:device0/scan_elements/in_voltage5_en" -e "$devices/iio:device0/trigger/current_trigger" \
             -e "$devices/iio:device0/buffer/watermark" -e "$devices/iio:device0/buffer/length" \
             -e "$devices/iio:device0/buffer/enable" || true)
  [ -z "$others" ] || fail "unexpected writes to: $others"
  ;;

pages)
  # A held sample of (-3, 4, 0) times 2000 raw units, and a pure tone in bin 20.
  start --accel-raw -6000,8000,0 --tone 20,1000
  sleep 5 # ten samples, three spectrum frames
  session_click_tab 0; settle
  expect_page page1 0 1
  check lines "$work/page1.png" || fail "page 1: the three series are not all drawn"
  session_click_tab 1; settle
  expect_page page2 1 2
  check pie "$work/page2.png" -3 4 0 || fail "page 2: slices not in the proportions 3/7, 4/7, none"
  session_click_tab 2; settle
  expect_page page3 2 3
  check peak "$work/page3.png" 20 || fail "page 3: no peak at bin 20 over a floor"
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
  session_stop
  warnings=$(grep -v '^iio-dashboard: ' "$work/app.err" || true)
  [ -z "$warnings" ] || fail "stderr holds more than the app's own reports:
$warnings"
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
  # 500 ms and 1500 ms periods: medians, with room for a loaded machine.
  [ "$period" -ge 400 ] && [ "$period" -le 600 ] || fail "accelerometer period $period ms, expected 500"
  [ "$fft_period" -ge 1300 ] && [ "$fft_period" -le 1700 ] || fail "fft period $fft_period ms, expected 1500"
  [ "$samples" -ge 10 ] || fail "only $samples accelerometer samples in 7 s"
  ;;

*)
  echo "e2e.sh: unknown scenario $scenario" >&2
  exit 2
  ;;
esac
echo "PASS: $scenario"
