#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one end-to-end scenario: the built dashboard, unchanged, on the
# target's board (lib/target-simboard.sh: the simulated board shown at the
# kernel's IIO paths), on the X display this runs on (CTest starts it under
# scripts/with-xvfb).
#
#   run.sh SCENARIO_FILE APP TOOLS_DIR CHECK_DIR WORK_DIR
#
# The scenario file is sourced with the library (lib/harness.sh) loaded and
# the board's paths set (target_layout). Screenshots, the board's log and
# the app's stderr are left in WORK_DIR. Exits 0 with "PASS: NAME", 1 with
# "FAIL: FILE:LINE: ..." naming the failed assertion, 77 with "SKIP: ..."
# where the target cannot run (no private mount namespace, or plain files
# for a scenario that needs the kernel's answers). E2E_TARGET picks another
# target file, lib/target-E2E_TARGET.sh.
set -eEuo pipefail
# The scenario's output, for its FAIL line from anywhere (lib/harness.sh).
exec {HARNESS_OUT}>&1
E2E_SCENARIO=$(realpath "$1") E2E_APP=$2 E2E_TOOLS=$3 E2E_CHECKS=$4 E2E_WORK=$5
E2E_NAME=$(basename "$E2E_SCENARIO" .sh)
E2E_REPO=$(cd "$(dirname "$(realpath "$0")")/../.." && pwd)
# The command that starts the app; a scenario may wrap it (the kiosk user).
E2E_APP_COMMAND=("$E2E_APP")
SESSION_TOOLS=$E2E_TOOLS
# shellcheck source=scripts/lib/common.sh
source "$E2E_REPO/scripts/lib/common.sh"
# shellcheck source=scripts/lib/session.sh
source "$E2E_REPO/scripts/lib/session.sh"
# The target first: it sets the time scale (E2E_TIME_SCALE) the library reads.
# shellcheck source=tests/e2e/lib/target-simboard.sh
source "$E2E_REPO/tests/e2e/lib/target-${E2E_TARGET:-simboard}.sh"
# shellcheck source=tests/e2e/lib/harness.sh
source "$E2E_REPO/tests/e2e/lib/harness.sh"

# A run killed by its timeout could not end its board: its mount is
# detached before the folder goes.
session_unmount_below "$E2E_WORK" || fail "the last run's board stays mounted"
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
target_layout
if ! why=$(target_check); then skip "$why"; fi

# The app's caches (compiled QML, Mesa's and Qt's shaders) are those of the
# end-to-end tests of this build, one folder per user: in a user namespace the
# app runs as uid 0, whose home by /etc/passwd (/root, where Mesa would put its
# cache) is not the caller's. Its stderr then holds only what it says itself.
# The caches are kept across runs: with cold ones every start compiles its
# shaders anew, slowly on a busy machine.
private_cache "${E2E_WORK%/*}/cache-$(id -u)"

# Ends whatever the scenario left running. Its failure is the harness's, and
# says so: the scenario's own verdict has been printed before it.
cleanup() {
  local status=$? log=$E2E_WORK/cleanup.err
  trap - ERR
  harness_probe_stop
  session_stop_app
  if ! board_stop 2>"$log" || { [ "${#HARNESS_REMOVE[@]}" -gt 0 ] && ! rm -rf "${HARNESS_REMOVE[@]}" 2>>"$log"; }; then
    echo "cleanup failed after the scenario: $(sed 's/^session: //' "$log")"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'harness_on_err "$BASH_COMMAND"' ERR

# shellcheck source=/dev/null
source "$E2E_SCENARIO"
# A failure inside a command substitution ended only that one.
[ ! -e "$E2E_WORK/failed" ] || exit 1
echo "PASS: $E2E_NAME"
