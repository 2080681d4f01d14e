// SPDX-License-Identifier: GPL-3.0-or-later
// One capture of the ADC backend over any character-device contents: an Fft
// on a fixture tree laid out from the board's description, its character
// device a regular file that holds the input. One timeout() must emit
// nothing (fewer than a frame's bytes) or the maximum and then the 127
// points, all finite, none above the maximum, and equal to the magnitudes
// that FftPoints computes apart from the input's first frame.

#include "adcfixture.h"
#include "boardlayout.h"
#include "fft.h"
#include "fftpoints.h"
#include "fuzzsupport.h"
#include "iiotree.h"
#include "le16frame.h"

#include <QFile>
#include <QVector>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

IioTree *tree = nullptr;
Fft::Paths paths;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initialize(argc, argv);
    tree = Fuzz::temporaryTree();
    paths = layOutAdc(*tree, QStringLiteral("dev-iio-device0")).as<Fft::Paths>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    tree->put(QStringLiteral("dev-iio-device0"), bytes);

    Fft fft(paths);
    int maxima = 0;
    int pointCount = 0;
    double max = 0.0;
    QVector<double> points;
    QObject::connect(&fft, &Fft::doPointsCollected, [&](double m) {
        FUZZ_CHECK(pointCount == 0, "the maximum after a point");
        ++maxima;
        max = m;
    });
    QObject::connect(&fft, &Fft::doAddPoint, [&](double point) {
        ++pointCount;
        points << point;
    });
    fft.timeout();

    FUZZ_CHECK(maxima == 0 || maxima == 1, QByteArray::number(maxima));
    FUZZ_CHECK(pointCount == maxima * FftPoints::pointCount, QByteArray::number(pointCount));
    if (size < size_t(Fft::frameBytes))
        FUZZ_CHECK(maxima == 0, "points from a short frame of " + QByteArray::number(int(size)) + " bytes");
    if (maxima == 0)
        return 0;

    FUZZ_CHECK(std::isfinite(max), QByteArray::number(max));
    double samples[Fft::frameSamples];
    for (int i = 0; i < Fft::frameSamples; ++i)
        samples[i] = Le16::word(data, i);
    double expected[FftPoints::pointCount];
    const double expectedMax = FftPoints::compute(samples, expected);
    FUZZ_CHECK(max == expectedMax,
               QByteArray::number(max, 'g', 17) + " != " + QByteArray::number(expectedMax, 'g', 17));
    for (int k = 0; k < FftPoints::pointCount; ++k) {
        FUZZ_CHECK(std::isfinite(points.at(k)), "point " + QByteArray::number(k + 1));
        FUZZ_CHECK(points.at(k) >= 0.0 && points.at(k) <= max, "point " + QByteArray::number(k + 1));
        FUZZ_CHECK(points.at(k) == expected[k], "point " + QByteArray::number(k + 1));
    }
    return 0;
}
