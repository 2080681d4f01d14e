// SPDX-License-Identifier: GPL-3.0-or-later
// The ADC capture on its own, on the board's ADC tree with a fake character
// device: the frame's bytes reach the caller's buffer unchanged, a stopped
// buffer is read without waiting, a buffer that filled slowly costs a tick
// and no outage, and a device that never delivers while the buffer runs ends
// the capture within its bound.

#include "adccapture.h"
#include "adcfixture.h"
#include "iiotree.h"
#include "le16frame.h"
#include "messagecollector.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestAdcCapture : public QObject
{
    Q_OBJECT

private slots:
    void frameReachesCallersBuffer();
    void silentDevice_data();
    void silentDevice();
    void otherDeviceInAdcPlaceLeftAlone();
    void youngBufferFillsFirst();
    void partFrameWaitsForNextCapture();
    void triggerFoundByName_data();
    void triggerFoundByName();
    void refusedConfigurationDoneAgain();

private:
    static AdcCapture::Paths paths(const IioTree &tree) { return adcPaths(tree).as<AdcCapture::Paths>(); }
    static void layOut(const IioTree &tree) { layOutAdc(tree); }
};

void TestAdcCapture::frameReachesCallersBuffer()
{
    IioTree tree;
    layOut(tree);
    const QByteArray frame = Le16::frame([](int i) { return double(i * 257 % 65536); }, AdcCapture::frameSamples);
    tree.put(BoardLayout::characterDevice, frame);

    MessageCollector messages;
    AdcCapture capture(paths(tree));
    uint8_t buffer[AdcCapture::frameBytes + 1];
    buffer[AdcCapture::frameBytes] = 0xa5; // nothing is written past the frame
    QVERIFY(capture.capture(buffer));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), AdcCapture::frameBytes), frame);
    QCOMPARE(buffer[AdcCapture::frameBytes], uint8_t(0xa5));
    QCOMPARE(Le16::word(buffer, 255), uint16_t(255 * 257));
    QCOMPARE(tree.get("iio:device0/buffer/enable"), QByteArray("1"));
    QCOMPARE(messages.lines(), QStringList());
}

void TestAdcCapture::silentDevice_data()
{
    // A FIFO held open by a writer that has written `queued` bytes and
    // writes no more stands for the character device.
    QTest::addColumn<bool>("stops"); // "buffer/enable" takes the "0"
    QTest::addColumn<int>("queued");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("waits"); // the bound is waited out
    // A stopped buffer gets no new scan: what it kept is read at once, and
    // the frame is short, with no wait. Part of a frame is first taken for
    // a buffer that filled slowly: the capture after it tells.
    QTest::newRow("stopped, empty") << true << 0 << "short read (0 of 512 bytes)" << false;
    QTest::newRow("stopped, 100 bytes kept") << true << 100 << "short read (0 of 512 bytes)" << false;
    // A buffer that would not stop may still fill: the wait stays, bounded.
    QTest::newRow("running, empty") << false << 0 << "no whole frame within 100 ms (0 of 512 bytes)" << true;
    QTest::newRow("running, 100 bytes") << false << 100 << "no whole frame within 100 ms (100 of 512 bytes)" << true;
}

