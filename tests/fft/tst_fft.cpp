// SPDX-License-Identifier: GPL-3.0-or-later
// The ADC capture backend on a fixture tree: its configuration writes, the
// spectrum of known frames, and captures that must emit nothing.

#include "adcfixture.h"
#include "fft.h"
#include "fileevents.h"
#include "iiotree.h"
#include "le16frame.h"
#include "messagecollector.h"

#include <QtTest>

#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Values = QVector<double>;
Q_DECLARE_METATYPE(Values)

namespace {

const double pi = 3.14159265358979323846;

// The board's ADC and trigger directories, and a character device, laid
// out under a temporary directory.
class AdcTree
{
public:
    AdcTree() { layOutAdc(tree); }

    QString path(const QString &relative) const { return tree.path(relative); }
    QString device() const { return path(BoardLayout::characterDevice); }
    Fft::Paths paths() const { return adcPaths(tree).as<Fft::Paths>(); }
    QByteArray contents(const QString &relative) const { return tree.get(relative); }

    void setFrame(const QByteArray &bytes) const
    {
        QFile::remove(device());
        QFile file(device());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

    IioTree tree;
};

// One frame is doPointsCollected(max) then the points, in emission order.
struct Emissions
{
    explicit Emissions(Fft *fft)
    {
        QObject::connect(fft, &Fft::doPointsCollected, [this](double max) {
            maxima << max;
            order += 'M';
        });
        QObject::connect(fft, &Fft::doAddPoint, [this](double point) {
            points << point;
            order += 'P';
        });
    }
    void clear()
    {
        maxima.clear();
        points.clear();
        order.clear();
    }
    Values maxima;
    Values points;
    QByteArray order;
};

QByteArray wordsFrame(double (*sample)(int i))
{
    return Le16::frame(sample, Fft::frameSamples);
}

QByteArray bytesFirst(char low, char high)
{
    QByteArray bytes(Fft::frameBytes, '\0');
    bytes[0] = low;
    bytes[1] = high;
    return bytes;
}

QByteArray sineFrame()
{
    return wordsFrame([](int i) { return 2048 + 1000 * std::sin(2 * pi * 5 * i / 256); });
}

double maxDifference(const Values &a, const Values &b)
{
    double worst = 0.0;
    for (int i = 0; i < a.size(); ++i)
        worst = std::fmax(worst, std::fabs(a[i] - b[i]));
    return worst;
}

} // namespace

class TestFft : public QObject
{
    Q_OBJECT

private slots:
    void metaObject();
    void configuration();
    void failedConfigurationGoesOn();
    void spectrum_data();
    void spectrum();
    void sameFrameSamePoints();
    void timerAndSlotCapture();
    void failedCaptureEmitsNothing_data();
    void failedCaptureEmitsNothing();
};

void TestFft::metaObject()
{
    const QMetaObject &meta = Fft::staticMetaObject;
    QCOMPARE(meta.className(), "Fft");
    QCOMPARE(meta.superClass(), &QObject::staticMetaObject);
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 5);

    const struct
    {
        const char *signature;
        QMetaMethod::MethodType type;
        QList<QByteArray> parameterNames;
    } expected[] = {{"doPointsCollected(double)", QMetaMethod::Signal, {"max"}},
                    {"doAddPoint(double)", QMetaMethod::Signal, {"point"}},
                    {"doHealthChanged(bool,QDateTime)", QMetaMethod::Signal, {"failing", "since"}},
                    {"doMissingFor(qlonglong)", QMetaMethod::Signal, {"ms"}},
                    {"timeout()", QMetaMethod::Slot, {}}};
    for (int i = 0; i < 5; ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        QCOMPARE(method.methodSignature(), QByteArray(expected[i].signature));
        QCOMPARE(method.methodType(), expected[i].type);
        QCOMPARE(method.access(), QMetaMethod::Public);
        QCOMPARE(method.parameterNames(), expected[i].parameterNames);
    }
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    QCOMPARE(meta.enumeratorCount(), meta.enumeratorOffset());
    QCOMPARE(meta.classInfoCount(), meta.classInfoOffset());
    QCOMPARE(meta.constructorCount(), 0);
}

