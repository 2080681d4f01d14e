# SPDX-License-Identifier: GPL-3.0-or-later
# The periods of the backends as start-up sets them, timed on the real
# start-up with a probe linked in: it ends by itself after 7 s (its window
# has the probe's name, so none is waited for).
# e2e-app: startup_rates
board_start --slow-sensor
board_run_app "$(app_err)" "$E2E_APP"
status=0
wait "$SESSION_APP_PID" || status=$?
SESSION_APP_PID=
[ "$status" = 0 ] || fail "the probe ended with status $status: $(cat "$(app_err)")"
line=$(grep '^rates: ' "$(app_err)") || fail "no rates from the probe: $(cat "$(app_err)")"
echo "$line"
read -r samples period frames fft_period < <(sed -E 's/^rates: accelerometer ([0-9]+) samples, median (-?[0-9]+) ms; fft ([0-9]+) frames, median (-?[0-9]+) ms$/\1 \2 \3 \4/' <<<"$line")
echo "$frames spectrum frames"
# 500 ms and 1500 ms periods: medians, with room for a loaded machine (a late
# timer stretches a period, nothing shortens one).
in_range() { [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; }
in_range "$period" 400 750 || fail "accelerometer period $period ms, expected 500"
in_range "$fft_period" 1300 2200 || fail "fft period $fft_period ms, expected 1500"
[ "$samples" -ge 5 ] || fail "only $samples accelerometer samples in 7 s"
