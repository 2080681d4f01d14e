# SPDX-License-Identifier: GPL-3.0-or-later
# The ADC's data stops while its buffer stays enabled: a capture stops the
# buffer, and a stopped buffer gets no new scan, so the capture must not wait
# for one on the GUI thread. The probe app times every capture and reports
# every turn of the event loop that came 20 ms or more late: the longest
# gaps before and after the ADC falls silent are told, and a silent capture
# must not take the frame bound (100 ms).
# e2e-app: startup_samples
board_start
needs_answers
app_start
show_page 0
wait_shot page1 "all three series drawn" lines
start=$(date +%s%3N)
wait_captures 4
silent=$(date +%s%3N)
board_adc stop
wait_stderr "^iio-dashboard: ${IIO[adc_device]}: "
from=$(date +%s%3N)
wait_captures 6
end=$(date +%s%3N)
app_alive
# Over the probe's lines of KIND (gap, capture) from FROM to TO (ms): their
# count, median and longest.
stats() { awk -v kind="$1" -v from="$2" -v to="$3" '
  $1 == "probe:" && $2 == kind && $3 >= from && $3 <= to { v[++n] = $4 + 0 }
  END {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    printf "%d %s %s\n", n, n ? v[int((n + 1) / 2)] : 0, n ? v[n] : 0
  }' "$(app_err)"; }
read -r _ _ gapBefore < <(stats gap "$start" "$silent")
read -r _ _ gapAfter < <(stats gap "$from" "$end")
read -r nBefore medianBefore longestBefore < <(stats capture "$start" "$silent")
read -r nAfter medianAfter longestAfter < <(stats capture "$from" "$end")
said() { if [ "$1" = 0 ]; then echo "under 20 ms"; else echo "$1 ms"; fi; }
echo "longest GUI gap with the ADC working: $(said "$gapBefore"); its $nBefore captures: median $medianBefore ms, longest $longestBefore ms"
echo "longest GUI gap with the ADC silent:  $(said "$gapAfter"); its $nAfter captures: median $medianAfter ms, longest $longestAfter ms"
grep -v '^probe: ' "$(app_err)"
[ "$nAfter" -ge 4 ] || fail "only $nAfter captures timed while the ADC was silent"
# A capture that waits out its bound takes 100 ms at every capture; a busy
# machine makes a capture slower now and then, not at most of them.
awk -v m="$medianAfter" 'BEGIN { exit !(m < 50) }' ||
  fail "a capture with the ADC silent takes $medianAfter ms (the median of $nAfter) on the GUI thread"
