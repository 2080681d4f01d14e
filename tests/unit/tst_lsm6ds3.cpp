// SPDX-License-Identifier: GPL-3.0-or-later
// The accelerometer and gyroscope backends on a temporary IIO device tree:
// samples as tables of rows, then the files that fail, devices that go away,
// come back elsewhere or with another scale, and the health the backends tell.

#include "iiotree.h"
#include "messagecollector.h"
#include "lsm6ds3accelerometer.h"
#include "lsm6ds3gyroscope.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(const QMetaObject *)

namespace {

enum class Sensor { Accelerometer, Gyroscope };
// Where the scale of each axis comes from: its own file, the one file the
// mainline driver shares among the axes, or both (the axis's own wins).
enum class Scales { PerAxis, Shared, Both };

// One sensor device laid out as its driver does (name, rates, scales, raw
// values) on a tree of its own, and the backend bound to it. Every test
// builds its device with this, then changes the files the case needs.
class Fixture
{
public:
    explicit Fixture(Sensor sensor = Sensor::Accelerometer, const QByteArray &raw = "1\n",
                     const QByteArray &scale = "1\n", Scales scales = Scales::PerAxis, int n = 2)
        : sensor(sensor), n(n)
    {
        lay(n, scale, raw, scales);
    }

    // The device's attribute `name` ("in_accel_x_raw", with the type of
    // the sensor put in for "%1").
    QString file(const QString &name) const { return tree.device(n) + named(name); }
    void put(const QString &name, const QByteArray &bytes) const { tree.put(n, named(name), bytes); }
    void rewrite(const QString &name, const QByteArray &bytes) const { tree.rewrite(n, named(name), bytes); }
    void remove(const QString &name) const { tree.remove(n, named(name)); }
    QByteArray get(const QString &name, int at = -1) const { return tree.get(at < 0 ? n : at, name); }

    // The backend on the device (or on `directory`), with its table of
    // places to look for the device again.
    QObject *make(int periodMs = 500, const QString &directory = QString())
    {
        const QString device = directory.isNull() ? tree.device(n) : directory;
        if (sensor == Sensor::Accelerometer)
            backend.reset(new Lsm6ds3Accelerometer(periodMs, device, tree.table()));
        else
            backend.reset(new Lsm6ds3Gyroscope(periodMs, device, tree.table()));
        return backend.get();
    }
    // The backend as start-up makes it: from its directory alone, with no
    // parent; it looks for the device again beside that directory.
    QObject *makeFromDirectory()
    {
        if (sensor == Sensor::Accelerometer)
            backend.reset(new Lsm6ds3Accelerometer(500, tree.device(n), nullptr));
        else
            backend.reset(new Lsm6ds3Gyroscope(500, tree.device(n), nullptr));
        return backend.get();
    }
    void tick() const { QVERIFY(QMetaObject::invokeMethod(backend.get(), "timeout")); }
    std::unique_ptr<QSignalSpy> samples() const
    {
        return std::make_unique<QSignalSpy>(backend.get(), SIGNAL(doAddSample(QDateTime, float, float, float)));
    }

    // The device goes away as an unbound driver's does: the kept-open raw
    // files stop giving values and the directory disappears.
    void unplug(int at) const
    {
        for (const char *axis : {"x", "y", "z"})
            tree.put(at, QStringLiteral("in_%1_%2_raw").arg(type(), QLatin1String(axis)), QByteArray());
        QVERIFY(QDir(tree.device(at)).removeRecursively());
    }
    // A device of the sensor's kind (or `other`) appears at index `at`.
    void lay(int at, const QByteArray &scale, const QByteArray &raw = "1\n", Scales scales = Scales::PerAxis,
             bool other = false) const
    {
        const bool accelerometer = (sensor == Sensor::Accelerometer) != other;
        tree.layOut(BoardLayout::sensor(QStringLiteral("iio:device%1/").arg(at),
                                        accelerometer ? "lsm6ds3_accel" : "lsm6ds3_gyro",
                                        accelerometer ? "accel" : "anglvel", scale, raw, scales == Scales::Shared));
        if (scales == Scales::Both)
            tree.put(at, QStringLiteral("in_%1_scale").arg(accelerometer ? "accel" : "anglvel"), "2\n");
    }

