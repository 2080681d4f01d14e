// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef RADIX2FFT_H
#define RADIX2FFT_H

// In-place complex radix-2 FFT of length 2^m on two parallel arrays, x (real
// parts) and y (imaginary parts). The twiddles come from a recurrence (two
// square roots per pass): no table, no trigonometric call, no allocation.

namespace Radix2 {

// The direction: forward is divided by the length, any other value is the
// reverse transform, not divided.
constexpr short forward = 1;
constexpr short reverse = -1;

// m <= 0 means length 1: nothing beyond x[0] and y[0] is touched (nor are they).
void fft(short dir, long m, double *x, double *y);

} // namespace Radix2

#endif // RADIX2FFT_H
