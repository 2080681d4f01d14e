# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Shell helpers shared by the scripts, .ci/run and the end-to-end tests: one
# place for the step reports and their times, the run-time and cache
# folders, the private Xvfb display and the skipped-tests line. Source it
# (bash). Whether a private mount namespace can be made, and how, is
# scripts/with-simboard's to say (with-simboard --check).
#
#   step MESSAGE...             prints "NAME: MESSAGE" (NAME: STEP_NAME, by default the script's name)
#   timed COMMAND [ARGS...]     runs a command (or a function), then prints "NAME: COMMAND took N s"
#   took LABEL START            prints "NAME: LABEL took N s", N counted from START (a $SECONDS)
#   user_namespace_dirs         XDG cache/config/data folders from HOME when unset, for a program
#                               that runs as uid 0 in a user namespace (see below)
#   runtime_dir DIR             XDG_RUNTIME_DIR := DIR (made 0700) when it is not set
#   private_cache DIR           XDG_CACHE_HOME := DIR (Mesa's and Qt's caches)
#   xvfb_start DIR              starts Xvfb on a free display (its log in DIR), exports DISPLAY
#   xvfb_stop                   ends that Xvfb
#   run_ctest BUILD [ARGS...]   ctest --test-dir BUILD ARGS, then the line skip_report prints; fails
#                               on a failed test, and on a skipped one when IIO_TESTS_NO_SKIP=1
#   skip_report JUNIT           one line on how many tests CTest skipped and why; returns 1 if any
#   build_dir NAME              the build folder: BUILD_DIR if set, else NAME (build, build-armhf) for
#                               Qt 5 and NAME-qt6 for QT_MAJOR_VERSION=6
#   os_release FIELD            a field of /etc/os-release (VERSION_CODENAME: bookworm, trixie)
#   sudo_give_back DIR...       in a root run that sudo started from a user's tree (the current
#                               folder, owned by SUDO_UID): gives what is in DIR back to that user

STEP_NAME=${STEP_NAME:-$(basename "$0")}

build_dir() {
  local name=$1 qt=${QT_MAJOR_VERSION:-5}
  if [ -n "${BUILD_DIR:-}" ]; then echo "$BUILD_DIR"
  elif [ "$qt" = 5 ]; then echo "$name"
  else echo "$name-qt$qt"
  fi
}

os_release() {
  sed -n "s/^$1=//p" /etc/os-release | tr -d '"'
}

step() { echo "$STEP_NAME: $*"; }

# `sudo scripts/test ...` in a user's tree makes root's files in its build
# folder (CTest's logs, the tests' work folders and caches, screenshots, a
# new build's objects), which the user's next plain run could neither remove
# nor overwrite. At the end of such a run they become the user's, as if the
# user had made them; the run's own mounts are gone by then, and a dead one
# is not entered (-xdev).
sudo_give_back() {
  local dir
  [ "$(id -u)" = 0 ] && [ -n "${SUDO_UID:-}" ] && [ "$SUDO_UID" != 0 ] || return 0
  [ "$(stat -c %u .)" = "$SUDO_UID" ] || return 0
  for dir in "$@"; do
    [ -e "$dir" ] || continue
    find "$dir" -xdev ! -user "$SUDO_UID" -exec chown -h "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" {} + ||
      step "could not give everything in $dir back to uid $SUDO_UID"
  done
}

took() { step "$1 took $(( SECONDS - $2 )) s"; }

timed() {
  local start=$SECONDS
  "$@"
  took "$*" "$start"
}

# A program in a user namespace of its own, mapped to uid 0 there, finds
# root's passwd entry for that uid; tools that look their home up by uid
# rather than in HOME (Mesa's shader cache) would then try /root. This points
# the XDG folders at the caller's own when they are unset.
user_namespace_dirs() {
  [ -n "${HOME:-}" ] || return 0
  export XDG_CACHE_HOME=${XDG_CACHE_HOME:-$HOME/.cache}
  export XDG_CONFIG_HOME=${XDG_CONFIG_HOME:-$HOME/.config}
  export XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}
}

runtime_dir() {
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    # shellcheck disable=SC2174 # the parents are the caller's; the folder itself is 0700
    mkdir -p -m 0700 "$1"
    export XDG_RUNTIME_DIR=$1
  fi
}

