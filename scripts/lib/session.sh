# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Shell helpers shared by scripts/demo and the end-to-end tests: a simulated
# board, the dashboard on it (or on the real devices), its window on the X
# display, the tab bar driven with real input events, and screenshots.
# Source it; it keeps its state in SESSION_* variables.
#
#   session_board ROOT [iio-simboard options]   shows and animates a board at ROOT
#   session_control COMMAND...                  a fault on command (FUSE board only)
#   session_app real|ROOT APP [ERRFILE [ARGS...]]
#                                               starts the dashboard (stderr: ERRFILE or the caller's)
#   session_window                              waits for its window
#   session_click_tab INDEX                     clicks tab 0, 1 or 2
#   session_drag DX                             drags across the page by DX px
#   session_shot FILE                           saves the window as PNG
#   session_stop                                ends the app, then the board (session_stop_app,
#                                               session_stop_board); fails naming what it could not undo
#   session_mounted DIR                         true while DIR is a mount point, answering or dead
#   session_unmount DIR                         detaches the mount at DIR (a normal user's FUSE mount too)
#   session_unmount_below DIR                   detaches every mount at or below DIR (one a killed run
#                                               left behind), deepest first

SESSION_BOARD_PID=
SESSION_BOARD_ROOT=
SESSION_BOARD_FRONT=
SESSION_APP_PID=
SESSION_WINDOW=
SESSION_TOOLS=${SESSION_TOOLS:-build/tools}
SESSION_SCRIPTS=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/lib/tabbar.sh
source "$SESSION_SCRIPTS/lib/tabbar.sh"

session_fail() { echo "session: $*" >&2; return 1; }

# The board runs until session_stop; its log (ROOT.log) holds every write
# the app makes. SESSION_BOARD_FRONT tells how it is shown: "fuse" (answers as
# the kernel) or "files" (plain files where FUSE cannot be mounted).
session_board() {
  local root=$1; shift
  mkdir -p "$root"
  "$SESSION_TOOLS/iio-simboard" "$root" "$@" >"$root.log" 2>&1 &
  SESSION_BOARD_PID=$!
  SESSION_BOARD_ROOT=$root
  # Until it says it is ready, or has ended: a loaded machine may take long
  # to mount it, and a board that cannot come up exits saying why.
  while ! grep -q '^ready ' "$root.log" 2>/dev/null; do
    if ! kill -0 "$SESSION_BOARD_PID" 2>/dev/null; then
      grep -q '^ready ' "$root.log" 2>/dev/null && break
      cat "$root.log" >&2
      wait "$SESSION_BOARD_PID" 2>/dev/null
      session_fail "the simulated board did not come up (status $?)"
      return 1
    fi
    sleep 0.05
  done
  SESSION_BOARD_FRONT=$(sed -n 's/^ready .* \([a-z]*\)$/\1/p' "$root.log")
}

session_control() {
  [ "$SESSION_BOARD_FRONT" = fuse ] || session_fail "faults on command need the FUSE board"
  printf '%s\n' "$*" >"$SESSION_BOARD_ROOT/control" || session_fail "the board refused \"$*\""
}

# The app's stderr goes to FILE, or without one to the caller's own stderr:
# the descriptor itself, inherited. Reopening it by name (/dev/stderr) would
# truncate a log the caller appends to and fails on a socket.
session_app() {
  local where=$1 app=$2 err=${3:-}
  local cmd=("$app" "${@:4}")
  [ "$where" = real ] || cmd=("$SESSION_SCRIPTS/with-simboard" "$where" "${cmd[@]}")
  if [ -n "$err" ] && [ "$err" != /dev/stderr ]; then
    "${cmd[@]}" 2>"$err" &
  else
    "${cmd[@]}" &
  fi
  SESSION_APP_PID=$!
}

# The dashboard's top-level window: the visible one of its class.
session_window() {
  local _
  SESSION_WINDOW=
  for _ in $(seq 300); do
    SESSION_WINDOW=$(xdotool search --onlyvisible --classname iio-dashboard 2>/dev/null | head -n1) || true
    [ -n "$SESSION_WINDOW" ] && return 0
    kill -0 "$SESSION_APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  session_fail "no dashboard window appeared"
}