    QString type() const { return sensor == Sensor::Accelerometer ? "accel" : "anglvel"; }
    QString named(const QString &name) const { return name.contains("%1") ? name.arg(type()) : name; }

    IioTree tree;
    Sensor sensor;
    int n;
    std::unique_ptr<QObject> backend;
};

QList<float> sample(const QSignalSpy &spy, int i)
{
    const QList<QVariant> args = spy.at(i);
    return {args.at(1).toFloat(), args.at(2).toFloat(), args.at(3).toFloat()};
}

} // namespace

Q_DECLARE_METATYPE(Sensor)
Q_DECLARE_METATYPE(Scales)

// Records a backend's signals in the order they come.
class SignalOrder : public QObject
{
    Q_OBJECT

public:
    explicit SignalOrder(QObject *backend)
    {
        connect(backend, SIGNAL(doAddSample(QDateTime, float, float, float)), this, SLOT(sample()));
        connect(backend, SIGNAL(doHealthChanged(bool, QDateTime)), this, SLOT(health(bool, QDateTime)));
    }
    QByteArray order;
    QList<QDateTime> since;

private slots:
    void sample() { order += 'S'; }
    void health(bool failing, const QDateTime &time)
    {
        order += failing ? 'F' : 'R';
        since << time;
    }
};

class TestLsm6ds3 : public QObject
{
    Q_OBJECT

private slots:
    void scaledSample_data();
    void scaledSample();
    void keptOpenRawSeesRewrite();
    void directoryWithoutSlash();
    void unreadableScaleMeansNoSamples_data();
    void unreadableScaleMeansNoSamples();
    void failedRawReadEmitsNothingAndRecovers();
    void rawFileAppearingLaterIsOpened();
    void failingDescriptorIsReopened();
    void scaleReadLaterStartsSamples();
    void refusedSamplingWriteIsReported();
    void timerDrivesTicks();
    void movedDeviceFoundAgain_data();
    void movedDeviceFoundAgain();
    void foundAgainBesideItsDirectory_data();
    void foundAgainBesideItsDirectory();
    void otherDeviceInOldPlaceNeverWritten();
    void healthToldOnChangesOnly();
    void metaObjectInterface_data();
    void metaObjectInterface();
};

