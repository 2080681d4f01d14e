# SPDX-License-Identifier: GPL-3.0-or-later
# The GUI thread's stall per accelerometer poll, from the board's log of raw
# reads (iio-simboard --log-reads): a poll is the X, Y and Z reads that
# follow each other, its stall from the X read's start to the Z read's end.
# Prints "N polls: mean M ms, longest L ms" (nothing without a whole poll).
/^read .*in_accel_/ {
  start = $4; end = $7; axis = $2
  sub(/.*in_accel_/, "", axis); sub(/_raw$/, "", axis)
  if (axis == "x") first = start
  if (axis == "z" && first != "") {
    d = end - first; n++; sum += d
    if (d > worst) worst = d
    first = ""
  }
}
END { if (n) printf "%d polls: mean %.1f ms, longest %.1f ms\n", n, sum / n / 1000, worst / 1000 }
