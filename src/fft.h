// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef FFT_H
#define FFT_H

// Captures a frame of 256 samples of ADC channel 5 every 1500 ms and emits
// its magnitude spectrum: first the largest magnitude of bins 1 to 255, then
// bins 1 to 127 in order. The capture is AdcCapture's and the arithmetic
// FftPoints'; this class adds the timer and the signals.

#include "adccapture.h"
#include "fftpoints.h"
#include "sourcehealth.h"

#include <QDateTime>

#include <QObject>

#include <cstdint>

class QTimer;

class Fft : public QObject
{
    Q_OBJECT

public:
    using Paths = AdcCapture::Paths;
    static Paths boardPaths() { return AdcCapture::boardPaths(); }

    static constexpr int frameTimeoutMs = AdcCapture::frameTimeoutMs;
    static constexpr int frameSamples = AdcCapture::frameSamples;
    static constexpr int frameBytes = AdcCapture::frameBytes;
    static constexpr int periodMs = 1500;

    explicit Fft(QObject *parent = nullptr);
    explicit Fft(const Paths &paths, QObject *parent = nullptr);

signals:
    void doPointsCollected(double max);
    void doAddPoint(double point);
    // The ADC stopped giving frames (`failing`, none since `since`), or
    // gives them again (not `failing`).
    void doHealthChanged(bool failing, QDateTime since);
    // While no data comes, once per period: for how long none has come, in
    // ms on the monotonic clock.
    void doMissingFor(qint64 ms);

public slots:
    void timeout();

private:
    QTimer *timer;
    AdcCapture capture;
    SourceHealth health;

    // One capture's data; nothing is allocated per capture.
    uint8_t rawData[frameBytes] = {};
    double samplesX[frameSamples] = {};
    double points[FftPoints::pointCount] = {};
};

#endif // FFT_H
