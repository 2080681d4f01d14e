# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The app on Qt's vnc platform: the framebuffer platforms' screen code (the
# one linuxfb draws with) serving its screen over VNC, read back and clicked
# with e2e-vncclient instead of X. Source it from a scenario, then call
# vnc_platform before app_start; the session's window functions (session.sh)
# are replaced by their VNC counterparts, so the harness's waits, shots and
# tab clicks go through VNC.
#
#   vnc_platform OPTIONS [VAR=VALUE...]
#                                 the app on the vnc platform, 1280x720, at a free port
#                                 (VNC_PORT), with the platform's OPTIONS (e.g.
#                                 mmsize=154x86, or none: "") and VAR=VALUE in its environment
#   vnc_free_port                 prints a port of this host that nothing listens on

VNC_PORT=

# ctest runs the scenarios side by side: each takes a port of its own, picked
# at random and free when looked at. Two picking the same one in the same
# moment would leave one app without its server, which says so on stderr.
vnc_free_port() {
  local port _
  for _ in $(seq 100); do
    port=$((20000 + RANDOM % 30000))
    # A connection refused: nothing listens there.
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  fail "no free port found for the VNC server"
}

# No X display in the app's environment: the vnc platform is all it has.
vnc_platform() {
  local options=${1:+:$1}
  shift
  VNC_PORT=$(vnc_free_port)
  # Without X the runtime folder is no display's: the app's own, as the
  # board's session gives it.
  runtime_dir "$E2E_WORK/runtime"
  # shellcheck disable=SC2034 # (app_start runs it)
  E2E_APP_COMMAND=(env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY
    "QT_QPA_PLATFORM=vnc:size=1280x720:port=$VNC_PORT$options" "$@" "$E2E_APP")
}

vnc() { "$E2E_CHECKS/e2e-vncclient" "$@"; }

# The window is the server's screen: up once the server answers.
session_window() {
  local _
  SESSION_WINDOW=
  for _ in $(seq 300); do
    if vnc size "$VNC_PORT" >/dev/null 2>&1; then
      # shellcheck disable=SC2034 # (session.sh's: set once the window is up)
      SESSION_WINDOW=vnc:$VNC_PORT
      return 0
    fi
    kill -0 "$SESSION_APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  session_fail "no VNC server answered on port $VNC_PORT"
}

session_geometry() {
  local size
  size=$(vnc size "$VNC_PORT") || return 1
  echo "0 0 $size"
}

session_shot() { vnc shot "$VNC_PORT" "$1"; }

session_click_tab() {
  local x y w h
  read -r x y w h < <(session_geometry)
  vnc click "$VNC_PORT" $((x + w * (2 * $1 + 1) / (2 * TAB_COUNT))) $((y + h - TAB_CLICK_ROW))
}

session_drag() { fail "no drag through VNC here: tabs only"; }
