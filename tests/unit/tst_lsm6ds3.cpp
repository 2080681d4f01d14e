// SPDX-License-Identifier: GPL-3.0-or-later
// The accelerometer and gyroscope backends on a temporary IIO device tree.

#include "iiotree.h"
#include "messagecollector.h"
#include "lsm6ds3accelerometer.h"
#include "lsm6ds3gyroscope.h"

#include <QFile>
#include <QLocale>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(const QMetaObject *)

namespace {

// Lays out a sensor device: its sampling frequency, the three scales (per
// axis, or one shared by all axes) and the three raw values.
void makeSensor(const IioTree &tree, int n, const QString &type, const QByteArray &raw,
                const QByteArray &scale, bool sharedScale = false)
{
    tree.put(n, QStringLiteral("sampling_frequency"), "26\n");
    for (const char *axis : {"x", "y", "z"}) {
        if (!sharedScale)
            tree.put(n, QStringLiteral("in_%1_%2_scale").arg(type, axis), scale);
        tree.put(n, QStringLiteral("in_%1_%2_raw").arg(type, axis), raw);
    }
    if (sharedScale)
        tree.put(n, QStringLiteral("in_%1_scale").arg(type), scale);
}

QList<float> sample(const QSignalSpy &spy, int i)
{
    const QList<QVariant> args = spy.at(i);
    return {args.at(1).toFloat(), args.at(2).toFloat(), args.at(3).toFloat()};
}

} // namespace

class TestLsm6ds3 : public QObject
{
    Q_OBJECT

private slots:
    void writesSamplingFrequencyExactly();
    void scaledSample_data();
    void scaledSample();
    void gyroscopeSample();
    void sharedScale();
    void perAxisScaleWins();
    void keptOpenRawSeesRewrite();
    void scaleParsedInEveryLocale();
    void directoryWithoutSlash();
    void unreadableScaleMeansNoSamples_data();
    void unreadableScaleMeansNoSamples();
    void failedRawReadEmitsNothingAndRecovers();
    void rawFileAppearingLaterIsOpened();
    void failingDescriptorIsReopened();
    void scaleReadLaterStartsSamples();
    void refusedSamplingWriteIsReported();
    void timerDrivesTicks();
    void metaObjectInterface_data();
    void metaObjectInterface();
};

void TestLsm6ds3::writesSamplingFrequencyExactly()
{
    IioTree tree;
    makeSensor(tree, 0, "accel", "1\n", "1\n");
    makeSensor(tree, 1, "anglvel", "1\n", "1\n");
    Lsm6ds3Accelerometer accelerometer(500, tree.device(0));
    Lsm6ds3Gyroscope gyroscope(500, tree.device(1));
    QCOMPARE(tree.get(0, "sampling_frequency"), QByteArray("416"));
    QCOMPARE(tree.get(1, "sampling_frequency"), QByteArray("104"));
}

void TestLsm6ds3::scaledSample_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("scale");
    QTest::addColumn<double>("expected"); // the single-precision product, widened
    QTest::newRow("100 x 0.5") << QByteArray("100\n") << QByteArray("0.5\n") << 50.0;
    QTest::newRow("-3 x 0.1 in single precision")
        << QByteArray("-3\n") << QByteArray("0.1\n") << -0.30000001192092896;
    QTest::newRow("1 g on the lsm6ds3 2 g range")
        << QByteArray("16384\n") << QByteArray("0.000598\n") << double(16384.0f * 0.000598f);
    QTest::newRow("NUL ends the raw text") << QByteArray("12\0 99\n", 7) << QByteArray("0.5\n") << 6.0;
    QTest::newRow("NUL ends the scale text") << QByteArray("4\n") << QByteArray("0.25\0" "7\n", 7) << 1.0;
    QTest::newRow("true zero") << QByteArray("0\n") << QByteArray("0.5\n") << 0.0;
}

void TestLsm6ds3::scaledSample()
{
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, scale);
    QFETCH(double, expected);
    IioTree tree;
    makeSensor(tree, 2, "accel", raw, scale);
    Lsm6ds3Accelerometer accelerometer(500, tree.device(2));
    QSignalSpy spy(&accelerometer, &Lsm6ds3Accelerometer::doAddSample);
    const QDateTime before = QDateTime::currentDateTime();
    accelerometer.timeout();
    QCOMPARE(spy.count(), 1);
    for (float value : sample(spy, 0))
        QCOMPARE(double(value), expected);
    const QDateTime time = spy.at(0).at(0).toDateTime();
    QVERIFY(time >= before && time <= QDateTime::currentDateTime());
}

