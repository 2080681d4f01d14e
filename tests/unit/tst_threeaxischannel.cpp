// SPDX-License-Identifier: GPL-3.0-or-later
// The three-axis channel on its own, on a fixture device laid out from the
// board's description: which file feeds which axis, the order of its file
// accesses, both channel prefixes, and every fault's way out: a fault, then
// what the board does next.

#include "fileevents.h"
#include "iiotree.h"
#include "messagecollector.h"
#include "threeaxischannel.h"

#include <QtTest>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

class TestThreeAxisChannel : public QObject
{
    Q_OBJECT

private slots:
    void eachAxisItsOwnRawAndScale_data();
    void eachAxisItsOwnRawAndScale();
    void samplingFrequencyWrittenBeforeScalesRead();
    void faultThenBoard_data();
    void faultThenBoard();
    void rateReadBack_data();
    void rateReadBack();
};

namespace {

// Writes to one file (the sensor's rate) are answered as a driver would:
// the file then holds `rateAnswer` (the rate as the driver prints it), not
// the text written; the first `rateRefusals` fail with EINVAL.
std::string ratePath;
std::string rateAnswer;
int rateWrites = 0;
int rateRefusals = 0;

bool isRate(int fd)
{
    if (ratePath.empty())
        return false;
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(proc, target, sizeof target - 1);
    return n > 0 && ratePath == std::string(target, size_t(n));
}

} // namespace

// Every write(2) of the process comes here first.
extern "C" ssize_t write(int fd, const void *data, size_t size)
{
    if (isRate(fd)) {
        ++rateWrites;
        if (rateRefusals > 0) {
            --rateRefusals;
            errno = EINVAL;
            return -1;
        }
        if (::syscall(SYS_write, fd, rateAnswer.data(), rateAnswer.size()) < 0)
            return -1;
        return ssize_t(size);
    }
    return ::syscall(SYS_write, fd, data, size);
}

namespace {

// An accelerometer at iio:deviceN with raw values of 2 on every axis.
void layOutAccelerometer(const IioTree &tree, int n, const QByteArray &scale = "0.5\n")
{
    tree.layOut(BoardLayout::sensor(QStringLiteral("iio:device%1/").arg(n), "lsm6ds3_accel", "accel", scale, "2\n"));
}

void unplug(const IioTree &tree, int n)
{
    QVERIFY(QDir(tree.device(n)).removeRecursively());
}

} // namespace

void TestThreeAxisChannel::eachAxisItsOwnRawAndScale_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("accelerometer") << "in_accel";
    QTest::newRow("gyroscope") << "in_anglvel";
}

void TestThreeAxisChannel::eachAxisItsOwnRawAndScale()
{
    // Three different raw values and three different scales (powers of two,
    // so every product is exact): any axis read from another axis's file, or
    // scaled by another axis's scale, gives another number.
    QFETCH(QString, prefix);
    IioTree tree;
    const QString type = prefix.mid(3);
    tree.layOut(BoardLayout::sensor(BoardLayout::accelerometerDirectory, "sensor", type, "1\n"));
    tree.put(2, prefix + "_x_raw", "3\n");
    tree.put(2, prefix + "_y_raw", "5\n");
    tree.put(2, prefix + "_z_raw", "-7\n");
    tree.put(2, prefix + "_x_scale", "0.5\n");
    tree.put(2, prefix + "_y_scale", "4\n");
    tree.put(2, prefix + "_z_scale", "0.125\n");

    MessageCollector messages;
    ThreeAxisChannel channel(tree.device(2), {prefix, "416", "test", "sensor", tree.table()});
    QVERIFY(channel.hasScales());
    ThreeAxisChannel::Sample sample{};
    QVERIFY(channel.read(&sample));
    QCOMPARE(sample.x, 1.5f);
    QCOMPARE(sample.y, 20.0f);
    QCOMPARE(sample.z, -0.875f);
    QCOMPARE(tree.get(2, "sampling_frequency"), QByteArray("416"));
    QCOMPARE(messages.lines(), QStringList());
}

