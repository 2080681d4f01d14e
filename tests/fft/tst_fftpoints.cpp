// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum of a frame as a pure function: no file, no object.

#include "fftpoints.h"

#include <QtTest>

#include <cmath>

namespace {
const double pi = 3.14159265358979323846;
}

class TestFftPoints : public QObject
{
    Q_OBJECT

private slots:
    void toneInItsBin_data();
    void toneInItsBin();
    void maximumCountsBinsNotSent();
};

void TestFftPoints::toneInItsBin_data()
{
    QTest::addColumn<int>("bin");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("sine");
    QTest::newRow("bin 1, cosine") << 1 << 2048.0 << false;
    QTest::newRow("bin 5, sine on another offset") << 5 << 100.0 << true;
    QTest::newRow("bin 127, the last sent") << 127 << 0.0 << false;
}

void TestFftPoints::toneInItsBin()
{
    // A tone of amplitude 1000 has modulus 500 in its bin and nothing
    // elsewhere, whatever its phase and its offset.
    QFETCH(int, bin);
    QFETCH(double, offset);
    QFETCH(bool, sine);
    double samples[FftPoints::frameSamples];
    for (int i = 0; i < FftPoints::frameSamples; ++i) {
        const double angle = 2 * pi * bin * i / FftPoints::frameSamples;
        samples[i] = offset + 1000 * (sine ? std::sin(angle) : std::cos(angle));
    }
    double points[FftPoints::pointCount];
    std::fill(std::begin(points), std::end(points), -1.0);
    const double max = FftPoints::compute(samples, points);
    QVERIFY(std::fabs(max - 500.0) < 1e-9);
    for (int k = 1; k <= FftPoints::pointCount; ++k)
        QVERIFY2(std::fabs(points[k - 1] - (k == bin ? 500.0 : 0.0)) < 1e-9, qPrintable(QString::number(k)));
}

void TestFftPoints::maximumCountsBinsNotSent()
{
    // All of an alternating frame lies in bin 128: the maximum is 7, while
    // every point sent is 0.
    double samples[FftPoints::frameSamples];
    for (int i = 0; i < FftPoints::frameSamples; ++i)
        samples[i] = i % 2 ? 993.0 : 1007.0;
    double points[FftPoints::pointCount];
    QCOMPARE(FftPoints::compute(samples, points), 7.0);
    for (double point : points)
        QVERIFY(std::fabs(point) < 1e-12);
}

QTEST_APPLESS_MAIN(TestFftPoints)
#include "tst_fftpoints.moc"