void TestLsm6ds3::gyroscopeSample()
{
    IioTree tree;
    makeSensor(tree, 1, "anglvel", "-3\n", "0.1\n");
    Lsm6ds3Gyroscope gyroscope(500, tree.device(1));
    QSignalSpy spy(&gyroscope, &Lsm6ds3Gyroscope::doAddSample);
    gyroscope.timeout();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(double(sample(spy, 0).at(2)), -0.30000001192092896);
}

void TestLsm6ds3::sharedScale()
{
    IioTree tree;
    makeSensor(tree, 0, "accel", "100\n", "0.5\n", true);
    makeSensor(tree, 1, "anglvel", "10\n", "0.25\n", true);
    Lsm6ds3Accelerometer accelerometer(500, tree.device(0));
    Lsm6ds3Gyroscope gyroscope(500, tree.device(1));
    QSignalSpy accSpy(&accelerometer, &Lsm6ds3Accelerometer::doAddSample);
    QSignalSpy gyroSpy(&gyroscope, &Lsm6ds3Gyroscope::doAddSample);
    accelerometer.timeout();
    gyroscope.timeout();
    QCOMPARE(sample(accSpy, 0), QList<float>({50.0f, 50.0f, 50.0f}));
    QCOMPARE(sample(gyroSpy, 0), QList<float>({2.5f, 2.5f, 2.5f}));
}

void TestLsm6ds3::perAxisScaleWins()
{
    IioTree tree;
    makeSensor(tree, 0, "accel", "100\n", "0.5\n");
    tree.put(0, "in_accel_scale", "2\n");
    tree.put(0, "in_accel_y_scale", "0.25\n");
    Lsm6ds3Accelerometer accelerometer(500, tree.device(0));
    QSignalSpy spy(&accelerometer, &Lsm6ds3Accelerometer::doAddSample);
    accelerometer.timeout();
    QCOMPARE(sample(spy, 0), QList<float>({50.0f, 25.0f, 50.0f}));
}

void TestLsm6ds3::keptOpenRawSeesRewrite()
{
    IioTree tree;
    makeSensor(tree, 0, "accel", "100\n", "1\n");
    Lsm6ds3Accelerometer accelerometer(500, tree.device(0));
    QSignalSpy spy(&accelerometer, &Lsm6ds3Accelerometer::doAddSample);
    accelerometer.timeout();
    tree.rewrite(0, "in_accel_x_raw", "-7 \n"); // same width, in place
    tree.rewrite(0, "in_accel_z_raw", "12\n\n");
    accelerometer.timeout();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(sample(spy, 0), QList<float>({100.0f, 100.0f, 100.0f}));
    QCOMPARE(sample(spy, 1), QList<float>({-7.0f, 100.0f, 12.0f}));
}

void TestLsm6ds3::scaleParsedInEveryLocale()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    IioTree tree;
    makeSensor(tree, 0, "accel", "3\n", "0.5\n");
    Lsm6ds3Accelerometer accelerometer(500, tree.device(0));
    QLocale::setDefault(saved);
    QSignalSpy spy(&accelerometer, &Lsm6ds3Accelerometer::doAddSample);
    accelerometer.timeout();
    QCOMPARE(sample(spy, 0), QList<float>({1.5f, 1.5f, 1.5f}));
}

void TestLsm6ds3::directoryWithoutSlash()
{
    IioTree tree;
    makeSensor(tree, 0, "accel", "100\n", "0.5\n");
    MessageCollector messages;
    QString device = tree.device(0);
    device.chop(1);
    Lsm6ds3Accelerometer accelerometer(1, device);
    QVERIFY(!accelerometer.hasScales());
    QSignalSpy spy(&accelerometer, &Lsm6ds3Accelerometer::doAddSample);
    accelerometer.timeout();
    QTest::qWait(20);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(tree.get(0, "sampling_frequency"), QByteArray("26\n"));
    QVERIFY(!QFile::exists(device + "sampling_frequency")); // nothing created beside it
    QCOMPARE(messages.count(device + "sampling_frequency: "), 1);
    QCOMPARE(messages.count(device + "in_accel_x_scale: "), 1);
}

