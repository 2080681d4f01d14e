# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The end-to-end scenarios' library: the app on the target's board, waits on
# what can be observed (the board's log, the app's stderr, a screenshot that
# passes a check) and named assertions. run.sh sources the target's file
# (lib/target-*.sh), then this, then one scenario file. A failed assertion
# prints the scenario file, its line and the assertion's name with what it
# saw, and ends the scenario.
#
# The app
#   app_start [NAME]              starts the app (stderr: NAME.err, default app.err), waits until it draws
#                                 (for as long as it runs: no time bound)
#   app_alive                     fails when the app has exited
#   app_stop_with SIGNAL          sends SIGNAL and waits; APP_STATUS: its exit status
#   app_freeze / app_thaw         SIGSTOP, returning once every thread has stopped / SIGCONT
#   app_err [NAME]                prints the path of the app's stderr file
#   stop_all                      ends the app, then the board (its log stays)
#   E2E_APP_COMMAND               the command app_start runs (an array; the app by default)
#   remove_at_exit PATH           PATH is removed when the scenario ends
# Waits (each fails after its timeout naming what it waited for and, for a
# screenshot, what the last one showed; every timeout is E2E_TIME_SCALE times
# the one given, see below)
#   wait_until SECONDS WHAT COMMAND...   until COMMAND succeeds
#   wait_stderr PATTERN [NAME]           until a line of the app's stderr matches PATTERN (grep -E)
#   wait_log PATTERN [COUNT]             until COUNT (1) lines of the board's log match PATTERN
#   wait_writes COUNT                    until the log holds COUNT writes
#   wait_captures COUNT                  until COUNT more captures follow this call
#   wait_page NAME TAB PAGE              until a screenshot NAME.png shows TAB selected and PAGE
#   show_page TAB                        clicks TAB, waits until its page shows (shot pageN.png)
#   show_held_pages                      each page of a HELD_BOARD board, checked from its pixels
#   wait_shot NAME WHAT CHECK [ARGS...]  until a screenshot NAME.png passes e2e-screencheck CHECK
#   wait_moved NAME BEFORE               until a screenshot NAME.png differs from BEFORE's plot
#   wait_still NAME                      until two screenshots a tick apart show the same plot
#   scaled_sleep SECONDS                 a stretch with nothing to wait on (the window clicked through
#                                        it by assert_responsive, say), times the scale
# Assertions
#   assert_responsive MS COMMAND...      the window answers every click within MS while COMMAND runs
#   assert_mode PATH "MODE UID GID [SIZE]"   stat's %a %u %g [%s] of PATH
#   assert_start_and_captures LOG MIN    LOG's writes: the start-up, then MIN captures or more, all taken
#   assert_written ATTRIBUTE BYTES       everything the app wrote to ATTRIBUTE, in order
#   assert_stderr_only PATTERN [NAME]    every line of the app's stderr matches PATTERN
#   assert_lines_about FILE COUNT [NAME] the app's stderr names FILE on COUNT lines
#   assert_count PATTERN N [WHAT]        N lines of the app's stderr match PATTERN (grep -E);
#                                        WHAT names them in the failure
#   assert_shot IMG CHECK [ARGS...]      IMG passes e2e-screencheck CHECK
#   assert_no_move IMG1 IMG2             the plot areas of the two are the same
#   fail MESSAGE                         the scenario fails with MESSAGE
#   skip REASON                          the scenario is skipped (exit 77)
# Helpers
#   writes [LOG]       every write the board saw, one a line: PATH "BYTES"
#   lines_about FILE [NAME]  how many lines of the app's stderr name FILE
#   refused [LOG]      the board's answers that were not "ok"
#   needs_answers      skips the scenario where the board cannot answer as the kernel does
#   shot NAME          saves the window as NAME.png in the work folder
#   board_file NAME    where this shell reaches the board's file IIO[NAME] (see target_layout)
#   STALL_BOUND_MS     the longest a click may wait for the window while the ADC fails
#   E2E_TIME_SCALE     what the waits' timeouts and STALL_BOUND_MS are multiplied by: 1, or
#                      more on a slow target (its file sets it: an emulated guest)
#   HELD_BOARD         board options: a held sample (-3, 4, 0) x 2000 and a tone in bin 20

