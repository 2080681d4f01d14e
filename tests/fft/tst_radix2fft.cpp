// SPDX-License-Identifier: GPL-3.0-or-later
// The radix-2 transform on its own: known small cases, the length-1 no-op,
// round trips and agreement with a direct DFT evaluated in long double.

#include "radix2fft.h"

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

using Radix2::fft;
using Values = QVector<double>;
Q_DECLARE_METATYPE(Values)

namespace {

const double pi = 3.14159265358979323846;

// Largest difference between two arrays of equal length.
double maxDifference(const double *a, const Values &b)
{
    double worst = 0.0;
    for (int i = 0; i < b.size(); ++i)
        worst = std::fmax(worst, std::fabs(a[i] - b[i]));
    return worst;
}

Values eightOf(double (*f)(int j))
{
    Values v(8);
    for (int j = 0; j < 8; ++j)
        v[j] = f(j);
    return v;
}

std::vector<double> randomValues(long n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> v(static_cast<size_t>(n));
    for (double &e : v)
        e = value(generator);
    return v;
}

} // namespace

class TestRadix2Fft : public QObject
{
    Q_OBJECT

private slots:
    void eightPoints_data();
    void eightPoints();
    void twoPoints();
    void lengthOneTouchesNothing_data();
    void lengthOneTouchesNothing();
    void roundTrip_data();
    void roundTrip();
    void agreesWithDirectDft_data();
    void agreesWithDirectDft();
};

void TestRadix2Fft::eightPoints_data()
{
    QTest::addColumn<int>("dir");
    QTest::addColumn<Values>("x");
    QTest::addColumn<Values>("expectedX");
    QTest::addColumn<Values>("expectedY");
    QTest::addColumn<double>("tolerance");

    const Values zeros(8, 0.0);
    const Values impulse = eightOf([](int j) { return j == 0 ? 1.0 : 0.0; });
    const Values ones(8, 1.0);

    QTest::newRow("forward impulse") << 1 << impulse << Values(8, 0.125) << zeros << 0.0;
    QTest::newRow("forward constant") << 1 << ones << impulse << zeros << 1e-15;
    QTest::newRow("forward cosine") << 1 << eightOf([](int j) { return std::cos(2 * pi * j / 8); })
                                    << eightOf([](int k) { return k == 1 || k == 7 ? 0.5 : 0.0; }) << zeros << 1e-15;
    QTest::newRow("forward sine") << 1 << eightOf([](int j) { return std::sin(2 * pi * j / 8); }) << zeros
                                  << eightOf([](int k) { return k == 1   ? -0.5
                                                                : k == 7 ? 0.5
                                                                         : 0.0; }) << 1e-15;
    // Every direction but 1 is the reverse transform, which is not divided.
    QTest::newRow("reverse impulse, dir -1") << -1 << impulse << ones << zeros << 0.0;
    QTest::newRow("reverse impulse, dir 0") << 0 << impulse << ones << zeros << 0.0;
    QTest::newRow("reverse impulse, dir 2") << 2 << impulse << ones << zeros << 0.0;
}

void TestRadix2Fft::eightPoints()
{
    QFETCH(int, dir);
    QFETCH(Values, x);
    QFETCH(Values, expectedX);
    QFETCH(Values, expectedY);
    QFETCH(double, tolerance);

    Values y(8, 0.0);
    fft(short(dir), 3, x.data(), y.data());

    if (tolerance == 0.0) {
        QCOMPARE(x, expectedX);
        QCOMPARE(y, expectedY);
    } else {
        QVERIFY2(maxDifference(x.data(), expectedX) <= tolerance, qPrintable(QTest::toString(x)));
        QVERIFY2(maxDifference(y.data(), expectedY) <= tolerance, qPrintable(QTest::toString(y)));
    }
}

void TestRadix2Fft::twoPoints()
{
    double x[] = {3, 5};
    double y[] = {1, 7};
    fft(1, 1, x, y);
    QCOMPARE(x[0], 4.0);
    QCOMPARE(x[1], -1.0);
    QCOMPARE(y[0], 4.0);
    QCOMPARE(y[1], -3.0);
}

void TestRadix2Fft::lengthOneTouchesNothing_data()
{
    QTest::addColumn<int>("dir");
    QTest::addColumn<long>("m");

    QTest::newRow("m 0, forward") << 1 << 0L;
    QTest::newRow("m 0, reverse") << -1 << 0L;
    QTest::newRow("m -1, forward") << 1 << -1L;
    QTest::newRow("m -30, reverse") << -1 << -30L;
}

