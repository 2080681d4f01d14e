// SPDX-License-Identifier: GPL-3.0-or-later
// The three-axis channel on its own, on a fixture device laid out from the
// board's description: which file feeds which axis, the order of its file
// accesses, and both channel prefixes.

#include "fileevents.h"
#include "iiotree.h"
#include "messagecollector.h"
#include "threeaxischannel.h"

#include <QtTest>

class TestThreeAxisChannel : public QObject
{
    Q_OBJECT

private slots:
    void eachAxisItsOwnRawAndScale_data();
    void eachAxisItsOwnRawAndScale();
    void samplingFrequencyWrittenBeforeScalesRead();
};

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

QTEST_GUILESS_MAIN(TestThreeAxisChannel)
#include "tst_threeaxischannel.moc"
