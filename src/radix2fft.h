#ifndef RADIX2FFT_H
#define RADIX2FFT_H

// In-place complex radix-2 FFT of length 2^m on two parallel arrays, x (real
// parts) and y (imaginary parts). dir 1 is the forward transform, divided by
// the length; any other dir is the reverse transform, not divided. m <= 0
// means length 1: nothing beyond x[0] and y[0] is touched (nor are they).
// The twiddles come from a recurrence (two square roots per pass): no table,
// no trigonometric call, no allocation.
void fft(short dir, long m, double *x, double *y);

#endif // RADIX2FFT_H
