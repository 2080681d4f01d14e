// A capture of a whole frame allocates nothing: every allocation of the
// process goes through the counting malloc family below.

#include "fft.h"

#include <QtTest>

#include <atomic>

extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_realloc(void *pointer, size_t size);

namespace {
std::atomic<long> allocations{0};
}

extern "C" void *malloc(size_t size)
{
    ++allocations;
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size)
{
    ++allocations;
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *pointer, size_t size)
{
    ++allocations;
    return __libc_realloc(pointer, size);
}

class TestFftAllocations : public QObject
{
    Q_OBJECT

private slots:
    void captureAllocatesNothing();
};

void TestFftAllocations::captureAllocatesNothing()
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    for (const char *name : {"trigger0/", "iio:device0/scan_elements/", "iio:device0/trigger/",
                             "iio:device0/buffer/", "dev/"})
        QVERIFY(QDir().mkpath(root + QLatin1String(name)));
    for (const char *name : {"trigger0/sampling_frequency", "iio:device0/scan_elements/in_voltage5_en",
                             "iio:device0/trigger/current_trigger", "iio:device0/buffer/watermark",
                             "iio:device0/buffer/length", "iio:device0/buffer/enable"}) {
        QFile attribute(root + QLatin1String(name));
        QVERIFY(attribute.open(QIODevice::WriteOnly));
    }
    QFile device(root + QLatin1String("dev/iio:device0"));
    QVERIFY(device.open(QIODevice::WriteOnly));
    QByteArray frame(Fft::frameBytes, '\0');
    for (int i = 0; i < Fft::frameBytes; ++i)
        frame[i] = char(i * 37);
    device.write(frame);
    device.close();

    Fft fft({root + QLatin1String("trigger0/"), root + QLatin1String("iio:device0/"), device.fileName()});
    int points = 0;
    connect(&fft, &Fft::doAddPoint, [&points](double) { ++points; });
    fft.timeout();

    const long before = allocations;
    for (int capture = 0; capture < 5; ++capture)
        fft.timeout();
    const long during = allocations - before;

    QCOMPARE(points, 6 * 127);
    QCOMPARE(during, 0L);
}

QTEST_GUILESS_MAIN(TestFftAllocations)
#include "tst_fftallocations.moc"