void TestAdcCapture::silentDevice()
{
    QFETCH(bool, stops);
    QFETCH(int, queued);
    QFETCH(QString, reason);
    QFETCH(bool, waits);
    IioTree tree;
    layOut(tree);
    if (!stops) {
        if (!QFile::exists("/dev/full"))
            QSKIP("needs /dev/full to stand for a buffer/enable that refuses every value");
        tree.remove(0, "buffer/enable");
        QVERIFY(QFile::link("/dev/full", tree.path("iio:device0/buffer/enable")));
    }
    const QByteArray device = QFile::encodeName(tree.path(BoardLayout::characterDevice));
    QCOMPARE(::mkfifo(device.constData(), 0600), 0);
    const int writer = ::open(device.constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(writer >= 0);
    const QByteArray bytes(queued, '\x11');
    QCOMPARE(::write(writer, bytes.constData(), size_t(queued)), ssize_t(queued));

    MessageCollector messages;
    AdcCapture capture(paths(tree));
    uint8_t buffer[AdcCapture::frameBytes];
    if (stops && queued > 0) {
        QVERIFY(!capture.capture(buffer));
        QVERIFY(capture.filling());
        QCOMPARE(messages.lines(), QStringList());
    }
    QElapsedTimer took;
    took.start();
    QVERIFY(!capture.capture(buffer));
    QVERIFY(!capture.filling());
    const qint64 elapsed = took.elapsed();
    qInfo("one capture on a silent device took %lld ms (bound %d ms)", elapsed, AdcCapture::frameTimeoutMs);
    // Only the lower bound is timed (a busy machine makes waits longer,
    // never shorter); an unbounded read would never return at all.
    if (waits)
        QVERIFY2(elapsed >= AdcCapture::frameTimeoutMs - 5, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
    QCOMPARE(messages.count(tree.path(BoardLayout::characterDevice) + ": " + reason), 1);
    ::close(writer);
}

void TestAdcCapture::otherDeviceInAdcPlaceLeftAlone()
{
    // The ADC goes away and another device takes its index: after the
    // failed capture nothing is written there until the ADC is back.
    IioTree tree;
    layOut(tree);
    const QByteArray frame = Le16::frame([](int i) { return double(i); }, AdcCapture::frameSamples);
    tree.put(BoardLayout::characterDevice, frame);
    MessageCollector messages;
    AdcCapture capture(paths(tree));
    uint8_t buffer[AdcCapture::frameBytes];
    QVERIFY(capture.capture(buffer));

    QFile::remove(tree.path(BoardLayout::characterDevice));
    QVERIFY(!capture.capture(buffer)); // the failed capture
    const QByteArray adcName = tree.get(0, "name");
    tree.put(0, "name", "lsm6ds3_gyro\n");
    tree.put(0, "buffer/enable", "untouched");
    tree.put(BoardLayout::characterDevice, frame);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!capture.capture(buffer));
    QCOMPARE(tree.get(0, "buffer/enable"), QByteArray("untouched"));
    QCOMPARE(messages.count("holds another device (\"lsm6ds3_gyro\", not \"" + adcName.trimmed() + "\")"), 1);

    tree.put(0, "name", adcName);
    QVERIFY(capture.capture(buffer));
    QCOMPARE(tree.get(0, "buffer/enable"), QByteArray("1"));
}

void TestAdcCapture::youngBufferFillsFirst()
{
    // A capture right after the buffer started (a late tick, the next on
    // its heels) lets it run on, within the bound, before it stops it.
    // Only the lower bound is timed: a busy machine makes waits longer.
    IioTree tree;
    layOut(tree);
    tree.put(BoardLayout::characterDevice, Le16::frame([](int i) { return double(i); }, AdcCapture::frameSamples));
    AdcCapture capture(paths(tree));
    uint8_t buffer[AdcCapture::frameBytes];
    QElapsedTimer took;
    took.start();
    QVERIFY(capture.capture(buffer));
    QVERIFY2(took.elapsed() >= AdcCapture::frameTimeoutMs - 5, qPrintable(QString::number(took.elapsed())));
}

void TestAdcCapture::partFrameWaitsForNextCapture()
{
    // A buffer that filled slowly (it started late, or its scans came late)
    // gives part of a frame: the capture stops and starts the buffer as
    // every capture does, hands the caller nothing and tells no outage,
    // and the next capture's whole frame comes with no "works again".
    IioTree tree;
    layOut(tree);
    const QByteArray device = QFile::encodeName(tree.path(BoardLayout::characterDevice));
    QCOMPARE(::mkfifo(device.constData(), 0600), 0);
    const int writer = ::open(device.constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(writer >= 0);
    // buffer/enable a FIFO too, so that each byte written to it stays visible.
    const QByteArray enable = QFile::encodeName(tree.path("iio:device0/buffer/enable"));
    tree.remove(0, "buffer/enable");
    QCOMPARE(::mkfifo(enable.constData(), 0600), 0);
    const int enableReader = ::open(enable.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(enableReader >= 0);
    // What the kernel's buffer once held at a second start.
    const QByteArray part = Le16::frame([](int i) { return double(i); }, 241);
    QCOMPARE(::write(writer, part.constData(), size_t(part.size())), ssize_t(part.size()));

    MessageCollector messages;
    AdcCapture capture(paths(tree));
    char written[16];
    QCOMPARE(QByteArray(written, int(::read(enableReader, written, sizeof written))), QByteArray("01"));
    uint8_t buffer[AdcCapture::frameBytes];
    QVERIFY(!capture.capture(buffer));
    QVERIFY(capture.filling());
    QCOMPARE(QByteArray(written, int(::read(enableReader, written, sizeof written))), QByteArray("01"));
    QCOMPARE(messages.lines(), QStringList());

    const QByteArray frame = Le16::frame([](int i) { return double(i * 3 + 7); }, AdcCapture::frameSamples);
    QCOMPARE(::write(writer, frame.constData(), size_t(frame.size())), ssize_t(frame.size()));
    QVERIFY(capture.capture(buffer));
    QVERIFY(!capture.filling());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), AdcCapture::frameBytes), frame);
    QCOMPARE(QByteArray(written, int(::read(enableReader, written, sizeof written))), QByteArray("01"));
    QCOMPARE(messages.lines(), QStringList());
    ::close(enableReader);
    ::close(writer);
}