void TestThreeAxisChannel::samplingFrequencyWrittenBeforeScalesRead()
{
    // The kernel's order of events on the device directory: the rate is
    // written (and closed), and read back, before any scale is opened, and
    // the raw files are opened after the scales.
    IioTree tree;
    tree.layOut(BoardLayout::sensor(BoardLayout::accelerometerDirectory, "lsm6ds3_accel", "accel",
                                    BoardLayout::accelScaleText));
    FileEvents events;
    QVERIFY(events.watch(tree.device(2), QString(), IN_OPEN | IN_CLOSE_WRITE));

    ThreeAxisChannel channel(tree.device(2), {"in_accel", "416", "accelerometer", "lsm6ds3_accel", tree.table()});

    QCOMPARE(events.take(true),
             QStringList({"open sampling_frequency", "written sampling_frequency", "open sampling_frequency",
                          "open in_accel_x_scale", "open in_accel_y_scale", "open in_accel_z_scale",
                          "open in_accel_x_raw", "open in_accel_y_raw", "open in_accel_z_raw"}));
}

void TestThreeAxisChannel::faultThenBoard_data()
{
    // A fault of the device at iio:device2, then what the board does next:
    // the fault heals; the driver is bound again at the same index (new
    // files, its probe rate, another full-scale); the device moves to
    // iio:device3; it goes while a second accelerometer is at iio:device1;
    // it is unplugged, and plugged back later. Whatever failed first, the
    // channel ends on the device, at its rate, with a true last line.
    QTest::addColumn<QString>("fault"); // "scale" unreadable, "raw" not a number, "rate" refused
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("device");   // where the channel reads in the end
    QTest::addColumn<float>("x");      // the X value it reads there
    QTest::addColumn<QString>("line"); // a line it printed on the way
    for (const char *fault : {"scale", "raw", "rate"}) {
        const QString file = QLatin1String(fault) == QLatin1String("scale") ? "in_accel_x_scale"
                             : QLatin1String(fault) == QLatin1String("raw") ? "in_accel_x_raw"
                                                                            : "sampling_frequency";
        const auto row = [fault](const char *next) -> QTestData & { return QTest::addRow("%s, then %s", fault, next); };
        row("heal") << fault << "heal" << 2 << 1.0f << "DIR/iio:device2/" + file + ": works again";
        row("rebind") << fault << "rebind" << 2 << 0.5f << "DIR/iio:device2/";
        row("move") << fault << "move" << 3 << 1.0f << "accelerometer found again at DIR/iio:device3/";
        row("second device") << fault << "second device" << 1 << 1.0f
                             << "accelerometer found again at DIR/iio:device1/";
        row("unplug") << fault << "unplug" << 2 << 1.0f << "accelerometer found again at DIR/iio:device2/";
    }
}

void TestThreeAxisChannel::faultThenBoard()
{
    QFETCH(QString, fault);
    QFETCH(QString, next);
    QFETCH(int, device);
    QFETCH(float, x);
    QFETCH(QString, line);
    IioTree tree;
    line.replace("DIR/", tree.root());
    layOutAccelerometer(tree, 2);
    if (next == "second device")
        layOutAccelerometer(tree, 1);
    if (fault == "scale")
        tree.put(2, "in_accel_x_scale", "nan\n"); // from the probe on: the scale is never read
    if (fault == "rate") {
        if (!QFile::exists("/dev/full"))
            QSKIP("needs /dev/full to stand for a sampling_frequency that refuses its value");
        tree.remove(2, "sampling_frequency");
        QVERIFY(QFile::link("/dev/full", tree.device(2) + "sampling_frequency"));
    }
    MessageCollector messages;
    ThreeAxisChannel channel(tree.device(2), {"in_accel", "416", "accelerometer", "lsm6ds3_accel", tree.table()});
    ThreeAxisChannel::Sample sample{};
    if (fault == "raw") {
        QVERIFY(channel.read(&sample));
        tree.rewrite(2, "in_accel_x_raw", "2x\n");
    }
    for (int tick = 0; tick < 3; ++tick) {
        if (fault == "rate")
            QVERIFY(channel.read(&sample)); // samples come, at the sensor's own rate
        else
            QVERIFY(!channel.read(&sample));
    }

    if (next == "heal") {
        if (fault == "scale")
            tree.put(2, "in_accel_x_scale", "0.5\n");
        else if (fault == "raw")
            tree.rewrite(2, "in_accel_x_raw", "2\n\n");
        else {
            tree.remove(2, "sampling_frequency");
            tree.put(2, "sampling_frequency", "26\n");
        }
    } else if (next == "rebind") {
        // The files of the driver that went read nothing (the kernel's
        // answer ENODEV, as near as a plain file gets).
        for (const char *raw : {"in_accel_x_raw", "in_accel_y_raw", "in_accel_z_raw"})
            tree.rewrite(2, raw, "\n");
        unplug(tree, 2);
        layOutAccelerometer(tree, 2, "0.25\n");
    } else if (next == "move") {
        unplug(tree, 2);
        layOutAccelerometer(tree, 3);
    } else if (next == "second device") {
        unplug(tree, 2);
    } else if (next == "unplug") {
        unplug(tree, 2);
        for (int tick = 0; tick < 3; ++tick)
            QVERIFY(!channel.read(&sample));
        QCOMPARE(channel.isLost(), true);
        layOutAccelerometer(tree, 2);
    }
    bool read = false;
    for (int tick = 0; tick < 3 && !read; ++tick)
        read = channel.read(&sample);
    QVERIFY2(read, qPrintable(messages.lines().join('\n')));
    QCOMPARE(channel.currentDevice(), tree.device(device));
    QCOMPARE(sample.x, x);
    QCOMPARE(tree.get(device, "sampling_frequency"), QByteArray("416"));
    QVERIFY2(messages.count(line) >= 1, qPrintable(messages.lines().join('\n')));
    // No line that says something fails is the last word about a file that
    // works now.
    const QStringList lines = messages.lines();
    for (const char *name : {"sampling_frequency", "in_accel_x_scale", "in_accel_x_raw"}) {
        const QString path = tree.device(device) + QLatin1String(name) + ": ";
        QString last;
        for (const QString &told : lines) {
            if (told.startsWith(path))
                last = told;
        }
        QVERIFY2(last.isEmpty() || last.endsWith(": works again"), qPrintable(last));
    }
    QVERIFY(!channel.isLost());
}

