// SPDX-License-Identifier: GPL-3.0-or-later
#include "fftpoints.h"

#include "radix2fft.h"

#include <cmath>

namespace FftPoints {

double compute(const double *samples, double *points)
{
    double sum = 0.0;
    for (int i = 0; i < frameSamples; ++i)
        sum += samples[i];
    const double mean = sum / frameSamples;

    // The imaginary input is zero, so each spectrum depends on its own
    // frame only.
    double samplesX[frameSamples];
    double samplesY[frameSamples];
    for (int i = 0; i < frameSamples; ++i) {
        samplesX[i] = samples[i] - mean;
        samplesY[i] = 0.0;
    }
    Radix2::fft(Radix2::forward, log2FrameSamples, samplesX, samplesY);

    double max = 0.0;
    for (int k = 1; k < frameSamples; ++k) {
        const double magnitude = std::sqrt(samplesX[k] * samplesX[k] + samplesY[k] * samplesY[k]);
        if (k <= pointCount)
            points[k - 1] = magnitude;
        if (magnitude > max)
            max = magnitude;
    }
    return max;
}

} // namespace FftPoints