void TestFft::configuration()
{
    AdcTree tree;
    // buffer/enable is a FIFO, so that each byte written to it stays visible.
    const QString enable = tree.path("iio:device0/buffer/enable");
    QFile::remove(enable);
    QCOMPARE(::mkfifo(QFile::encodeName(enable).constData(), 0600), 0);
    const int enableReader = ::open(QFile::encodeName(enable).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(enableReader >= 0);
    tree.setFrame(sineFrame());

    FileEvents closes;
    QVERIFY(closes.watch(tree.path("trigger0"), "trigger0/"));
    QVERIFY(closes.watch(tree.path("iio:device0/scan_elements"), "scan_elements/"));
    QVERIFY(closes.watch(tree.path("iio:device0/trigger"), "trigger/"));
    QVERIFY(closes.watch(tree.path("iio:device0/buffer"), "buffer/"));
    QVERIFY(closes.watch(tree.path("dev"), "dev/", IN_CLOSE_NOWRITE));

    MessageCollector log;
    Fft fft(tree.paths());

    // The board's start-up writes of the ADC and the trigger, in order: the
    // buffer stopped before, and started after, the five settings.
    QStringList order;
    QByteArray enableBytes;
    QVector<BoardLayout::Write> settings;
    for (const BoardLayout::Write &write : BoardLayout::startupWrites()) {
        if (write.path.startsWith(QLatin1String(BoardLayout::accelerometerDirectory)))
            continue;
        order << QString(write.path).remove(QLatin1String(BoardLayout::adcDirectory));
        if (write.path.endsWith(QLatin1String("buffer/enable")))
            enableBytes += write.text;
        else
            settings << write;
    }
    QCOMPARE(settings.size(), 5);
    QCOMPARE(closes.take(), order);
    char bytes[16];
    QCOMPARE(QByteArray(bytes, int(::read(enableReader, bytes, sizeof bytes))), enableBytes);
    for (const BoardLayout::Write &write : settings)
        QCOMPARE(tree.contents(write.path), write.text);

    // A capture reads the frame with the buffer stopped.
    Emissions emissions(&fft);
    fft.timeout();
    QCOMPARE(emissions.maxima.size(), 1);
    QCOMPARE(closes.take(), QStringList({"buffer/enable", "dev/iio:device0", "buffer/enable"}));
    QCOMPARE(QByteArray(bytes, int(::read(enableReader, bytes, sizeof bytes))), QByteArray("01"));
    QCOMPARE(log.lines(), QStringList());
    QCOMPARE(log.others(), QStringList());
    ::close(enableReader);
}

void TestFft::failedConfigurationGoesOn()
{
    // A tree without any attribute: every write fails, each file is told
    // once, and the backend still captures.
    AdcTree tree;
    tree.setFrame(sineFrame());
    Fft::Paths paths = tree.paths();
    paths.triggers = tree.path("missing/");
    paths.adcDirectory = tree.path("missing/iio:device0/");

    MessageCollector log;
    Fft fft(paths);
    QCOMPARE(log.lines().size(), 6);
    for (const char *file : {"trigger*/name", "scan_elements/in_voltage5_en", "trigger/current_trigger",
                             "buffer/watermark", "buffer/length", "buffer/enable"})
        QCOMPARE(log.count(QString::fromLatin1(file)), 1);
    QCOMPARE(log.others(), QStringList()); // all of them the app's own reports

    Emissions emissions(&fft);
    fft.timeout();
    QCOMPARE(emissions.order.size(), 128);
    QCOMPARE(log.lines().size(), 6);
}

void TestFft::spectrum_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<double>("expectedMax");
    QTest::addColumn<Values>("expectedPoints");
    QTest::addColumn<double>("tolerance");

    const Values silent(127, 0.0);
    Values tone(127, 0.0);
    tone[4] = 500.0; // bin 5

    QTest::newRow("512 zero bytes") << QByteArray(512, '\0') << 0.0 << silent << 0.0;
    QTest::newRow("all samples 1000") << wordsFrame([](int) { return 1000.0; }) << 0.0 << silent << 0.0;
    // All of it in bin 128, which counts for the maximum but is not sent.
    QTest::newRow("alternating 1007, 993")
        << wordsFrame([](int i) { return i % 2 ? 993.0 : 1007.0; }) << 7.0 << silent << 1e-12;
    // One sample, so every bin holds that sample / 256.
    QTest::newRow("0x34 0x12 is 4660") << bytesFirst(0x34, 0x12) << 4660.0 / 256 << Values(127, 4660.0 / 256) << 1e-12;
    QTest::newRow("0xff 0xff is 65535") << bytesFirst(char(0xff), char(0xff)) << 65535.0 / 256
                                        << Values(127, 65535.0 / 256) << 1e-12;
    // Rounding the samples to integers moves no bin by more than 0.5.
    QTest::newRow("cosine, 5 cycles") << wordsFrame([](int i) { return 2048 + 1000 * std::cos(2 * pi * 5 * i / 256); })
                                      << 500.0 << tone << 0.5;
    QTest::newRow("sine, 5 cycles") << sineFrame() << 500.0 << tone << 0.5;
}

