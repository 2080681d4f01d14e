// SPDX-License-Identifier: GPL-3.0-or-later
// The IIO file helpers: exact writes, text reads, re-reads of kept-open
// attributes, number parsing and the once-per-outage reports.

#include "iio.h"
#include "iiotree.h"
#include "messagecollector.h"

#include <QFile>
#include <QLocale>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class TestIio : public QObject
{
    Q_OBJECT

private slots:
    void parseFloat_data();
    void parseFloat();
    void parseInt_data();
    void parseInt();
    void parsingIgnoresUserLocale();
    void writeSendsExactBytes();
    void writeFailureSaysWhy();
    void readCutsAtNul();
    void readFailureSaysWhy();
    void rereadSeesInPlaceRewrite();
    void outageReportedOnceAndRecoveryOnce();
    void flappingFileHeldBack();
    void readsAreBoundedAndNeverWait();
};

void TestIio::parseFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<float>("value");
    QTest::newRow("kernel newline") << "0.5\n" << true << 0.5f;
    QTest::newRow("surrounding blanks") << "  0.000598\t\n" << true << 0.000598f;
    QTest::newRow("negative") << "-1.25\n" << true << -1.25f;
    QTest::newRow("integer text") << "2\n" << true << 2.0f;
    QTest::newRow("empty") << "" << false << 0.0f;
    QTest::newRow("newline only") << "\n" << false << 0.0f;
    QTest::newRow("not a number") << "abc\n" << false << 0.0f;
    QTest::newRow("decimal comma") << "0,5\n" << false << 0.0f;
    QTest::newRow("trailing junk") << "0.5x\n" << false << 0.0f;
    // Values no kernel writes, that would turn every sample into NaN or a
    // wrong number.
    QTest::newRow("nan") << "nan\n" << false << 0.0f;
    QTest::newRow("inf") << "inf\n" << false << 0.0f;
    QTest::newRow("-inf") << "-inf\n" << false << 0.0f;
    QTest::newRow("beyond float") << "1e39\n" << false << 0.0f;
    QTest::newRow("group separator") << "1,000.5\n" << false << 0.0f;
}

void TestIio::parseFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(float, value);
    float parsed = -99.0f;
    QCOMPARE(Iio::parseFloat(text, &parsed), ok);
    if (ok)
        QCOMPARE(parsed, value);
    else
        QCOMPARE(parsed, -99.0f); // untouched on failure
}

void TestIio::parseInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("kernel newline") << "100\n" << true << 100;
    QTest::newRow("negative") << "-3\n" << true << -3;
    QTest::newRow("plus sign") << "+7\n" << true << 7;
    QTest::newRow("padded") << "  -16384   \n" << true << -16384;
    QTest::newRow("leading zero is decimal") << "010\n" << true << 10;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("fraction") << "1.5\n" << false << 0;
    QTest::newRow("hex") << "0x10\n" << false << 0;
    QTest::newRow("overflow") << "99999999999\n" << false << 0;
    QTest::newRow("group separator") << "1,000\n" << false << 0;
    QTest::newRow("zero-padded, 40 bytes") << QString(35, '0') + "1234\n" << true << 1234;
}

void TestIio::parseInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    int parsed = -99;
    QCOMPARE(Iio::parseInt(text, &parsed), ok);
    QCOMPARE(parsed, ok ? value : -99);
}

void TestIio::parsingIgnoresUserLocale()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    float f = 0;
    int i = 0;
    const bool floatOk = Iio::parseFloat(QStringLiteral("0.5\n"), &f);
    const bool commaRefused = !Iio::parseFloat(QStringLiteral("0,5\n"), &f);
    const bool intOk = Iio::parseInt(QStringLiteral("1000\n"), &i);
    QLocale::setDefault(saved);
    QVERIFY(floatOk);
    QVERIFY(commaRefused);
    QCOMPARE(f, 0.5f);
    QVERIFY(intOk);
    QCOMPARE(i, 1000);
}

void TestIio::writeSendsExactBytes()
{
    IioTree tree;
    tree.put(0, QStringLiteral("sampling_frequency"), "12345678\n");
    QString error;
    QVERIFY(Iio::writeAttribute(tree.device(0) + "sampling_frequency", "416", &error));
    QCOMPARE(tree.get(0, QStringLiteral("sampling_frequency")), QByteArray("416"));
}

void TestIio::writeFailureSaysWhy()
{
    IioTree tree;
    QString error;
    QVERIFY(!Iio::writeAttribute(tree.device(0) + "missing/attribute", "1", &error));
    QVERIFY2(error.contains("No such file"), qPrintable(error));
    QVERIFY(!Iio::writeAttribute(tree.device(0) + "sampling_frequency", "1", &error));
    QVERIFY2(!tree.has(0, "sampling_frequency"), "a missing attribute must not be created");

    // A kernel refusing the value answers the write itself with an errno.
    if (QFile::exists("/dev/full")) {
        QVERIFY(!Iio::writeAttribute("/dev/full", "1", &error));
        QVERIFY2(error.contains("No space"), qPrintable(error));
    }
}

void TestIio::readCutsAtNul()
{
    IioTree tree;
    tree.put(0, QStringLiteral("name"), QByteArray("lsm6ds3_accel\0garbage\n", 23));
    QString text;
    QVERIFY(Iio::readAttribute(tree.device(0) + "name", &text));
    QCOMPARE(text, QStringLiteral("lsm6ds3_accel"));
}

void TestIio::readFailureSaysWhy()
{
    IioTree tree;
    QString text = QStringLiteral("unchanged");
    QString error;
    QVERIFY(!Iio::readAttribute(tree.device(3) + "name", &text, &error));
    QVERIFY2(error.contains("No such file"), qPrintable(error));
    QCOMPARE(text, QStringLiteral("unchanged"));
}