# The longest the window may take to answer a click while the ADC fails or
# never delivers. A capture that waited for the ADC without a bound would
# never answer.
E2E_TIME_SCALE=${E2E_TIME_SCALE:-1}
# shellcheck disable=SC2034 # (read by the scenario files)
STALL_BOUND_MS=$((1000 * E2E_TIME_SCALE))

# A board holding the sample (-3, 4, 0) x 2000 raw units and a pure tone in
# bin 20, and its three pages, each picked by its tab and checked from its
# pixels.
# shellcheck disable=SC2034,SC2054 # (read by the scenario files; the commas are the options' own)
HELD_BOARD=(--accel-raw -6000,8000,0 --tone 20,1000)
show_held_pages() {
  show_page 0
  wait_shot page1 "all three series drawn" lines
  show_page 1
  wait_shot page2 "slices in the proportions 3/7, 4/7, none" pie -3 4 0
  show_page 2
  wait_shot page3 "a peak at bin 20 over a floor" peak 20
}

# Where the failing call stands in the scenario file, and what it called.
harness_where() {
  local i
  for ((i = 1; i < ${#BASH_SOURCE[@]}; i++)); do
    if [ "${BASH_SOURCE[i]}" = "$E2E_SCENARIO" ]; then
      local called=${FUNCNAME[i - 1]}
      [ "$called" = harness_on_err ] || [ "$called" = fail ] && called=
      echo "${E2E_SCENARIO#"$E2E_REPO/"}:${BASH_LINENO[i - 1]}${called:+: $called}"
      return
    fi
  done
  echo "${E2E_SCENARIO#"$E2E_REPO/"}"
}

# The FAIL line goes to the scenario's own output (HARNESS_OUT, the
# descriptor run.sh keeps of it) even from a command substitution, as in
# "$(board_file NAME)", which would otherwise take it for its value. There
# only the substitution's shell ends: the mark (E2E_WORK/failed) fails the
# scenario at its end all the same.
fail() {
  echo "FAIL: $(harness_where): $*" >&"${HARNESS_OUT:-1}"
  [ -z "${E2E_WORK:-}" ] || : >"$E2E_WORK/failed"
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit 77
}

# A command of the scenario itself that failed (set -e).
harness_on_err() {
  local status=$? command=$1
  echo "FAIL: $(harness_where): \`$command\` failed (status $status)"
}

check() { "$E2E_CHECKS/e2e-screencheck" "$@"; }

shot() { session_shot "$E2E_WORK/$1.png"; }

board_file() {
  [ -n "${IIO[$1]:-}" ] || fail "the board's layout has no $1"
  board_path "${IIO[$1]}"
}

needs_answers() {
  board_gives_answers && return 0
  skip "$E2E_NAME needs the board's kernel answers: $(grep -m1 '^iio-simboard: ' "$(board_log)" || echo "plain files")"
}

# --- Waits -----------------------------------------------------------------

# Every wait: until COMMAND succeeds, for SECONDS (times the scale), trying
# again every PAUSE. A command may tell what it saw last in HARNESS_SEEN
# (the last screenshot), which the failure then names.
harness_wait() {
  local seconds=$(($1 * E2E_TIME_SCALE)) pause=$2 what=$3 deadline
  shift 3
  deadline=$((SECONDS + seconds))
  HARNESS_SEEN=
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "waited $seconds s for $what${HARNESS_SEEN:+; $HARNESS_SEEN}"
    sleep "$pause"
  done
}

wait_until() {
  local seconds=$1 what=$2
  shift 2
  harness_wait "$seconds" 0.1 "$what" "$@"
}

# On a slow target a click's answer takes seconds: a stretch for clicks to
# be answered in is as much longer as the waits are.
scaled_sleep() { sleep "$(awk -v s="$1" -v k="$E2E_TIME_SCALE" 'BEGIN { print s * k }')"; }

app_err() { echo "$E2E_WORK/${1:-app}.err"; }

wait_stderr() {
  wait_until 30 "a line \"$1\" on the app's stderr" grep -q -E -- "$1" "$(app_err "${2:-}")"
}

harness_log_count() { [ "$(grep -c -E -- "$1" "$(board_log)")" -ge "$2" ]; }
wait_log() {
  wait_until 30 "${2:-1} lines \"$1\" in the board's log" harness_log_count "$1" "${2:-1}"
}

wait_writes() { wait_log '^write ' "$1"; }

# A capture starts with the buffer's disable: COUNT of those after now.
harness_captures() { grep -c -F -x -- "write ${CAPTURE_SEQUENCE[0]}" "$(board_log)" || true; }
harness_captures_reach() { [ "$(harness_captures)" -ge "$1" ]; }
wait_captures() {
  local seen
  seen=$(harness_captures)
  wait_until 30 "$1 captures more (\"${CAPTURE_SEQUENCE[0]}\")" harness_captures_reach $((seen + $1))
}

# The page is taken as shown once a second screenshot, a moment after the
# first, agrees with it above the plot (title, legend): a page still sliding
# in after a swipe or a tap (Qt Quick Controls' snap) has moved them.
harness_page_is() {
  local name=$1 tab=$2 page=$3 seen_tab seen_page
  if ! shot "$name-before" 2>/dev/null; then
    HARNESS_SEEN="no screenshot could be taken"
    return 1
  fi
  seen_tab=$(check tab "$E2E_WORK/$name-before.png") || true
  seen_page=$(check page "$E2E_WORK/$name-before.png") || true
  HARNESS_SEEN="the last screenshot: tab '$seen_tab', page '$seen_page'"
  [ "$seen_tab" = "$tab" ] && [ "$seen_page" = "$page" ] || return 1
  shot "$name" 2>/dev/null || return 1
  check settled "$E2E_WORK/$name-before.png" "$E2E_WORK/$name.png" >/dev/null &&
    [ "$(check tab "$E2E_WORK/$name.png")" = "$tab" ] && [ "$(check page "$E2E_WORK/$name.png")" = "$page" ]
}

wait_page() {
  local name=$1 tab=$2 page=$3
  harness_wait 15 0.1 "$name: tab $tab selected and page $page shown" harness_page_is "$name" "$tab" "$page"
  echo "$name: tab $tab selected, page $page shown"
}

show_page() {
  session_click_tab "$1"
  wait_page "page$(($1 + 1))" "$1" $(($1 + 1))
}

harness_shot_passes() {
  local name=$1; shift
  local check=$1; shift
  HARNESS_CHECK=
  if ! shot "$name" 2>/dev/null; then
    HARNESS_SEEN="no screenshot could be taken"
    return 1
  fi
  HARNESS_CHECK=$(check "$check" "$E2E_WORK/$name.png" "$@" 2>&1) && return 0
  HARNESS_SEEN="the last screenshot: $HARNESS_CHECK"
  return 1
}

wait_shot() {
  local name=$1 what=$2
  shift 2
  harness_wait 20 0.2 "$name: $what" harness_shot_passes "$name" "$@"
  echo "$name: $what: $HARNESS_CHECK"
}

wait_moved() {
  wait_shot "$1" "the plot to differ from $2.png" moved "$E2E_WORK/$2.png"
}

# The chart draws a tick's sample some frames after the tick: two
# screenshots one tick (500 ms) apart that agree show it has caught up.
harness_still() {
  shot "$1-a" 2>/dev/null || return 1
  # The accelerometer's period: a changing plot changes within it.
  sleep 0.6
  shot "$1" 2>/dev/null || return 1
  ! check moved "$E2E_WORK/$1-a.png" "$E2E_WORK/$1.png" >/dev/null
}
wait_still() { wait_until 20 "the plot to stand still" harness_still "$1"; }

# --- The app ---------------------------------------------------------------

app_start() {
  local name=${1:-app} err
  err=$(app_err "$name")
  board_run_app "$err" "${E2E_APP_COMMAND[@]}"
  # How long a start takes is the machine's business (a loaded one, an
  # emulated guest with the app under strace: minutes): the wait is for the
  # window itself, for as long as the app runs, and ends when it does. A
  # start that hangs meets the scenario's own time limit; what it waited
  # for is said every 30 s.
  HARNESS_START=$SECONDS HARNESS_TOLD=0
  until session_window 2>/dev/null; do
    harness_starting "$err" "its window"
  done
  # A window is mapped before its first frame is drawn, the more so on a
  # loaded machine: wait until its tab bar shows a selected tab.
  until harness_drawn; do
    harness_starting "$err" "its tab bar drawn"
    sleep 0.1
  done
}

# One turn of a wait for the starting app: it still runs, and a long wait
# says what it is for.
harness_starting() {
  kill -0 "$SESSION_APP_PID" 2>/dev/null || harness_no_window "$1"
  local waited=$((SECONDS - HARNESS_START))
  if [ "$waited" -ge $((HARNESS_TOLD + 30)) ]; then
    HARNESS_TOLD=$waited
    echo "app_start: $waited s, the app still starting: waiting for $2"
  fi
}

# No window: the app ended at start-up (its status and stderr say why; one
# that could not reach the display is told with whether the display answers
# now), or it runs without one. Either fails the scenario: the display is
# up and answering before any scenario starts (scripts/with-xvfb).
harness_no_window() {
  local err=$1 status=0 display=
  if kill -0 "$SESSION_APP_PID" 2>/dev/null; then
    fail "the app runs but showed no window; its stderr: $(cat "$err")"
  fi
  wait "$SESSION_APP_PID" 2>/dev/null || status=$?
  SESSION_APP_PID=
  if grep -q 'could not connect to display' "$err"; then
    display=" (the display $DISPLAY $(xdpyinfo >/dev/null 2>&1 && echo "answers xdpyinfo" || echo "does not answer"))"
  fi
  fail "the app ended at start-up with status $status$display; its stderr: $(cat "$err")"
}
harness_drawn() {
  shot first-frame 2>/dev/null && check tab "$E2E_WORK/first-frame.png" >/dev/null 2>&1
}

HARNESS_REMOVE=()
remove_at_exit() { HARNESS_REMOVE+=("$1"); }

app_alive() {
  kill -0 "$SESSION_APP_PID" 2>/dev/null || fail "the app has exited: $(cat "$(app_err)")"
}

# The app held still: once every thread of it has stopped, what it wrote
# has reached the board (a write in progress ends before its thread stops),
# and nothing more comes until app_thaw. A traced app's threads stop in the
# tracer's stop ("t"), an untraced one's in "T".
app_freeze() {
  kill -STOP "$SESSION_APP_PID"
  until harness_all_stopped; do
    app_alive
    sleep 0.02
  done
}
app_thaw() { kill -CONT "$SESSION_APP_PID"; }
harness_all_stopped() {
  local stat state
  for stat in /proc/"$SESSION_APP_PID"/task/*/stat; do
    state=$(sed 's/^.*) //; s/ .*//' "$stat" 2>/dev/null) || return 1
    case $state in T | t) ;; *) return 1 ;; esac
  done
}

# A traced app (the kernel target's strace writes the board's log from
# aside) is followed by its tracer, which ends once it has written the last
# of it: a stop waits for the tracer too, so the log is whole when it returns.
harness_tracer() { awk '$1 == "TracerPid:" { print $2 }' "/proc/$SESSION_APP_PID/status" 2>/dev/null || true; }
harness_gone() { [ -z "$1" ] || [ "$1" = 0 ] || [ ! -e "/proc/$1" ]; }

# shellcheck disable=SC2034 # (APP_STATUS: read by the scenario files)
app_stop_with() {
  local tracer
  tracer=$(harness_tracer)
  APP_STATUS=0
  kill -"$1" "$SESSION_APP_PID"
  wait "$SESSION_APP_PID" 2>/dev/null || APP_STATUS=$?
  SESSION_APP_PID=
  wait_until 30 "the app's tracer ($tracer) to end" harness_gone "$tracer"
}

# --- Assertions ------------------------------------------------------------

HARNESS_STALL_PROBE=
harness_probe_stop() {
  [ -n "$HARNESS_STALL_PROBE" ] || return 0
  kill -TERM "$HARNESS_STALL_PROBE" 2>/dev/null || true
  wait "$HARNESS_STALL_PROBE" 2>/dev/null || true
  HARNESS_STALL_PROBE=
}

# The stall probe clicks two tabs in turn and times each until the screen
# shows it selected, from before COMMAND starts until it has ended (SIGTERM
# ends it; its own limit, 100 s, is beyond any scenario's).
assert_responsive() {
  local bound=$1 x y w h status=0 longest
  shift
  read -r x y w h < <(session_geometry)
  "$E2E_CHECKS/e2e-stallprobe" "$x" "$y" "$w" "$h" 100 >"$E2E_WORK/probe.out" &
  HARNESS_STALL_PROBE=$!
  "$@"
  kill -TERM "$HARNESS_STALL_PROBE" 2>/dev/null || true
  wait "$HARNESS_STALL_PROBE" || status=$?
  HARNESS_STALL_PROBE=
  [ "$status" = 0 ] || fail "the stall probe failed (status $status): $(cat "$E2E_WORK/probe.out")"
  echo "click responses while $*: $(cat "$E2E_WORK/probe.out") (bound $bound ms)"
  longest=$(sed -n 's/.*longest \([0-9]*\) ms.*/\1/p' "$E2E_WORK/probe.out")
  if [ -z "$longest" ] || [ "$longest" -ge "$bound" ]; then
    fail "the window took ${longest:-?} ms to answer a click while $*, more than $bound ms"
  fi
}

assert_mode() {
  local path=$1 want=$2 format='%a %u %g' got
  [ "$(wc -w <<<"$want")" = 4 ] && format='%a %u %g %s'
  got=$(stat -c "$format" "$path") || fail "$path: cannot stat"
  [ "$got" = "$want" ] || fail "$path: mode, owner, group${format:9:3} $got, expected $want"
}

writes() { grep '^write ' "${1:-$(board_log)}" | cut -d' ' -f2- || true; }
refused() { grep '^answer ' "${1:-$(board_log)}" | grep -v ': ok [0-9]* bytes' || true; }

assert_start_and_captures() {
  local log=$1 min=$2 i got bad
  mapfile -t got < <(writes "$log")
  echo "writes seen (${#got[@]}):"
  printf '  %s\n' "${got[@]}"
  [ "${#got[@]}" -ge $((${#START_SEQUENCE[@]} + ${#CAPTURE_SEQUENCE[@]} * min)) ] ||
    fail "expected the ${#START_SEQUENCE[@]} start-up writes and $min captures, got ${#got[@]} writes"
  for i in "${!START_SEQUENCE[@]}"; do
    [ "${got[i]}" = "${START_SEQUENCE[i]}" ] || fail "write $((i + 1)): expected ${START_SEQUENCE[i]}, got ${got[i]}"
  done
  for ((i = ${#START_SEQUENCE[@]}; i < ${#got[@]}; i++)); do
    local want=${CAPTURE_SEQUENCE[(i - ${#START_SEQUENCE[@]}) % ${#CAPTURE_SEQUENCE[@]}]}
    [ "${got[i]}" = "$want" ] || fail "write $((i + 1)): expected $want (a capture), got ${got[i]}"
  done
  bad=$(refused "$log")
  [ -z "$bad" ] || fail "the board refused writes: $bad"
}

assert_written() {
  local got
  got=$(grep -F "write $1 " "$(board_log)" | sed 's/^write [^ ]* "\(.*\)"$/\1/' | tr -d '\n' || true)
  echo "$1: \"$got\""
  [ "$got" = "$2" ] || fail "$1: expected \"$2\", got \"$got\""
}

assert_stderr_only() {
  local others
  others=$(grep -v -E -- "$1" "$(app_err "${2:-}")" || true)
  [ -z "$others" ] || fail "the app's stderr holds more than \"$1\": $others"
}

lines_about() { grep -c -F -- "$1: " "$(app_err "${2:-}")" || true; }

assert_lines_about() {
  local n
  n=$(lines_about "$1" "${3:-}")
  [ "$n" = "$2" ] || fail "$1: $n lines on the app's stderr, expected $2"
}

assert_count() {
  local pattern=$1 want=$2 what=${3:-lines \"$1\"} got
  got=$(grep -c -E -- "$pattern" "$(app_err)" || true)
  [ "$got" = "$want" ] || fail "expected $want $what on the app's stderr, got $got"
}

assert_shot() {
  local img=$1 what
  shift
  what=$(check "$1" "$E2E_WORK/$img.png" "${@:2}" 2>&1) || fail "$img: $1 ${*:2}: $what"
  echo "$img: $1 ${*:2}: $what"
}

assert_no_move() {
  local what
  if what=$(check moved "$E2E_WORK/$1.png" "$E2E_WORK/$2.png"); then
    fail "the plot changed from $1.png to $2.png: $what"
  fi
  echo "$1 -> $2: $what"
}

# Ends the app, then the board (its log stays).
stop_all() {
  local tracer
  tracer=$(harness_tracer)
  session_stop_app
  wait_until 30 "the app's tracer ($tracer) to end" harness_gone "$tracer"
  board_stop || fail "the board did not stop cleanly"
}
