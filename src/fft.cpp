// SPDX-License-Identifier: GPL-3.0-or-later
#include "fft.h"

#include <QTimer>

static_assert(Fft::frameSamples == FftPoints::frameSamples, "one frame is one transform");

Fft::Fft(QObject *parent) : Fft(boardPaths(), parent) { }

Fft::Fft(const Paths &paths, QObject *parent) : QObject(parent), capture(paths)
{
    timer = new QTimer(this);
    timer->setSingleShot(false);
    timer->start(periodMs);
    connect(timer, &QTimer::timeout, this, &Fft::timeout);
}

void Fft::timeout()
{
    // A failed or short read would give a spectrum of stale or mixed bytes:
    // the page keeps the last whole frame instead.
    if (!capture.capture(rawData)) {
        // The buffer filled slowly and held part of a frame: the next tick's
        // buffer has run a whole period again, and nothing is missing yet.
        if (capture.filling())
            return;
        if (health.missing())
            emit doHealthChanged(true, health.lastData());
        emit doMissingFor(health.missingMs());
        return;
    }
    if (health.flowing())
        emit doHealthChanged(false, health.lastData());

    // Unsigned little-endian 16-bit words, used whole.
    for (int i = 0; i < frameSamples; ++i)
        samplesX[i] = double(rawData[2 * i] | (rawData[2 * i + 1] << 8));

    const double max = FftPoints::compute(samplesX, points);
    emit doPointsCollected(max);
    for (const double point : points)
        emit doAddPoint(point);
}
