// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef FFTPOINTS_H
#define FFTPOINTS_H

// The spectrum of one ADC frame, as a pure function: 256 samples in, the
// magnitudes of bins 1 to 127 and the largest magnitude of bins 1 to 255
// out. Nothing is allocated; no file, no object, no state.

namespace FftPoints {

constexpr long log2FrameSamples = 8;
constexpr int frameSamples = 1 << log2FrameSamples; // 256
constexpr int pointCount = frameSamples / 2 - 1;    // bins 1 to 127

// Removes the frame's mean (which changes bin 0 alone, never shown), takes
// the forward transform of the real frame, and writes the modulus of bins 1
// to 127 to `points`. Returns the largest modulus of bins 1 to 255: bins 128
// to 255 count for it although they are not among the points.
double compute(const double *samples, double *points);

} // namespace FftPoints

#endif // FFTPOINTS_H