void TestAdcCapture::triggerFoundByName_data()
{
    // The triggers' directories as the timers registered them ("name" of
    // trigger0, trigger1, ...), which one takes the rate, and the one line
    // said about it ("" for none).
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("rated"); // -1: none
    QTest::addColumn<QString>("line");
    QTest::newRow("at trigger0") << QStringList({"tim2_trgo", "tim2_ch1"}) << 0 << QString();
    QTest::newRow("at trigger2, other timers' triggers first")
        << QStringList({"tim1_trgo", "tim1_ch1", "tim2_trgo", "tim2_ch1"}) << 2
        << "trigger \"tim2_trgo\" is ROOTtrigger2/, not ROOTtrigger0/: its rate is written there";
    QTest::newRow("at trigger10, after trigger9")
        << QStringList({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "tim2_trgo"}) << 10
        << "trigger \"tim2_trgo\" is ROOTtrigger10/, not ROOTtrigger0/: "
           "its rate is written there";
    QTest::newRow("none") << QStringList({"tim1_trgo", "tim2_ch1", "tim2_trgo_x"}) << -1
                          << "no trigger named \"tim2_trgo\" in ROOTtrigger*/name: the ADC's rate is not set, "
                             "and no other trigger's is written";
}

void TestAdcCapture::triggerFoundByName()
{
    QFETCH(QStringList, names);
    QFETCH(int, rated);
    QFETCH(QString, line);
    IioTree tree;
    layOut(tree);
    QVERIFY(QDir(tree.path("trigger0")).removeRecursively());
    for (int i = 0; i < names.size(); ++i) {
        tree.put(QStringLiteral("trigger%1/name").arg(i), names.at(i).toLatin1() + '\n');
        tree.put(QStringLiteral("trigger%1/sampling_frequency").arg(i), "0\n");
    }
    tree.put(BoardLayout::characterDevice, Le16::frame([](int i) { return double(i); }, AdcCapture::frameSamples));
    line.replace("ROOT", tree.root());

    MessageCollector messages;
    {
        AdcCapture capture(paths(tree));
        uint8_t buffer[AdcCapture::frameBytes];
        for (int i = 0; i < 3; ++i)
            capture.capture(buffer);
    }
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(tree.get(QStringLiteral("trigger%1/sampling_frequency").arg(i)),
                 QByteArray(i == rated ? "1000" : "0\n"));
    // Said once, however often the configuration is done again (a board
    // without the trigger refuses it as the current one: here it is a plain
    // file, and takes it).
    QCOMPARE(messages.lines(), line.isEmpty() ? QStringList() : QStringList({line}));
    QCOMPARE(tree.get("iio:device0/trigger/current_trigger"), QByteArray("tim2_trgo"));
}

void TestAdcCapture::refusedConfigurationDoneAgain()
{
    // "buffer/enable" refuses every value for a while (/dev/full in its
    // place: ENOSPC), so that the configuration done again meets the
    // settings refused (here: a watermark a directory, which no write
    // opens). Once both heal, each is written again, in the capture's
    // order, and each says it works again: no line that says a file fails
    // is its last word.
    if (!QFile::exists("/dev/full"))
        QSKIP("needs /dev/full to stand for a buffer/enable that refuses every value");
    IioTree tree;
    layOut(tree);
    tree.put(BoardLayout::characterDevice, Le16::frame([](int i) { return double(i); }, AdcCapture::frameSamples));
    MessageCollector messages;
    AdcCapture capture(paths(tree));
    uint8_t buffer[AdcCapture::frameBytes];
    QVERIFY(capture.capture(buffer));

    const QString enable = tree.path("iio:device0/buffer/enable");
    const QString watermark = tree.path("iio:device0/buffer/watermark");
    tree.remove(0, "buffer/enable");
    QVERIFY(QFile::link("/dev/full", enable));
    tree.remove(0, "buffer/watermark");
    QVERIFY(QDir().mkpath(watermark));
    for (int i = 0; i < 3; ++i)
        capture.capture(buffer);
    QCOMPARE(messages.count(enable + ": cannot write \"0\": No space left on device"), 1);
    QCOMPARE(messages.count(watermark + ": cannot write \"128\": "), 1);

    QFile::remove(enable);
    tree.put(0, "buffer/enable", "1\n");
    QVERIFY(capture.capture(buffer)); // the buffer stops: the refused setting is written again
    QCOMPARE(messages.count(watermark + ": "), 1);
    QVERIFY(QDir(watermark).removeRecursively());
    tree.put(0, "buffer/watermark", "1\n");
    tree.put(0, "buffer/length", "2\n");
    QVERIFY(capture.capture(buffer));
    QVERIFY(capture.capture(buffer));
    QCOMPARE(tree.get(0, "buffer/watermark"), QByteArray("128"));
    QCOMPARE(tree.get(0, "buffer/length"), QByteArray("256"));
    QCOMPARE(tree.get(0, "buffer/enable"), QByteArray("1"));
    QCOMPARE(messages.lines(), QStringList({enable + ": cannot write \"0\": No space left on device",
                                            watermark + ": cannot write \"128\": Is a directory",
                                            enable + ": works again", watermark + ": works again"}));
}

QTEST_GUILESS_MAIN(TestAdcCapture)
#include "tst_adccapture.moc"
