// SPDX-License-Identifier: GPL-3.0-or-later
// An outage is over only when the operation that failed works again: the
// outage log on its own, as rows of operations and the lines they print, and
// the ADC's "buffer/enable" refusing "1" (as a kernel does when the channel
// asked for does not exist) while it accepts "0".

#include "adccapture.h"
#include "iiotree.h"
#include "le16frame.h"
#include "messagecollector.h"
#include "outagelog.h"

#include <QFileInfo>
#include <QtTest>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The one attribute whose write of one value fails with EINVAL; every other
// write goes to the kernel as it is.
std::string refusedPath;
std::string refusedValue;
int refusals = 0;

bool refused(int fd, const void *data, size_t size)
{
    if (refusedPath.empty() || size != refusedValue.size() || std::memcmp(data, refusedValue.data(), size) != 0)
        return false;
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(proc, target, sizeof target - 1);
    return n > 0 && refusedPath == std::string(target, size_t(n));
}

} // namespace

// Every write(2) of the process comes here first.
extern "C" ssize_t write(int fd, const void *data, size_t size)
{
    if (refused(fd, data, size)) {
        ++refusals;
        errno = EINVAL;
        return -1;
    }
    return ::syscall(SYS_write, fd, data, size);
}

class TestOutages : public QObject
{
    Q_OBJECT

private slots:
    void perOperation_data();
    void perOperation();
    void enableRefusingOneValue();
    void flappingDeviceHeldBack();
};

void TestOutages::perOperation_data()
{
    // Steps: "-v" the write of v fails, "+v" it works; "-" and "+" a read.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("another value accepted is no recovery")
        << QStringList({"-1", "+0", "-1", "+0", "-1"}) << QStringList({"/f: refused 1"});
    QTest::newRow("the refused value accepted again")
        << QStringList({"-1", "+0", "+1"}) << QStringList({"/f: refused 1", "/f: works again"});
    QTest::newRow("a read that works is no recovery of a write")
        << QStringList({"-1", "+", "+"}) << QStringList({"/f: refused 1"});
    QTest::newRow("a write that works is no recovery of a read")
        << QStringList({"-", "+0", "+1"}) << QStringList({"/f: unreadable"});
    // Each line names the value and the reason of what fails now.
    QTest::newRow("two values failing: each told, over when both work")
        << QStringList({"-0", "-1", "+0", "+0", "+1"})
        << QStringList({"/f: refused 0", "/f: refused 1", "/f: works again"});
    // "-v:why" fails the write of v for the bare reason "why" ("cannot write v: why").
    QTest::newRow("another value for the same reason: one line")
        << QStringList({"-0:gone", "-1:gone", "-0:gone", "+0", "+1"})
        << QStringList({"/f: cannot write 0: gone", "/f: works again"});
    QTest::newRow("the same value for another reason: told")
        << QStringList({"-1:gone", "-1:busy", "-1:gone", "-1:busy", "+1"})
        << QStringList({"/f: cannot write 1: gone", "/f: cannot write 1: busy", "/f: works again"});
    QTest::newRow("a read failing and working")
        << QStringList({"-", "-", "+", "+"}) << QStringList({"/f: unreadable", "/f: works again"});
}

void TestOutages::perOperation()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, lines);
    MessageCollector messages;
    qint64 now = 1000;
    Iio::OutageLog log([&now] { return now; });
    for (const QString &step : steps) {
        const QByteArray value = step.mid(1).section(':', 0, 0).toLatin1();
        const QString why = step.section(':', 1);
        if (step.startsWith('-') && !why.isEmpty())
            log.failed("/f", "cannot write " + value + ": " + why, value, why);
        else if (step.startsWith('-'))
            log.failed("/f", value.isEmpty() ? QStringLiteral("unreadable") : "refused " + value, value);
        else
            log.worked("/f", value);
        now += 500;
    }
    QCOMPARE(messages.lines(), lines);
    QCOMPARE(log.isFailing("/f"), !lines.last().endsWith("works again"));
}

void TestOutages::enableRefusingOneValue()
{
    IioTree tree;
    tree.layOut(BoardLayout::adc());
    tree.layOut(BoardLayout::trigger());
    tree.put(BoardLayout::characterDevice, Le16::frame([](int i) { return double(i); }, AdcCapture::frameSamples));
    const QString enable = tree.path("iio:device0/buffer/enable");
    refusedPath = QFile::encodeName(QFileInfo(enable).canonicalFilePath()).toStdString();
    refusedValue = "1";

    MessageCollector messages;
    AdcCapture capture({tree.root(), tree.path(BoardLayout::adcDirectory), tree.path(BoardLayout::characterDevice)});
    uint8_t frame[AdcCapture::frameBytes];
    for (int i = 0; i < 5; ++i)
        capture.capture(frame);
    QVERIFY(refusals >= 6);
    QCOMPARE(messages.lines(), QStringList({enable + ": cannot write \"1\": Invalid argument"}));

    // "1" accepted again: the file works again, told once.
    refusedPath.clear();
    QVERIFY(capture.capture(frame));
    QVERIFY(capture.capture(frame));
    QCOMPARE(messages.lines(),
             QStringList({enable + ": cannot write \"1\": Invalid argument", enable + ": works again"}));
}

void TestOutages::flappingDeviceHeldBack()
{
    // A device that comes and goes faster than the 500 ms tick looks (a
    // board unplugged and plugged every 240 ms), so that the app finds it
    // gone on every other tick, for five minutes: its first loss and
    // recovery are told, then about one outage and its recovery a minute
    // with the count held back; once it stays, the count still untold is
    // told.
    MessageCollector messages;
    qint64 now = 1000;
    Iio::OutageLog log([&now] { return now; });
    const QString lost = QStringLiteral("accelerometer lost: D is gone");
    int outages = 0;
    for (int tick = 0; tick < 600; ++tick) {
        if (tick % 2) {
            log.causeFailed("accelerometer", lost);
            ++outages;
        } else {
            log.causeWorked("accelerometer", "accelerometer found again at D");
        }
        now += 500;
    }
    const QStringList storm = messages.lines();
    QVERIFY2(storm.size() <= 2 * 5 + 2, qPrintable(storm.join('\n')));
    QCOMPARE(storm.value(0), lost);
    QCOMPARE(storm.value(1), QStringLiteral("accelerometer found again at D"));
    QCOMPARE(storm.value(2), lost + " (60 more outages held back before this one)");

    // It stays: within a hold period the count held back since the last
    // line is told with where the device is, and then nothing more.
    messages.clear();
    for (int tick = 0; tick < 300; ++tick) {
        log.causeWorked("accelerometer", "accelerometer found again at D");
        now += 500;
    }
    const QStringList settled = messages.lines();
    if (!storm.last().startsWith(lost)) {
        QVERIFY2(settled.size() <= 1, qPrintable(settled.join('\n')));
        if (!settled.isEmpty())
            QVERIFY2(settled.first().startsWith("accelerometer found again at D ("), qPrintable(settled.first()));
    }

    // Held back, then back in another place: that is news, told at once.
    messages.clear();
    log.causeFailed("accelerometer", lost);
    log.causeWorked("accelerometer", "accelerometer found again at D");
    now += 500;
    log.causeFailed("accelerometer", lost); // held
    now += 500;
    log.causeWorked("accelerometer", "accelerometer found again at E");
    QCOMPARE(messages.lines().last(), QStringLiteral("accelerometer found again at E (1 outages held back)"));
}

QTEST_GUILESS_MAIN(TestOutages)
#include "tst_outages.moc"
