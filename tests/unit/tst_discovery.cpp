// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the accelerometer among the five scanned IIO device directories.

#include "discovery.h"
#include "iiotree.h"
#include "messagecollector.h"

#include <QtTest>

// Checks, on a temporary device tree, which index the search picks from the "name" files, and, on
// path strings alone, which directories are scanned at start-up and after a sensor is lost. The
// search rows run through one find(), where -1 means no match; the directory and message tests
// compare text and need no sensor.
typedef QMap<int, QByteArray> Names;
// Lets QFETCH carry the map in a test row. The typedef is needed because the comma in QMap<int,
// QByteArray> would split the macro's argument.
Q_DECLARE_METATYPE(Names)

class TestDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void find_data();
    void find();
    void defaultTable();
    void besideTable_data();
    void besideTable();
    void messageNamesWhatWasScanned();
};

void TestDiscovery::find_data()
{
    QTest::addColumn<Names>("names"); // device index -> contents of its "name"
    QTest::addColumn<int>("index");
    QTest::newRow("device 2 with newline")
        << Names{{0, "stm32-adc\n"}, {1, "lsm6ds3_gyro\n"}, {2, "lsm6ds3_accel\n"}} << 2;
    // Two matches do not make the search fail or stop at the first: with 1 and 3 both matching, 3
    // is the answer.
    QTest::newRow("1 and 3 match: the highest wins")
        << Names{{0, "stm32-adc\n"}, {1, "lsm6ds3_accel\n"}, {2, "x\n"}, {3, "lsm6ds3_accel\n"}} << 3;
    QTest::newRow("substring anywhere") << Names{{4, "my-lsm6ds3_accel-0\n"}} << 4;
    QTest::newRow("gyroscope never") << Names{{0, "lsm6ds3_gyro\n"}, {1, "lsm6ds3_gyro\n"}} << -1;
    QTest::newRow("upper case never") << Names{{1, "LSM6DS3_ACCEL\n"}} << -1;
    QTest::newRow("only 0 and 1 exist") << Names{{0, "lsm6ds3_gyro\n"}, {1, "lsm6ds3_accel\n"}} << 1;
    // The explicit length 18 (3 + NUL + 13 + newline) keeps the bytes after the NUL; without it
    // the array would end at "adc" and the row would prove nothing.
    QTest::newRow("name after a NUL ignored") << Names{{2, QByteArray("adc\0lsm6ds3_accel\n", 18)}} << -1;
    QTest::newRow("no devices") << Names{} << -1;
}

void TestDiscovery::find()
{
    QFETCH(Names, names);
    QFETCH(int, index);
    IioTree tree;
    // An index absent from the row gets no "name" file, so the search also meets gaps.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        tree.put(it.key(), QStringLiteral("name"), it.value());
    QCOMPARE(findAccelerometer(tree.table()), index);
}

void TestDiscovery::defaultTable()
{
    QCOMPARE(defaultDeviceDirectories(),
             QStringList({"/sys/bus/iio/devices/iio:device0/", "/sys/bus/iio/devices/iio:device1/",
                          "/sys/bus/iio/devices/iio:device2/", "/sys/bus/iio/devices/iio:device3/",
                          "/sys/bus/iio/devices/iio:device4/"}));
}

void TestDiscovery::besideTable_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("board, with slash") << "/sys/bus/iio/devices/iio:device2/";
    QTest::newRow("board, without slash") << "/sys/bus/iio/devices/iio:device2";
    QTest::newRow("highest scanned") << "/sys/bus/iio/devices/iio:device4/";
}

void TestDiscovery::besideTable()
{
    // A lost sensor is looked for again in these: all five that start-up
    // scans, not only those up to the one it was found at.
    QFETCH(QString, device);
    QCOMPARE(deviceDirectoriesBeside(device), defaultDeviceDirectories());
    // The parent directory comes from the argument, not from a fixed /sys path, and index 0 still
    // yields all five.
    QCOMPARE(deviceDirectoriesBeside("/tmp/t/iio:device0/"),
             QStringList({"/tmp/t/iio:device0/", "/tmp/t/iio:device1/", "/tmp/t/iio:device2/", "/tmp/t/iio:device3/",
                          "/tmp/t/iio:device4/"}));
}

void TestDiscovery::messageNamesWhatWasScanned()
{
    const QString message = noAccelerometerMessage(defaultDeviceDirectories());
    QVERIFY(!message.contains('\n'));
    QVERIFY(message.contains("/sys/bus/iio/devices/iio:device0/"));
    QVERIFY(message.contains("/sys/bus/iio/devices/iio:device4/"));
    QVERIFY(message.contains("\"lsm6ds3_accel\""));
}

QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