void TestRadix2Fft::lengthOneTouchesNothing()
{
    QFETCH(int, dir);
    QFETCH(long, m);

    // Elements 1 to 3 are guards that a length-1 transform must not touch.
    double x[] = {3.25, 11.0, -12.0, 13.0};
    double y[] = {-0.75, 21.0, -22.0, 23.0};
    fft(short(dir), m, x, y);

    QCOMPARE(Values({x[0], x[1], x[2], x[3]}), Values({3.25, 11.0, -12.0, 13.0}));
    QCOMPARE(Values({y[0], y[1], y[2], y[3]}), Values({-0.75, 21.0, -22.0, 23.0}));
}

void TestRadix2Fft::roundTrip_data()
{
    QTest::addColumn<long>("m");
    for (long m : {1L, 2L, 3L, 4L, 8L, 10L, 12L})
        QTest::addRow("n = %ld", 1L << m) << m;
}

void TestRadix2Fft::roundTrip()
{
    QFETCH(long, m);
    const long n = 1L << m;
    const std::vector<double> x0 = randomValues(n, 1), y0 = randomValues(n, 2);
    std::vector<double> x = x0, y = y0;

    fft(1, m, x.data(), y.data());
    fft(-1, m, x.data(), y.data());

    // The recurrence twiddles drift by about one rounding per step, so the
    // error grows faster than log n; n^1.5 eps (|input| <= 1) leaves a wide
    // margin over what is observed.
    const double bound = double(n) * std::sqrt(double(n)) * DBL_EPSILON;
    double worst = 0.0;
    for (long i = 0; i < n; ++i)
        worst = std::fmax(worst, std::fmax(std::fabs(x[i] - x0[i]), std::fabs(y[i] - y0[i])));
    QVERIFY2(worst <= bound, qPrintable(QStringLiteral("error %1 > %2").arg(worst).arg(bound)));
}

void TestRadix2Fft::agreesWithDirectDft_data()
{
    QTest::addColumn<long>("m");
    QTest::addColumn<unsigned>("seed");
    for (long m : {8L, 9L, 10L, 12L})
        for (unsigned seed : {3u, 4u})
            QTest::addRow("n = %ld, seed %u", 1L << m, seed) << m << seed;
}

void TestRadix2Fft::agreesWithDirectDft()
{
    QFETCH(long, m);
    QFETCH(unsigned, seed);
    const long n = 1L << m;
    std::vector<double> x = randomValues(n, seed), y = randomValues(n, seed + 100);

    // Direct DFT, forward and divided by n, in long double with exact
    // twiddles e(-2 pi r / n) taken from one table by r = j k mod n.
    const long double longPi = 3.141592653589793238462643383279502884L;
    const auto size = static_cast<size_t>(n);
    std::vector<long double> cosine(size), sine(size), dftX(size), dftY(size);
    for (long r = 0; r < n; ++r) {
        cosine[size_t(r)] = std::cos(2 * longPi * r / n);
        sine[size_t(r)] = std::sin(2 * longPi * r / n);
    }
    for (long k = 0; k < n; ++k) {
        long double re = 0, im = 0;
        for (long j = 0, r = 0; j < n; ++j, r = (r + k) % n) {
            re += x[size_t(j)] * cosine[size_t(r)] + y[size_t(j)] * sine[size_t(r)];
            im += y[size_t(j)] * cosine[size_t(r)] - x[size_t(j)] * sine[size_t(r)];
        }
        dftX[size_t(k)] = re / n;
        dftY[size_t(k)] = im / n;
    }

    fft(1, m, x.data(), y.data());

    // Bound asserted: every bin within n * eps * max|input| (inputs are in
    // [-1, 1]) of the exact bin, as a complex distance. Observed: about
    // 0.03 n eps at n = 256 and 0.13 n eps from n = 1024 on, the twiddle
    // chain of the recurrence being the main source.
    const double bound = double(n) * DBL_EPSILON;
    long double worst = 0;
    for (long k = 0; k < n; ++k)
        worst = std::fmax(worst, std::hypot(x[size_t(k)] - dftX[size_t(k)], y[size_t(k)] - dftY[size_t(k)]));
    QVERIFY2(worst <= bound, qPrintable(QStringLiteral("error %1 > %2").arg(double(worst)).arg(bound)));
}

QTEST_APPLESS_MAIN(TestRadix2Fft)
#include "tst_radix2fft.moc"