void TestLsm6ds3::unreadableScaleMeansNoSamples_data()
{
    QTest::addColumn<QByteArray>("yScale"); // empty: the attribute is missing
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("empty") << QByteArray("\n");
    QTest::newRow("not a number") << QByteArray("n/a\n");
    QTest::newRow("nan") << QByteArray("nan\n");
    QTest::newRow("inf") << QByteArray("inf\n");
}

void TestLsm6ds3::unreadableScaleMeansNoSamples()
{
    QFETCH(QByteArray, yScale);
    IioTree tree;
    makeSensor(tree, 0, "accel", "100\n", "0.5\n");
    if (yScale.isEmpty())
        tree.remove(0, "in_accel_y_scale");
    else
        tree.put(0, "in_accel_y_scale", yScale);
    MessageCollector messages;
    Lsm6ds3Accelerometer accelerometer(500, tree.device(0));
    QSignalSpy spy(&accelerometer, &Lsm6ds3Accelerometer::doAddSample);
    for (int i = 0; i < 3; ++i)
        accelerometer.timeout();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(messages.lines().size(), 1);
    QVERIFY2(messages.lines().at(0).startsWith(tree.device(0) + "in_accel_y_scale: "),
             qPrintable(messages.lines().at(0)));
}

void TestLsm6ds3::failedRawReadEmitsNothingAndRecovers()
{
    IioTree tree;
    makeSensor(tree, 0, "accel", "100\n", "1\n");
    MessageCollector messages;
    Lsm6ds3Accelerometer accelerometer(500, tree.device(0));
    QSignalSpy spy(&accelerometer, &Lsm6ds3Accelerometer::doAddSample);
    tree.rewrite(0, "in_accel_y_raw", "abc\n");
    for (int i = 0; i < 3; ++i)
        accelerometer.timeout();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(messages.lines(), QStringList({tree.device(0) + "in_accel_y_raw: not an integer: \"abc\""}));

    tree.rewrite(0, "in_accel_y_raw", "5  \n");
    accelerometer.timeout();
    accelerometer.timeout();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(sample(spy, 1), QList<float>({100.0f, 5.0f, 100.0f}));
    QCOMPARE(messages.lines().size(), 2);
    QCOMPARE(messages.lines().at(1), tree.device(0) + "in_accel_y_raw: works again");
}

void TestLsm6ds3::rawFileAppearingLaterIsOpened()
{
    IioTree tree;
    makeSensor(tree, 0, "accel", "100\n", "1\n");
    tree.remove(0, "in_accel_z_raw");
    MessageCollector messages;
    Lsm6ds3Accelerometer accelerometer(500, tree.device(0));
    QSignalSpy spy(&accelerometer, &Lsm6ds3Accelerometer::doAddSample);
    accelerometer.timeout();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(messages.count(tree.device(0) + "in_accel_z_raw: "), 1);
    tree.put(0, "in_accel_z_raw", "9\n");
    accelerometer.timeout();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(sample(spy, 0), QList<float>({100.0f, 100.0f, 9.0f}));
    QCOMPARE(messages.count("works again"), 1);
}

void TestLsm6ds3::failingDescriptorIsReopened()
{
    // A driver unbound and bound again: the kept-open descriptor fails for
    // ever while a new file stands at the path. /proc/self/mem stands for the
    // dead descriptor (it opens, and every read at offset 0 fails with EIO).
    IioTree tree;
    makeSensor(tree, 0, "accel", "100\n", "1\n");
    tree.remove(0, "in_accel_x_raw");
    QVERIFY(QFile::link("/proc/self/mem", tree.device(0) + "in_accel_x_raw"));
    MessageCollector messages;
    Lsm6ds3Accelerometer accelerometer(500, tree.device(0));
    QSignalSpy spy(&accelerometer, &Lsm6ds3Accelerometer::doAddSample);
    accelerometer.timeout();
    accelerometer.timeout();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(messages.count(tree.device(0) + "in_accel_x_raw: "), 1);

    // Bound again: new files, and the sensor back at its probe rate.
    tree.remove(0, "in_accel_x_raw");
    tree.put(0, "in_accel_x_raw", "-4\n");
    tree.put(0, "sampling_frequency", "26\n");
    accelerometer.timeout();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(tree.get(0, "sampling_frequency"), QByteArray("416"));
    QCOMPARE(sample(spy, 0), QList<float>({-4.0f, 100.0f, 100.0f}));
    QCOMPARE(messages.lines().last(), tree.device(0) + "in_accel_x_raw: works again");
}

