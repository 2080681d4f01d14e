# SPDX-License-Identifier: GPL-3.0-or-later
# While a source fails, its page says so over its chart in one line, and
# the line goes when data flows again: the accelerometer unplugged (page 1),
# then the ADC's data stopped (page 3). Healthy pages show no notice.
harness_no_notice() { ! harness_shot_passes "$1" notice; }

board_start
needs_answers
app_start
show_page 0
wait_shot page1 "all three series drawn" lines
harness_shot_passes healthy notice && fail "a notice on a healthy page: $HARNESS_CHECK"
board_unplug "$ACCEL_DEVICE"
wait_shot notice-accelerometer "the accelerometer's notice" notice
echo "screenshot of the notice: $E2E_WORK/notice-accelerometer.png"
board_plug "$ACCEL_DEVICE"
wait_until 20 "the accelerometer's notice to go" harness_no_notice accelerometer-back
wait_shot page1-back "all three series drawn again" lines

show_page 2
harness_shot_passes page3 notice && fail "a notice on the healthy spectrum page: $HARNESS_CHECK"
board_adc stop
wait_shot notice-adc "the ADC's notice" notice
echo "screenshot of the notice: $E2E_WORK/notice-adc.png"
board_adc start
wait_until 20 "the ADC's notice to go" harness_no_notice adc-back
app_alive
