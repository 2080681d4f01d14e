# SPDX-License-Identifier: GPL-3.0-or-later
# The GUI thread's stall per accelerometer poll, from the board's log of raw
# reads (iio-simboard --log-reads: "read PATH from START us to END us"): a
# poll is the reads of the X, Y and Z raw files that follow each other, its
# stall from the X read's start (-v x=PATH) to the Z read's end (-v z=PATH). Prints "N polls: mean M ms, longest L ms" (nothing without a whole poll).
$1 == "read" && $2 == x { first = $4 }
$1 == "read" && $2 == z && first != "" {
  d = $7 - first; n++; sum += d
  if (d > worst) worst = d
  first = ""
}
END { if (n) printf "%d polls: mean %.1f ms, longest %.1f ms\n", n, sum / n / 1000, worst / 1000 }