void TestLsm6ds3::scaledSample_data()
{
    QTest::addColumn<Sensor>("sensor");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("scale");
    QTest::addColumn<Scales>("scales");
    QTest::addColumn<QByteArray>("yScale");      // the Y axis's own scale file, when not empty
    QTest::addColumn<bool>("germanLocale");      // the user's locale while the backend is made
    QTest::addColumn<QByteArray>("rate");        // written to "sampling_frequency", exactly
    QTest::addColumn<QList<double>>("expected"); // the single-precision products, widened

    const Sensor acc = Sensor::Accelerometer;
    const Sensor gyro = Sensor::Gyroscope;
    const Scales own = Scales::PerAxis;
    auto all = [](double v) { return QList<double>({v, v, v}); };
    QTest::newRow("100 x 0.5") << acc << QByteArray("100\n") << QByteArray("0.5\n") << own << QByteArray() << false
                               << QByteArray("416") << all(50.0);
    QTest::newRow("-3 x 0.1 in single precision")
        << acc << QByteArray("-3\n") << QByteArray("0.1\n") << own << QByteArray() << false << QByteArray("416")
        << all(-0.30000001192092896);
    QTest::newRow("1 g on the lsm6ds3 2 g range")
        << acc << QByteArray("16384\n") << QByteArray("0.000598\n") << own << QByteArray() << false << QByteArray("416")
        << all(double(16384.0f * 0.000598f));
    QTest::newRow("NUL ends the raw text") << acc << QByteArray("12\0 99\n", 7) << QByteArray("0.5\n") << own
                                           << QByteArray() << false << QByteArray("416") << all(6.0);
    QTest::newRow("NUL ends the scale text") << acc << QByteArray("4\n")
                                             << QByteArray("0.25\0"
                                                           "7\n",
                                                           7)
                                             << own << QByteArray() << false << QByteArray("416") << all(1.0);
    QTest::newRow("true zero") << acc << QByteArray("0\n") << QByteArray("0.5\n") << own << QByteArray() << false
                               << QByteArray("416") << all(0.0);
    QTest::newRow("gyroscope -3 x 0.1") << gyro << QByteArray("-3\n") << QByteArray("0.1\n") << own << QByteArray()
                                        << false << QByteArray("104") << all(-0.30000001192092896);
    QTest::newRow("accelerometer shared scale") << acc << QByteArray("100\n") << QByteArray("0.5\n") << Scales::Shared
                                                << QByteArray() << false << QByteArray("416") << all(50.0);
    QTest::newRow("gyroscope shared scale") << gyro << QByteArray("10\n") << QByteArray("0.25\n") << Scales::Shared
                                            << QByteArray() << false << QByteArray("104") << all(2.5);
    QTest::newRow("the axis's own scale wins over the shared 2")
        << acc << QByteArray("100\n") << QByteArray("0.5\n") << Scales::Both << QByteArray("0.25\n") << false
        << QByteArray("416") << QList<double>({50.0, 25.0, 50.0});
    QTest::newRow("decimal point in a German locale") << acc << QByteArray("3\n") << QByteArray("0.5\n") << own
                                                      << QByteArray() << true << QByteArray("416") << all(1.5);
}

void TestLsm6ds3::scaledSample()
{
    QFETCH(Sensor, sensor);
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, scale);
    QFETCH(Scales, scales);
    QFETCH(QByteArray, yScale);
    QFETCH(bool, germanLocale);
    QFETCH(QByteArray, rate);
    QFETCH(QList<double>, expected);

    Fixture fixture(sensor, raw, scale, scales);
    if (!yScale.isEmpty())
        fixture.put("in_%1_y_scale", yScale);
    const QLocale saved;
    if (germanLocale)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    MessageCollector messages;
    fixture.make();
    QLocale::setDefault(saved);
    QCOMPARE(fixture.get("sampling_frequency"), rate);

    const auto spy = fixture.samples();
    const QDateTime before = QDateTime::currentDateTime();
    fixture.tick();
    QCOMPARE(spy->count(), 1);
    const QList<float> values = sample(*spy, 0);
    for (int axis = 0; axis < 3; ++axis)
        QCOMPARE(double(values.at(axis)), expected.at(axis));
    const QDateTime time = spy->at(0).at(0).toDateTime();
    QVERIFY(time >= before && time <= QDateTime::currentDateTime());
    QCOMPARE(messages.lines(), QStringList());
}

void TestLsm6ds3::keptOpenRawSeesRewrite()
{
    Fixture fixture(Sensor::Accelerometer, "100\n");
    fixture.make();
    const auto spy = fixture.samples();
    fixture.tick();
    fixture.rewrite("in_%1_x_raw", "-7 \n"); // same width, in place
    fixture.rewrite("in_%1_z_raw", "12\n\n");
    fixture.tick();
    QCOMPARE(spy->count(), 2);
    QCOMPARE(sample(*spy, 0), QList<float>({100.0f, 100.0f, 100.0f}));
    QCOMPARE(sample(*spy, 1), QList<float>({-7.0f, 100.0f, 12.0f}));
}

