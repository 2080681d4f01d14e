# SPDX-License-Identifier: GPL-3.0-or-later
# An ADC without the app's channel (in_voltage5 absent, as on a kernel whose
# ADC driver lacks it): the kernel refuses every "1" on buffer/enable. The
# app must say so once per failing file and never tell a recovery that did
# not happen, over several captures, while the window answers.
board_start --adc-channel 4
app_start
wait_captures 4
app_alive
cat "$(app_err)"
[ -n "$(refused)" ] || fail "the kernel took every write: the channel is there"
echo "the kernel refused: $(refused | sort | uniq -c | tr -s ' ' | paste -sd ';')"
[ "$(grep -c -v ': works again$' "$(app_err)")" -ge 1 ] || fail "the missing channel went unreported"
if grep -q ': works again$' "$(app_err)"; then
  fail "a recovery was told while every \"1\" was refused: $(grep ': works again$' "$(app_err)" | paste -sd ';')"
fi
# (a path holds colons, never ": ")
while read -r f; do
  n=$(lines_about "$f")
  [ "$n" = 1 ] || fail "$f: $n lines on the app's stderr, expected one report"
done < <(awk -F ': ' '$1 == "iio-dashboard" { print $2 }' "$(app_err)" | sort -u)
assert_stderr_only '^iio-dashboard: '
