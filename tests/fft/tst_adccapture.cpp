// The ADC capture on its own, on the board's ADC tree with a fake character
// device: the frame's bytes reach the caller's buffer unchanged, and a device
// that never delivers ends the capture within its bound.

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
    void silentDeviceWaitIsBounded();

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

void TestAdcCapture::silentDeviceWaitIsBounded()
{
    // A FIFO held open by a writer that never writes: the capture must give
    // up after its 100 ms bound. Asserted here with room for a loaded
    // machine: under 1000 ms, where an unbounded read would never return.
    IioTree tree;
    layOut(tree);
    const QByteArray device = QFile::encodeName(tree.path(BoardLayout::characterDevice));
    QCOMPARE(::mkfifo(device.constData(), 0600), 0);
    const int writer = ::open(device.constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(writer >= 0);

    MessageCollector messages;
    AdcCapture capture(paths(tree));
    uint8_t buffer[AdcCapture::frameBytes];
    QElapsedTimer took;
    took.start();
    QVERIFY(!capture.capture(buffer));
    const qint64 elapsed = took.elapsed();
    qInfo("one capture on a silent device took %lld ms (bound %d ms)", elapsed, AdcCapture::frameTimeoutMs);
    QVERIFY2(elapsed >= AdcCapture::frameTimeoutMs - 5, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
    QCOMPARE(messages.count("no whole frame within 100 ms"), 1);
    ::close(writer);
}

QTEST_GUILESS_MAIN(TestAdcCapture)
#include "tst_adccapture.moc"