void TestLsm6ds3::directoryWithoutSlash()
{
    Fixture fixture(Sensor::Accelerometer, "100\n", "0.5\n");
    MessageCollector messages;
    QString device = fixture.tree.device(fixture.n);
    device.chop(1);
    auto *accelerometer = static_cast<Lsm6ds3Accelerometer *>(fixture.make(1, device));
    QVERIFY(!accelerometer->hasScales());
    QCOMPARE(fixture.get("sampling_frequency"), QByteArray(BoardLayout::sensorProbeRateText));
    QVERIFY(!QFile::exists(device + "sampling_frequency")); // nothing created beside it
    QCOMPARE(messages.count(device + "sampling_frequency: "), 1);
    // No scale reads there, and no "name" either: the device counts as gone
    // and is looked for by its name, in the directories of the table.
    QCOMPARE(messages.count(device + "in_accel_x_scale: "), 0);
    QCOMPARE(messages.count("accelerometer lost: " + device + " is gone"), 1);
    const auto spy = fixture.samples();
    fixture.tick();
    QCOMPARE(accelerometer->currentDevice(), device + "/");
    QCOMPARE(messages.count("accelerometer found again at " + device + "/"), 1);
    QCOMPARE(spy->count(), 1);
    QCOMPARE(fixture.get("sampling_frequency"), QByteArray("416"));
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
    Fixture fixture(Sensor::Accelerometer, "100\n", "0.5\n");
    if (yScale.isEmpty())
        fixture.remove("in_%1_y_scale");
    else
        fixture.put("in_%1_y_scale", yScale);
    MessageCollector messages;
    fixture.make();
    const auto spy = fixture.samples();
    for (int i = 0; i < 3; ++i)
        fixture.tick();
    QCOMPARE(spy->count(), 0);
    QCOMPARE(messages.lines().size(), 1);
    QVERIFY2(messages.lines().at(0).startsWith(fixture.file("in_%1_y_scale: ")), qPrintable(messages.lines().at(0)));
}

void TestLsm6ds3::failedRawReadEmitsNothingAndRecovers()
{
    Fixture fixture(Sensor::Accelerometer, "100\n");
    MessageCollector messages;
    fixture.make();
    const auto spy = fixture.samples();
    fixture.rewrite("in_%1_y_raw", "abc\n");
    for (int i = 0; i < 3; ++i)
        fixture.tick();
    QCOMPARE(spy->count(), 0);
    QCOMPARE(messages.lines(), QStringList({fixture.file("in_%1_y_raw: not an integer: \"abc\"")}));

    fixture.rewrite("in_%1_y_raw", "5  \n");
    fixture.tick();
    fixture.tick();
    QCOMPARE(spy->count(), 2);
    QCOMPARE(sample(*spy, 1), QList<float>({100.0f, 5.0f, 100.0f}));
    QCOMPARE(messages.lines().size(), 2);
    QCOMPARE(messages.lines().at(1), fixture.file("in_%1_y_raw: works again"));
}

void TestLsm6ds3::rawFileAppearingLaterIsOpened()
{
    Fixture fixture(Sensor::Accelerometer, "100\n");
    fixture.remove("in_%1_z_raw");
    MessageCollector messages;
    fixture.make();
    const auto spy = fixture.samples();
    fixture.tick();
    QCOMPARE(spy->count(), 0);
    QCOMPARE(messages.count(fixture.file("in_%1_z_raw: ")), 1);
    fixture.put("in_%1_z_raw", "9\n");
    fixture.tick();
    QCOMPARE(spy->count(), 1);
    QCOMPARE(sample(*spy, 0), QList<float>({100.0f, 100.0f, 9.0f}));
    QCOMPARE(messages.count("works again"), 1);
}

