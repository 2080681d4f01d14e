# SPDX-License-Identifier: GPL-3.0-or-later
# The accelerometer's driver bound again at its index with another
# full-scale (its scale files read 0.001196410, twice the first): the app
# reads the scales again, so its samples follow the new scale.
# e2e-app: startup_samples
# e2e-variant: shared E2E_BOARD_OPTIONS=--shared-scale
samples() { grep -c '^probe: sample ' "$(app_err)" || true; }
samples_reach() { [ "$(samples)" -ge "$1" ]; }

board_start --accel-raw 1000,-2000,16000
needs_answers
app_start
wait_until 15 "two samples" samples_reach 2
before=$(grep '^probe: sample ' "$(app_err)" | tail -n1)
board_command "move lsm6ds3_accel $ACCEL_DEVICE scale 0.001196410"
mark=$(samples)
wait_until 15 "two samples after the rebind" samples_reach $((mark + 2))
after=$(grep '^probe: sample ' "$(app_err)" | tail -n1)
app_alive
grep -v '^probe: ' "$(app_err)" || true
echo "before: $before"
echo "after:  $after"
ratio=$(awk -v b="$before" -v a="$after" 'BEGIN { split(b, x, " "); split(a, y, " "); printf "%.3f", y[6] / x[6] }')
echo "Z after / Z before: $ratio (2 with the new scale, 1 with the old one)"
awk -v r="$ratio" 'BEGIN { exit !(r > 1.99 && r < 2.01) }' || fail "samples after the rebind are $ratio times those before, expected 2"