void TestIio::rereadSeesInPlaceRewrite()
{
    IioTree tree;
    tree.put(0, QStringLiteral("in_accel_x_raw"), "100\n");
    QFile file(tree.device(0) + "in_accel_x_raw");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text;
    QVERIFY(Iio::rereadAttribute(&file, &text));
    QCOMPARE(text, QStringLiteral("100\n"));
    tree.rewrite(0, QStringLiteral("in_accel_x_raw"), "-42\n");
    QVERIFY(Iio::rereadAttribute(&file, &text));
    QCOMPARE(text, QStringLiteral("-42\n"));

    // Only the first line counts, all of it: a line is never cut and its
    // start parsed as if it were the value.
    tree.rewrite(0, QStringLiteral("in_accel_x_raw"), QByteArray(40, '7') + "\n9\n");
    QVERIFY(Iio::rereadAttribute(&file, &text));
    QCOMPARE(text, QString(40, QLatin1Char('7')) + "\n");
    tree.put(0, QStringLiteral("in_accel_x_raw"), QByteArray(35, '0') + "1234\n");
    int value = 0;
    QVERIFY(Iio::readRawAttribute(&file, &value));
    QCOMPARE(value, 1234);

    // A line that does not end within the page read is refused.
    QString error;
    tree.put(0, QStringLiteral("in_accel_x_raw"), QByteArray(5000, '1'));
    QVERIFY(!Iio::rereadAttribute(&file, &text, &error));
    QVERIFY2(error.startsWith("line too long"), qPrintable(error));

    QFile closed(tree.device(0) + "in_accel_x_raw");
    QVERIFY(!Iio::rereadAttribute(&closed, &text, &error));
    QVERIFY(!error.isEmpty());
}

void TestIio::outageReportedOnceAndRecoveryOnce()
{
    MessageCollector messages;
    qint64 now = 1000;
    Iio::OutageLog log([&now] { return now; });
    log.worked("/a"); // working from the start: nothing to say
    for (int i = 0; i < 3; ++i)
        log.failed("/a", "Input/output error");
    log.failed("/b", "No such file or directory");
    QCOMPARE(messages.lines(), QStringList({"/a: Input/output error", "/b: No such file or directory"}));
    log.worked("/a");
    log.worked("/a");
    QVERIFY(!log.isFailing("/a"));
    QVERIFY(log.isFailing("/b"));
    now += Iio::OutageLog::holdMs;
    log.failed("/a", "Input/output error");
    QCOMPARE(messages.lines().mid(2), QStringList({"/a: works again", "/a: Input/output error"}));
}

void TestIio::flappingFileHeldBack()
{
    // A file that fails and recovers every 0.5 s: its first failure and
    // recovery are told, the next minute's outages are counted, and the
    // first outage after the hold period says how many there were.
    MessageCollector messages;
    qint64 now = 1000;
    Iio::OutageLog log([&now] { return now; });
    for (int tick = 0; tick < 240; ++tick) { // two minutes
        if (tick % 2)
            log.worked("/raw");
        else
            log.failed("/raw", "No such device");
        log.worked("/steady");
        now += 500;
    }
    QCOMPARE(messages.lines(),
             QStringList({"/raw: No such device", "/raw: works again",
                          "/raw: No such device (60 more outages held back before this one)", "/raw: works again"}));

    // An outage held back that lasts is told once the hold period is over,
    // so the last line never says "works again" of a failing file.
    messages.clear();
    Iio::OutageLog lasting([&now] { return now; });
    lasting.failed("/raw", "No such device");
    lasting.worked("/raw");
    lasting.failed("/raw", "No such device"); // held: within a minute of the last line
    QCOMPARE(messages.lines(), QStringList({"/raw: No such device", "/raw: works again"}));
    messages.clear();
    now += Iio::OutageLog::holdMs;
    lasting.failed("/raw", "No such device");
    lasting.failed("/raw", "No such device");
    QCOMPARE(messages.lines(), QStringList({"/raw: No such device (failing again; 1 outages held back)"}));
}

void TestIio::readsAreBoundedAndNeverWait()
{
    // Where an attribute is not what sysfs gives (a device that never ends,
    // a FIFO with no peer), a read takes at most a page and an open never
    // waits. An alarm turns a hang into a failure of this test.
    alarm(20);
    IioTree tree;
    QString text, error;

    tree.put(0, "name", QByteArray(10000, 'a'));
    QVERIFY(Iio::readAttribute(tree.device(0) + "name", &text));
    QCOMPARE(text.size(), Iio::attributeMaxBytes);

    QVERIFY(QDir().mkpath(tree.device(1)));
    QVERIFY(QFile::link("/dev/zero", tree.device(1) + "name"));
    QVERIFY(Iio::readAttribute(tree.device(1) + "name", &text));
    QCOMPARE(text, QString()); // a page of NULs, cut at the first

    const QByteArray fifo = QFile::encodeName(tree.device(0) + "fifo");
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    QVERIFY(Iio::readAttribute(tree.device(0) + "fifo", &text)); // no writer: empty at once
    QCOMPARE(text, QString());
    QVERIFY(!Iio::writeAttribute(tree.device(0) + "fifo", "1", &error)); // no reader: refused at once
    QVERIFY2(!error.isEmpty(), "a refused open says why");
    QFile kept(tree.device(0) + "fifo");
    QVERIFY(!Iio::openAttribute(&kept, &error));
    QVERIFY(!kept.isOpen());
    alarm(0);
}

QTEST_GUILESS_MAIN(TestIio)
#include "tst_iio.moc"