void TestLsm6ds3::failingDescriptorIsReopened()
{
    // A driver unbound and bound again at the same index: the kept-open
    // descriptor fails for ever while a new file stands at the path.
    // /proc/self/mem stands for the dead descriptor (it opens, and every
    // read at offset 0 fails with EIO).
    Fixture fixture(Sensor::Accelerometer, "100\n");
    fixture.remove("in_%1_x_raw");
    QVERIFY(QFile::link("/proc/self/mem", fixture.file("in_%1_x_raw")));
    MessageCollector messages;
    fixture.make();
    const auto spy = fixture.samples();
    fixture.tick();
    fixture.tick();
    QCOMPARE(spy->count(), 0);
    QCOMPARE(messages.count(fixture.file("in_%1_x_raw: ")), 1);

    // Bound again: new files, the sensor back at its probe rate and at
    // another full-scale, which the backend reads again.
    fixture.remove("in_%1_x_raw");
    fixture.put("in_%1_x_raw", "-4\n");
    fixture.put("sampling_frequency", "26\n");
    for (const char *axis : {"x", "y", "z"})
        fixture.put(QStringLiteral("in_%1_") + axis + "_scale", "2\n");
    fixture.tick();
    QCOMPARE(spy->count(), 1);
    QCOMPARE(fixture.get("sampling_frequency"), QByteArray("416"));
    QCOMPARE(sample(*spy, 0), QList<float>({-8.0f, 200.0f, 200.0f}));
    QCOMPARE(messages.lines().last(), fixture.file("in_%1_x_raw: works again"));
}

void TestLsm6ds3::scaleReadLaterStartsSamples()
{
    // A scale missing at start (a driver still probing) is read on a later
    // tick, and samples follow from then on, driven by the backend's timer.
    Fixture fixture(Sensor::Accelerometer, "8\n", "0.5\n");
    fixture.remove("in_%1_z_scale");
    MessageCollector messages;
    auto *accelerometer = static_cast<Lsm6ds3Accelerometer *>(fixture.make(10));
    QVERIFY(!accelerometer->hasScales());
    const auto spy = fixture.samples();
    QTest::qWait(50);
    QCOMPARE(spy->count(), 0);
    fixture.put("in_%1_z_scale", "0.25\n");
    QTRY_VERIFY_WITH_TIMEOUT(spy->count() >= 1, 5000);
    QVERIFY(accelerometer->hasScales());
    QCOMPARE(sample(*spy, 0), QList<float>({4.0f, 4.0f, 2.0f}));
    QCOMPARE(messages.lines(), QStringList({fixture.file("in_%1_z_scale: No such file or directory; "
                                                         "no accelerometer samples until it reads"),
                                            fixture.file("in_%1_z_scale: works again")}));
}

void TestLsm6ds3::refusedSamplingWriteIsReported()
{
    if (!QFile::exists("/dev/full"))
        QSKIP("needs /dev/full to stand for an attribute that refuses its value");
    Fixture fixture(Sensor::Accelerometer, "2\n");
    fixture.remove("sampling_frequency");
    QVERIFY(QFile::link("/dev/full", fixture.file("sampling_frequency")));
    MessageCollector messages;
    fixture.make();
    QCOMPARE(messages.lines().size(), 1);
    QVERIFY(messages.lines().at(0).startsWith(fixture.file("sampling_frequency: ")));
    const auto spy = fixture.samples();
    fixture.tick(); // goes on at the device's own rate
    QCOMPARE(spy->count(), 1);
}

void TestLsm6ds3::timerDrivesTicks()
{
    Fixture fixture;
    fixture.make(10);
    const auto spy = fixture.samples();
    QCOMPARE(spy->count(), 0); // construction emits nothing
    QTRY_VERIFY_WITH_TIMEOUT(spy->count() >= 3, 5000);
    QVERIFY(spy->at(0).at(0).toDateTime() <= spy->at(2).at(0).toDateTime());
}

void TestLsm6ds3::movedDeviceFoundAgain_data()
{
    QTest::addColumn<Sensor>("sensor");
    QTest::addColumn<int>("to");
    QTest::addColumn<QByteArray>("rate");
    QTest::newRow("accelerometer to iio:device3") << Sensor::Accelerometer << 3 << QByteArray("416");
    QTest::newRow("accelerometer to iio:device0") << Sensor::Accelerometer << 0 << QByteArray("416");
    QTest::newRow("gyroscope to iio:device4") << Sensor::Gyroscope << 4 << QByteArray("104");
}

