# SPDX-License-Identifier: GPL-3.0-or-later
# The kiosk's user: not root, in the group the package's udev rule gives the
# attributes the app writes and the character device.
[ "$(id -u)" -eq 0 ] || skip "running the app as another uid needs root"
uid=65534 gid=${E2E_KIOSK_GID:-4321}
board_start --group "$gid" "${HELD_BOARD[@]}"
needs_answers
for f in adc_buffer_enable adc_buffer_length adc_buffer_watermark adc_current_trigger adc_scan_enable \
         trigger_sampling_frequency accelerometer_sampling_frequency; do
  assert_mode "$(board_file $f)" "664 0 $gid"
done
for f in gyroscope_sampling_frequency accelerometer_x_raw; do assert_mode "$(board_file $f)" "644 0 0"; done
assert_mode "$(board_file adc_name)" "444 0 0"
assert_mode "$(board_file adc_device)" "660 0 $gid"

# Outside the group, the same user is refused.
# shellcheck disable=SC2016 # (the inner shell expands $1)
if setpriv --reuid=$uid --regid=$uid --clear-groups sh -c 'printf 0 >"$1"' sh "$(board_file adc_buffer_enable)" 2>/dev/null; then
  fail "a user outside the group could write buffer/enable"
fi

# The build may lie where that user cannot reach it (a clone in root's
# 0700 home): it runs a copy of the app, in a folder of its own with its home.
kiosk=$(mktemp -d "${TMPDIR:-/tmp}/iio-kiosk.XXXXXX")
remove_at_exit "$kiosk"
chmod 0755 "$kiosk"
cp "$E2E_APP" "$kiosk/iio-dashboard"
mkdir "$kiosk/home"
mkdir -m 0700 "$kiosk/home/runtime"
chown -R "$uid:$gid" "$kiosk/home"
# shellcheck disable=SC2034 # (app_start runs it)
E2E_APP_COMMAND=("$E2E_REPO/tests/e2e/lib/kiosk.sh" "$uid" "$gid" "$kiosk/home" "$kiosk/iio-dashboard")
app_start
app_alive
show_held_pages
wait_captures 2
stop_all
assert_start_and_captures "$(board_log)" 2
[ ! -s "$(app_err)" ] || fail "the app reported errors: $(cat "$(app_err)")"
