# SPDX-License-Identifier: GPL-3.0-or-later
# The ADC's data stops while its buffer stays enabled: a capture stops the
# buffer, and a stopped buffer gets no new scan, so the capture must not wait
# for one on the GUI thread. The probe app reports every turn of the event
# loop that came 20 ms or more late; the longest before and after the ADC
# falls silent are told, and stalls of the frame bound (100 ms) must not
# come with the silent captures.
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
gaps() { awk -v from="$1" -v to="$2" -v bound="${3:-0}" '
  $1 == "probe:" && $2 == "gap" && $3 >= from && $3 <= to && $4 >= bound { n++; if ($4 > worst) worst = $4 }
  END { printf "%d %d\n", n, worst }' "$(app_err)"; }
read -r _ longestBefore < <(gaps "$start" "$silent")
read -r _ longestAfter < <(gaps "$from" "$end")
read -r slowBefore _ < <(gaps "$start" "$silent" 100)
read -r slowAfter _ < <(gaps "$from" "$end" 100)
said() { if [ "$1" = 0 ]; then echo "under 20 ms"; else echo "$1 ms"; fi; }
echo "longest GUI gap with the ADC working: $(said "$longestBefore") ($slowBefore of 100 ms or more in 4 captures)"
echo "longest GUI gap with the ADC silent:  $(said "$longestAfter") ($slowAfter of 100 ms or more in 6 captures)"
grep -v '^probe: ' "$(app_err)"
# A capture that waits out its bound stalls at every capture; a busy
# machine may add a stall now and then, in both phases alike.
[ "$slowAfter" -lt $((slowBefore + 2)) ] ||
  fail "the GUI thread stalled 100 ms or more $slowAfter times in 6 silent captures ($slowBefore in 4 before)"