void TestLsm6ds3::scaleReadLaterStartsSamples()
{
    // A scale missing at start (a driver still probing) is read on a later
    // tick, and samples follow from then on, driven by the backend's timer.
    IioTree tree;
    makeSensor(tree, 0, "accel", "8\n", "0.5\n");
    tree.remove(0, "in_accel_z_scale");
    MessageCollector messages;
    Lsm6ds3Accelerometer accelerometer(10, tree.device(0));
    QVERIFY(!accelerometer.hasScales());
    QSignalSpy spy(&accelerometer, &Lsm6ds3Accelerometer::doAddSample);
    QTest::qWait(50);
    QCOMPARE(spy.count(), 0);
    tree.put(0, "in_accel_z_scale", "0.25\n");
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 1, 5000);
    QVERIFY(accelerometer.hasScales());
    QCOMPARE(sample(spy, 0), QList<float>({4.0f, 4.0f, 2.0f}));
    QCOMPARE(messages.lines(), QStringList({tree.device(0) + "in_accel_z_scale: No such file or directory; "
                                                             "no accelerometer samples until it reads",
                                            tree.device(0) + "in_accel_z_scale: works again"}));
}

void TestLsm6ds3::refusedSamplingWriteIsReported()
{
    if (!QFile::exists("/dev/full"))
        QSKIP("needs /dev/full to stand for an attribute that refuses its value");
    IioTree tree;
    makeSensor(tree, 0, "accel", "2\n", "1\n");
    tree.remove(0, "sampling_frequency");
    QVERIFY(QFile::link("/dev/full", tree.device(0) + "sampling_frequency"));
    MessageCollector messages;
    Lsm6ds3Accelerometer accelerometer(500, tree.device(0));
    QCOMPARE(messages.lines().size(), 1);
    QVERIFY(messages.lines().at(0).startsWith(tree.device(0) + "sampling_frequency: "));
    QSignalSpy spy(&accelerometer, &Lsm6ds3Accelerometer::doAddSample);
    accelerometer.timeout(); // goes on at the device's own rate
    QCOMPARE(spy.count(), 1);
}

void TestLsm6ds3::timerDrivesTicks()
{
    IioTree tree;
    makeSensor(tree, 0, "accel", "1\n", "1\n");
    Lsm6ds3Accelerometer accelerometer(10, tree.device(0));
    QSignalSpy spy(&accelerometer, &Lsm6ds3Accelerometer::doAddSample);
    QCOMPARE(spy.count(), 0); // construction emits nothing
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 3, 5000);
    QVERIFY(spy.at(0).at(0).toDateTime() <= spy.at(2).at(0).toDateTime());
}

void TestLsm6ds3::metaObjectInterface_data()
{
    QTest::addColumn<const QMetaObject *>("meta");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::newRow("accelerometer") << &Lsm6ds3Accelerometer::staticMetaObject << QByteArray("Lsm6ds3Accelerometer")
                                   << QList<QByteArray>({"time", "accX", "accY", "accZ"});
    QTest::newRow("gyroscope") << &Lsm6ds3Gyroscope::staticMetaObject << QByteArray("Lsm6ds3Gyroscope")
                               << QList<QByteArray>({"time", "gyroX", "gyroY", "gyroZ"});
}

void TestLsm6ds3::metaObjectInterface()
{
    QFETCH(const QMetaObject *, meta);
    QFETCH(QByteArray, className);
    QFETCH(QList<QByteArray>, names);
    QCOMPARE(QByteArray(meta->className()), className);
    QCOMPARE(meta->superClass(), &QObject::staticMetaObject);
    QCOMPARE(meta->methodCount() - meta->methodOffset(), 2);
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 0);
    const QMetaMethod signal = meta->method(meta->methodOffset());
    QCOMPARE(signal.methodType(), QMetaMethod::Signal);
    QCOMPARE(signal.methodSignature(), QByteArray("doAddSample(QDateTime,float,float,float)"));
    QCOMPARE(signal.parameterNames(), names);
    const QMetaMethod slot = meta->method(meta->methodOffset() + 1);
    QCOMPARE(slot.methodType(), QMetaMethod::Slot);
    QCOMPARE(slot.access(), QMetaMethod::Public);
    QCOMPARE(slot.methodSignature(), QByteArray("timeout()"));
}

QTEST_GUILESS_MAIN(TestLsm6ds3)
#include "tst_lsm6ds3.moc"