void TestThreeAxisChannel::rateReadBack_data()
{
    // The sensor's "sampling_frequency" as a driver answers it: writes of
    // the rate swallowed (`refusals` of them refused with EINVAL first), and
    // what it reads after them. A rate refused, or read back as another, is
    // told once and written again on every read until it is taken.
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QByteArray>("readBack");
    QTest::addColumn<QString>("line"); // the line about it, "" for none
    QTest::newRow("the mainline driver's micro format") << 0 << QByteArray("416.000000\n") << QString();
    QTest::newRow("an integer") << 0 << QByteArray("416\n") << QString();
    QTest::newRow("another rate: the probe's")
        << 0 << QByteArray("12.500000\n")
        << "sampling_frequency: reads \"12.500000\" after \"416\" was written; written again on every read";
    QTest::newRow("refused twice, then accepted")
        << 2 << QByteArray("416.000000\n")
        << "sampling_frequency: Invalid argument; the sensor keeps its own rate, tried again on every read";
}

void TestThreeAxisChannel::rateReadBack()
{
    QFETCH(int, refusals);
    QFETCH(QByteArray, readBack);
    QFETCH(QString, line);
    IioTree tree;
    layOutAccelerometer(tree, 2);
    rateAnswer = readBack.toStdString();
    rateWrites = 0;
    rateRefusals = refusals;
    ratePath = QFile::encodeName(QFileInfo(tree.device(2) + "sampling_frequency").canonicalFilePath()).toStdString();
    MessageCollector messages;
    ThreeAxisChannel channel(tree.device(2), {"in_accel", "416", "accelerometer", "lsm6ds3_accel", tree.table()});
    ThreeAxisChannel::Sample sample{};
    for (int tick = 0; tick < 4; ++tick)
        QVERIFY(channel.read(&sample)); // samples come meanwhile, at the sensor's own rate
    const QString path = tree.device(2) + "sampling_frequency";
    if (line.isEmpty()) {
        QCOMPARE(rateWrites, 1);
        QCOMPARE(messages.lines(), QStringList());
    } else if (refusals) {
        QCOMPARE(rateWrites, refusals + 1);
        QCOMPARE(messages.lines(), QStringList({tree.device(2) + line, path + ": works again"}));
    } else {
        QCOMPARE(rateWrites, 5); // at the probe and on each read
        QCOMPARE(messages.lines(), QStringList({tree.device(2) + line}));
        rateAnswer = "416.000000\n"; // taken at last
        QVERIFY(channel.read(&sample));
        QVERIFY(channel.read(&sample));
        QCOMPARE(rateWrites, 6);
        QCOMPARE(messages.lines(), QStringList({tree.device(2) + line, path + ": works again"}));
    }
    ratePath.clear();
}

QTEST_GUILESS_MAIN(TestThreeAxisChannel)
#include "tst_threeaxischannel.moc"