void TestLsm6ds3::movedDeviceFoundAgain()
{
    // The driver is unbound, and bound again at another index with another
    // full-scale: the backend tells once that the sensor is lost, looks for
    // it on every tick, and once it is back reads it there, at its rate and
    // with its new scale.
    QFETCH(Sensor, sensor);
    QFETCH(int, to);
    QFETCH(QByteArray, rate);
    Fixture fixture(sensor, "100\n", "0.5\n");
    MessageCollector messages;
    fixture.make();
    const auto spy = fixture.samples();
    fixture.tick();
    QCOMPARE(spy->count(), 1);

    fixture.unplug(2);
    for (int i = 0; i < 3; ++i)
        fixture.tick();
    QCOMPARE(spy->count(), 1);
    const QString kind = sensor == Sensor::Accelerometer ? "accelerometer" : "gyroscope";
    QCOMPARE(messages.lines().size(), 1);
    QVERIFY2(messages.lines().at(0).startsWith(kind + " lost: " + fixture.tree.device(2)
                                               + " is gone (No such file or directory)"),
             qPrintable(messages.lines().at(0)));

    fixture.lay(to, "0.25\n", "8\n");
    fixture.tick();
    fixture.tick();
    QCOMPARE(spy->count(), 3);
    QCOMPARE(sample(*spy, 2), QList<float>({2.0f, 2.0f, 2.0f}));
    QCOMPARE(fixture.get("sampling_frequency", to), rate);
    QCOMPARE(messages.lines(),
             QStringList({messages.lines().at(0), kind + " found again at " + fixture.tree.device(to)}));
}

void TestLsm6ds3::foundAgainBesideItsDirectory_data()
{
    QTest::addColumn<Sensor>("sensor");
    QTest::addColumn<int>("to");
    for (int to : {0, 1, 3, 4})
        QTest::addRow("accelerometer to iio:device%d", to) << Sensor::Accelerometer << to;
    QTest::newRow("gyroscope to iio:device4") << Sensor::Gyroscope << 4;
}

void TestLsm6ds3::foundAgainBesideItsDirectory()
{
    // Made as start-up makes it, from the device directory alone, the
    // backend finds its sensor again in every one of the five directories
    // start-up scans, iio:device0 to iio:device4.
    QFETCH(Sensor, sensor);
    QFETCH(int, to);
    Fixture fixture(sensor, "100\n", "0.5\n");
    MessageCollector messages;
    QVERIFY(fixture.makeFromDirectory()->parent() == nullptr);
    const auto spy = fixture.samples();
    fixture.tick();
    QCOMPARE(spy->count(), 1);

    fixture.unplug(2);
    fixture.tick();
    QCOMPARE(spy->count(), 1);
    fixture.lay(to, "0.25\n", "8\n");
    fixture.tick();
    fixture.tick();
    QCOMPARE(spy->count(), 3);
    QCOMPARE(sample(*spy, 2), QList<float>({2.0f, 2.0f, 2.0f}));
    const QString kind = sensor == Sensor::Accelerometer ? "accelerometer" : "gyroscope";
    QCOMPARE(messages.lines().last(), kind + " found again at " + fixture.tree.device(to));
}