void TestFft::spectrum()
{
    QFETCH(QByteArray, frame);
    QFETCH(double, expectedMax);
    QFETCH(Values, expectedPoints);
    QFETCH(double, tolerance);

    AdcTree tree;
    tree.setFrame(frame);
    Fft fft(tree.paths());
    Emissions emissions(&fft);
    fft.timeout();

    QCOMPARE(emissions.order, QByteArray("M") + QByteArray(127, 'P'));
    QVERIFY2(std::fabs(emissions.maxima.at(0) - expectedMax) <= tolerance,
             qPrintable(QString::number(emissions.maxima.at(0), 'g', 17)));
    QVERIFY2(maxDifference(emissions.points, expectedPoints) <= tolerance,
             qPrintable(QTest::toString(emissions.points)));
}

void TestFft::sameFrameSamePoints()
{
    // Nothing of one capture reaches the next one's spectrum.
    AdcTree tree;
    tree.setFrame(sineFrame());
    Fft fft(tree.paths());
    Emissions emissions(&fft);
    fft.timeout();
    const Values firstMax = emissions.maxima;
    const Values firstPoints = emissions.points;
    emissions.clear();
    fft.timeout();
    QCOMPARE(emissions.maxima, firstMax);
    QCOMPARE(emissions.points, firstPoints);
}

void TestFft::timerAndSlotCapture()
{
    AdcTree tree;
    tree.setFrame(sineFrame());
    Fft fft(tree.paths());
    Emissions emissions(&fft);

    // The backend's own timer: nothing before its first period (a timer
    // never fires early), then a whole frame about every 1500 ms.
    QTest::qWait(1000);
    QCOMPARE(emissions.order.size(), 0);

    // Through the meta-object, as QML would call it: one whole frame at once.
    QVERIFY(QMetaObject::invokeMethod(&fft, "timeout"));
    QCOMPARE(emissions.order.size(), 128);

    QTRY_COMPARE_WITH_TIMEOUT(emissions.order.size(), 256, 10000);
    QElapsedTimer between;
    between.start();
    QTRY_COMPARE_WITH_TIMEOUT(emissions.order.size(), 384, 10000);
    QVERIFY2(between.elapsed() >= 1000, qPrintable(QString::number(between.elapsed()))); // repeating, not at once
}

enum Fault { ShortRead, MissingDevice, SilentDevice };
Q_DECLARE_METATYPE(Fault)

void TestFft::failedCaptureEmitsNothing_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("short read") << ShortRead << "short read (100 of 512 bytes)";
    QTest::newRow("missing device") << MissingDevice << "cannot open";
    // The buffer is stopped for the read: what it kept comes at once, and
    // nothing more can come, so the read does not wait.
    QTest::newRow("device that never delivers") << SilentDevice << "short read (0 of 512 bytes)";
}

void TestFft::failedCaptureEmitsNothing()
{
    QFETCH(Fault, fault);
    QFETCH(QString, reason);

    AdcTree tree;
    tree.setFrame(sineFrame());
    Fft fft(tree.paths());
    Emissions emissions(&fft);
    QSignalSpy health(&fft, &Fft::doHealthChanged);
    MessageCollector log;
    const QDateTime beforeLast = QDateTime::currentDateTime();
    fft.timeout();
    const QDateTime afterLast = QDateTime::currentDateTime();
    QCOMPARE(emissions.order.size(), 128);
    QCOMPARE(health.count(), 0);
    emissions.clear();

    int writer = -1;
    QFile::remove(tree.device());
    const QByteArray device = QFile::encodeName(tree.device());
    switch (fault) {
    case ShortRead: tree.setFrame(sineFrame().left(100)); break;
    case MissingDevice: break;
    case SilentDevice:
        // A FIFO held open for writing by a writer that never writes.
        QCOMPARE(::mkfifo(device.constData(), 0600), 0);
        writer = ::open(device.constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(writer >= 0);
        break;
    }

    for (int capture = 0; capture < 3; ++capture) {
        QElapsedTimer took;
        took.start();
        fft.timeout();
        // The bound is 100 ms; this only proves the wait ends.
        QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
    }
    QCOMPARE(emissions.order, QByteArray());
    // Failing told once, since the last whole frame.
    QCOMPARE(health.count(), 1);
    QCOMPARE(health.at(0).at(0).toBool(), true);
    const QDateTime since = health.at(0).at(1).toDateTime();
    QVERIFY2(since >= beforeLast.addMSecs(-1) && since <= afterLast, qPrintable(since.toString(Qt::ISODateWithMs)));
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().at(0).startsWith(tree.device() + ": " + reason), qPrintable(log.lines().at(0)));

    // The page gets frames again, and the log one line saying so.
    if (writer >= 0)
        ::close(writer);
    tree.setFrame(sineFrame());
    fft.timeout();
    fft.timeout();
    QCOMPARE(emissions.order.size(), 256);
    QCOMPARE(health.count(), 2);
    QCOMPARE(health.at(1).at(0).toBool(), false);
    QCOMPARE(log.lines(), QStringList({log.lines().at(0), tree.device() + ": works again"}));
}

QTEST_GUILESS_MAIN(TestFft)
#include "tst_fft.moc"