# Geometry of the window as X Y WIDTH HEIGHT.
session_geometry() {
  # shellcheck disable=SC2034 # (xdotool sets all six; four are used)
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$SESSION_WINDOW")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# The tab bar is the window's footer: equal tabs along the bottom edge.
session_click_tab() {
  local x y w h
  read -r x y w h < <(session_geometry)
  xdotool mousemove $((x + w * (2 * $1 + 1) / (2 * TAB_COUNT))) $((y + h - TAB_CLICK_ROW)) click 1
}

# A horizontal drag across the middle of the page, in small steps as a finger
# would move (negative DX: to the left).
session_drag() {
  local dx=$1 x y w h i steps=20
  read -r x y w h < <(session_geometry)
  local x0=$((x + w / 2 - dx / 2)) y0=$((y + h / 2))
  xdotool mousemove "$x0" "$y0" mousedown 1
  for i in $(seq $steps); do
    xdotool mousemove $((x0 + dx * i / steps)) "$y0"
    sleep 0.02
  done
  xdotool mouseup 1
}

session_shot() {
  local x y w h
  read -r x y w h < <(session_geometry)
  "$SESSION_TOOLS/iio-screenshot" "$1" "$x" "$y" "$w" "$h"
}

session_stop() {
  local status=0
  session_stop_app || status=1
  session_stop_board || status=1
  return "$status"
}

session_stop_app() {
  if [ -n "$SESSION_APP_PID" ]; then
    kill "$SESSION_APP_PID" 2>/dev/null || true
    wait "$SESSION_APP_PID" 2>/dev/null || true
    SESSION_APP_PID=
  fi
}

# The board goes last: the app's configuration writes need it. A FUSE board
# unmounts itself as it ends (fusermount3 does it after a crash); where that
# failed the mount is left dead (every access: "Transport endpoint is not
# connected"), which mountpoint(1) does not take for a mount point, so the
# mount table says. A leftover mount is detached lazily.
session_stop_board() {
  [ -n "$SESSION_BOARD_PID" ] || return 0
  kill "$SESSION_BOARD_PID" 2>/dev/null || true
  wait "$SESSION_BOARD_PID" 2>/dev/null || true
  SESSION_BOARD_PID=
  local _
  for _ in $(seq 40); do
    session_mounted "$SESSION_BOARD_ROOT" || return 0
    sleep 0.05
  done
  session_unmount "$SESSION_BOARD_ROOT"
}

# A run that was killed (a test's timeout) leaves its board's mount, dead:
# it is detached before the run's folder is used again.
session_unmount_below() {
  local top point status=0
  top=$(cd "$1" 2>/dev/null && pwd -P) || return 0
  while read -r point; do
    session_unmount "$point" || status=1
  done < <(session_mounts_below "$top" | sort -r)
  return "$status"
}

# Mount points at or below the folder TOP (a physical path), unescaped.
session_mounts_below() {
  SESSION_MOUNT_TOP=$1 awk '
    function unescape(s,   out, i, c) {
      out = ""
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "\\" && substr(s, i + 1, 3) ~ /^[0-7][0-7][0-7]$/) {
          out = out sprintf("%c", (substr(s, i + 1, 1) * 64) + (substr(s, i + 2, 1) * 8) + substr(s, i + 3, 1))
          i += 3
        } else out = out c
      }
      return out
    }
    { point = unescape($5); top = ENVIRON["SESSION_MOUNT_TOP"] }
    point == top || index(point, top "/") == 1 { print point }
  ' /proc/self/mountinfo
}

# The mount table of this namespace, not stat(2): a dead FUSE mount fails
# every stat. Field 5 of mountinfo is the mount point, with space, tab,
# newline and backslash in octal escapes.
session_mounted() {
  local dir parent
  parent=$(cd "$(dirname "$1")" 2>/dev/null && pwd -P) || return 1
  dir=$parent/$(basename "$1")
  dir=${dir//\\/\\134}
  dir=${dir// /\\040}
  dir=${dir//$'\t'/\\011}
  dir=${dir//$'\n'/\\012}
  # (Through the environment: awk -v would undo the escapes.)
  SESSION_MOUNT_POINT=$dir awk '$5 == ENVIRON["SESSION_MOUNT_POINT"] { found = 1 } END { exit !found }' \
    /proc/self/mountinfo
}

# A normal user's FUSE mount: fusermount3 checks the owner in /etc/mtab and
# refuses where there is none (a fresh debootstrap root); umount(8) finds the
# owner (user_id=) in the kernel's table and unmounts it as well.
session_unmount() {
  local dir=$1 why=
  if [ "$(id -u)" -ne 0 ]; then
    why=$(fusermount3 -u -z "$dir" 2>&1) && ! session_mounted "$dir" && return 0
  fi
  why="${why:+$why; }$(umount -l "$dir" 2>&1)" && ! session_mounted "$dir" && return 0
  session_fail "cleanup: the board's mount $dir stays: ${why:-umount failed}"
}