# Mesa keeps its shader cache in XDG_CACHE_HOME/mesa_shader_cache, Qt its
# compiled QML and shaders in XDG_CACHE_HOME too. (HOME and XDG_CONFIG_HOME
# stay: pointed at a fresh folder, they make fontconfig keep an allocation
# that the sanitizer build's leak check reports in every Qt tool.)
private_cache() {
  mkdir -p "$1"
  export XDG_CACHE_HOME=$1
}

# The server picks a free display itself (-displayfd), so that parallel runs
# never collide; 1280x800 at 24 bit holds the 1280x720 window.
XVFB_PID=
xvfb_start() {
  local dir=$1
  # -noreset: by default the server resets when its last client leaves (here
  # the readiness check below), and a client that connects meanwhile can be
  # turned away. The server writes its display number once it takes
  # connections: that is waited for, as long as the server runs.
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
  XVFB_PID=$!
  until [ -s "$dir/display" ]; do
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then
      [ -s "$dir/display" ] && break
      echo "$STEP_NAME: Xvfb did not start" >&2
      cat "$dir/xvfb.log" >&2
      XVFB_PID=
      return 1
    fi
    sleep 0.05
  done
  DISPLAY=":$(cat "$dir/display")"
  export DISPLAY
  # (Where xdpyinfo is missing, as in a fresh root, the server is taken as
  # it is.)
  command -v xdpyinfo >/dev/null || return 0
  until xdpyinfo >/dev/null 2>&1; do
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then
      echo "$STEP_NAME: Xvfb on $DISPLAY ended before it took a connection" >&2
      cat "$dir/xvfb.log" >&2
      XVFB_PID=
      return 1
    fi
    sleep 0.1
  done
}

xvfb_stop() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  fi
  return 0
}

run_ctest() {
  local build=$1; shift
  local junit status=0
  junit=$(realpath -m "$build/Testing/junit.xml")
  rm -f "$junit"
  # No test is tried twice: a test that fails once is a fault to find.
  ctest --test-dir "$build" --output-junit "$junit" "$@" || status=$?
  if ! skip_report "$junit" && [ "${IIO_TESTS_NO_SKIP:-0}" = 1 ] && [ "$status" = 0 ]; then
    step "IIO_TESTS_NO_SKIP=1: a skipped test fails the run"
    status=1
  fi
  return "$status"
}

# Reads CTest's JUnit report (ctest --output-junit). A skipped test exited
# with its SKIP_RETURN_CODE and says why in a "SKIP: ..." line; CTest counts it
# as passed in its summary and shows the reason only with -V.
skip_report() {
  local junit=$1 lines
  if [ ! -s "$junit" ]; then
    step "no CTest report in $junit"
    return 1
  fi
  # One "name<TAB>reason" line per test that did not run.
  lines=$(awk '
    function unescape(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
      gsub(/&amp;/, "\\&", s); return s
    }
    /<testcase / {
      skipped = ($0 ~ /status="notrun"/); reason = ""
      name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name); name = unescape(name)
      next
    }
    skipped && /<skipped message="/ && reason == "" {
      reason = $0; sub(/.*<skipped message="/, "", reason); sub(/".*/, "", reason); reason = unescape(reason)
    }
    skipped && /SKIP: / { r = $0; sub(/.*SKIP: /, "", r); reason = unescape(r) }
    skipped && /<\/testcase>/ { print name "\t" reason; skipped = 0 }
  ' "$junit")
  if [ -z "$lines" ]; then
    step "no test skipped"
    return 0
  fi
  local count total summary
  count=$(wc -l <<<"$lines")
  total=$(grep -c '<testcase ' "$junit")
  # Tests grouped by reason: "a, b (reason); c (other reason)".
  summary=$(awk -F '\t' '
    { if ($2 in names) names[$2] = names[$2] ", " $1; else { order[++n] = $2; names[$2] = $1 } }
    END { for (i = 1; i <= n; ++i) printf "%s%s (%s)", (i > 1 ? "; " : ""), names[order[i]], order[i] }
  ' <<<"$lines")
  step "$count of $total tests SKIPPED (did not run, not passed): $summary"
  return 1
}