void TestLsm6ds3::otherDeviceInOldPlaceNeverWritten()
{
    // The accelerometer's driver unbound, the gyroscope's bound again into
    // the accelerometer's old index: nothing is written to the gyroscope,
    // and nothing is read from it as acceleration.
    Fixture fixture(Sensor::Accelerometer, "100\n");
    MessageCollector messages;
    fixture.make();
    const auto spy = fixture.samples();
    fixture.tick();
    fixture.unplug(2);
    fixture.lay(2, "1\n", "5\n", Scales::PerAxis, true);
    fixture.put("in_accel_x_raw", "5\n"); // even a file of the old name is not trusted
    for (int i = 0; i < 5; ++i)
        fixture.tick();
    QCOMPARE(spy->count(), 1);
    QCOMPARE(fixture.get("sampling_frequency"), QByteArray(BoardLayout::sensorProbeRateText));
    QCOMPARE(messages.lines().size(), 1);
    QVERIFY2(messages.lines().at(0).contains(fixture.tree.device(2) + " now holds \"lsm6ds3_gyro\""),
             qPrintable(messages.lines().at(0)));

    fixture.lay(4, "1\n", "7\n");
    fixture.tick();
    QCOMPARE(spy->count(), 2);
    QCOMPARE(sample(*spy, 1), QList<float>({7.0f, 7.0f, 7.0f}));
    QCOMPARE(fixture.get("sampling_frequency"), QByteArray(BoardLayout::sensorProbeRateText));
    QCOMPARE(fixture.get("sampling_frequency", 4), QByteArray("416"));
}

void TestLsm6ds3::healthToldOnChangesOnly()
{
    // Failing once when the samples stop, with the time of the last one;
    // recovered once, before the first sample that comes again.
    Fixture fixture(Sensor::Accelerometer, "3\n");
    MessageCollector messages;
    fixture.make();
    SignalOrder order(fixture.backend.get());
    const auto spy = fixture.samples();
    fixture.tick();
    fixture.tick();
    QCOMPARE(order.order, QByteArray("SS"));
    const QDateTime last = spy->at(1).at(0).toDateTime();

    fixture.rewrite("in_%1_y_raw", "?\n");
    fixture.tick();
    fixture.tick();
    fixture.unplug(2); // the loss of the device changes nothing more
    fixture.tick();
    QCOMPARE(order.order, QByteArray("SSF"));
    QVERIFY(order.since.at(0) <= last);
    QVERIFY(order.since.at(0).msecsTo(last) < 1000);

    fixture.lay(3, "1\n", "4\n");
    fixture.tick();
    fixture.tick();
    QCOMPARE(order.order, QByteArray("SSFRSS"));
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
    // The data signal first, then the health signals, then the slot.
    QFETCH(const QMetaObject *, meta);
    QFETCH(QByteArray, className);
    QFETCH(QList<QByteArray>, names);
    QCOMPARE(QByteArray(meta->className()), className);
    QCOMPARE(meta->superClass(), &QObject::staticMetaObject);
    QCOMPARE(meta->methodCount() - meta->methodOffset(), 4);
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 0);
    const QMetaMethod signal = meta->method(meta->methodOffset());
    QCOMPARE(signal.methodType(), QMetaMethod::Signal);
    QCOMPARE(signal.methodSignature(), QByteArray("doAddSample(QDateTime,float,float,float)"));
    QCOMPARE(signal.parameterNames(), names);
    const QMetaMethod health = meta->method(meta->methodOffset() + 1);
    QCOMPARE(health.methodType(), QMetaMethod::Signal);
    QCOMPARE(health.methodSignature(), QByteArray("doHealthChanged(bool,QDateTime)"));
    QCOMPARE(health.parameterNames(), QList<QByteArray>({"failing", "since"}));
    const QMetaMethod missing = meta->method(meta->methodOffset() + 2);
    QCOMPARE(missing.methodType(), QMetaMethod::Signal);
    QCOMPARE(missing.methodSignature(), QByteArray("doMissingFor(qlonglong)"));
    QCOMPARE(missing.parameterNames(), QList<QByteArray>({"ms"}));
    const QMetaMethod slot = meta->method(meta->methodOffset() + 3);
    QCOMPARE(slot.methodType(), QMetaMethod::Slot);
    QCOMPARE(slot.access(), QMetaMethod::Public);
    QCOMPARE(slot.methodSignature(), QByteArray("timeout()"));
}

QTEST_GUILESS_MAIN(TestLsm6ds3)
#include "tst_lsm6ds3.moc"
