# SPDX-License-Identifier: GPL-3.0-or-later
# The app's cache folder on a full file system (a 64 KiB tmpfs filled up,
# mounted in the app's own namespace): the kiosk starts and draws, and says
# once that its caches are off.
full=$E2E_WORK/full-cache
mkdir -p "$full"
export XDG_CACHE_HOME=$full
# shellcheck disable=SC2016,SC2034 # (the inner shell expands its own variables; app_start runs it)
E2E_APP_COMMAND=(sh -c 'mount -t tmpfs -o size=64k full-cache "$XDG_CACHE_HOME" || exit 99
  dd if=/dev/zero of="$XDG_CACHE_HOME/fill" bs=4k 2>/dev/null
  exec "$0" "$@"' "$E2E_APP")
board_start
app_start
show_page 0
wait_shot page1 "all three series drawn" lines
app_alive
wait_stderr "^iio-dashboard: cache folder $full is full or cannot be written: the shader and QML caches are off for this run$"
cat "$(app_err)"
assert_count "cache folder" 1 "line about the cache folder"
assert_stderr_only "^iio-dashboard: cache folder $full "
