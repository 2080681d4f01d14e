// SPDX-License-Identifier: GPL-3.0-or-later
// iio-simboard: the board's IIO devices, simulated, for running and testing
// the dashboard on machines without the hardware.

#include "boardmodel.h"
#include "fronts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>

#include <unistd.h>

namespace {

template <typename T>
bool parseInts(const QString &text, int count, T *values)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        (*values)[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

std::mutex outputMutex;

void report(const std::string &line)
{
    std::lock_guard<std::mutex> lock(outputMutex);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

// allow_other needs root, or user_allow_other in /etc/fuse.conf.
bool mayAllowOther()
{
    if (::geteuid() == 0)
        return true;
    std::ifstream config("/etc/fuse.conf");
    std::string line;
    while (std::getline(config, line)) {
        if (line.find("user_allow_other") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("iio-simboard"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(
        "Shows the board's IIO files under ROOT (ROOT/sys/bus/iio/devices/..., ROOT/dev/iio:device0), as a FUSE\n"
        "file system that answers as the kernel does, or where FUSE cannot be mounted as plain files.\n"
        "It prints \"ready ROOT fuse\" (or \"ready ROOT files\") once the tree is there, each write the\n"
        "application makes, alone and in order, and the board's answer to it:\n"
        "  write <path> \"<bytes>\"\n"
        "  answer <path> offset <n>: ok <n> bytes | EBUSY | EINVAL | ...\n"
        "and runs until it is terminated (SIGINT, SIGTERM, SIGHUP), unmounting ROOT.\n"
        "\n"
        "Faults on command (FUSE only): write a command line to ROOT/control, e.g.\n"
        "  echo 'unplug iio:device2' > ROOT/control\n"
        "The write fails with EINVAL on a bad command; each is reported as \"control <command>: done\".\n")
        + QString::fromLatin1(BoardModel::commandHelp()));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("ROOT"), QStringLiteral("directory to show the board in"));
    const QCommandLineOption accelRaw(QStringLiteral("accel-raw"),
                                      QStringLiteral("hold the accelerometer's raw X, Y, Z values"),
                                      QStringLiteral("x,y,z"));
    const QCommandLineOption tone(QStringLiteral("tone"),
                                  QStringLiteral("hold a pure tone of a frame's bin BIN, AMPLITUDE around mid-scale"),
                                  QStringLiteral("bin,amplitude"));
    const QCommandLineOption silentAdc(QStringLiteral("silent-adc"),
                                       QStringLiteral("the ADC never delivers a scan"));
    const QCommandLineOption noAccelerometer(QStringLiteral("no-accelerometer"),
                                             QStringLiteral("the board has no accelerometer device"));
    const QCommandLineOption rawReadMs(QStringLiteral("raw-read-ms"),
                                       QStringLiteral("a raw read's duration (default: three output periods "
                                                      "at the sensor's rate, as its driver sleeps; 0: at once)"),
                                       QStringLiteral("ms"));
    const QCommandLineOption logReads(QStringLiteral("log-reads"),
                                      QStringLiteral("report each raw read: \"read <path> from <us> us to <us> us\""));
    const QCommandLineOption sharedScale(QStringLiteral("shared-scale"),
                                         QStringLiteral("one in_accel_scale and one in_anglvel_scale, as the "
                                                        "mainline driver has, instead of per-axis scales"));
    const QCommandLineOption group(QStringLiteral("group"),
                                   QStringLiteral("give the attributes the app writes root:GID 0664 and "
                                                  "dev/iio:device0 root:GID 0660, as the package's udev rule does"),
                                   QStringLiteral("gid"));
    const QCommandLineOption front(QStringLiteral("front"),
                                   QStringLiteral("fuse, files (plain files) or auto (fuse where it can be "
                                                  "mounted; the default)"),
                                   QStringLiteral("front"), QStringLiteral("auto"));
    parser.addOptions({accelRaw, tone, silentAdc, noAccelerometer, rawReadMs, logReads, sharedScale, group, front});
    parser.process(app);

    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    const std::string root = QDir(parser.positionalArguments().first()).absolutePath().toStdString();
    BoardModel::Options options;
    options.accelerometer = !parser.isSet(noAccelerometer);
    options.silentAdc = parser.isSet(silentAdc);
    options.owner = ::geteuid();
    options.logRawReads = parser.isSet(logReads);
    options.sharedScale = parser.isSet(sharedScale);
    if (parser.isSet(accelRaw)) {
        std::array<int, 3> raw{};
        if (!parseInts(parser.value(accelRaw), 3, &raw)) {
            std::fprintf(stderr, "iio-simboard: --accel-raw wants three integers x,y,z\n");
            return 2;
        }
        options.heldAccelRaw = raw;
    }
    if (parser.isSet(tone)) {
        std::array<int, 2> binAmplitude{};
        if (!parseInts(parser.value(tone), 2, &binAmplitude) || binAmplitude[0] < 0 || binAmplitude[0] > 128) {
            std::fprintf(stderr, "iio-simboard: --tone wants a bin (0 to 128) and an amplitude\n");
            return 2;
        }
        options.heldTone = std::make_pair(binAmplitude[0], binAmplitude[1]);
    }
    if (parser.isSet(rawReadMs)) {
        bool ok = false;
        options.rawReadMs = parser.value(rawReadMs).toInt(&ok);
        if (!ok || options.rawReadMs < 0) {
            std::fprintf(stderr, "iio-simboard: --raw-read-ms wants a number of milliseconds\n");
            return 2;
        }
    }
    if (parser.isSet(group)) {
        bool ok = false;
        options.group = gid_t(parser.value(group).toUInt(&ok));
        if (!ok) {
            std::fprintf(stderr, "iio-simboard: --group wants a numeric group id\n");
            return 2;
        }
    }
    const QString frontName = parser.value(front);
    if (frontName != QLatin1String("auto") && frontName != QLatin1String("fuse")
        && frontName != QLatin1String("files")) {
        std::fprintf(stderr, "iio-simboard: --front wants fuse, files or auto\n");
        return 2;
    }
    if (!QDir().mkpath(QString::fromStdString(root))) {
        std::fprintf(stderr, "iio-simboard: cannot make %s\n", root.c_str());
        return 1;
    }

    BoardModel model(options, report);
    if (frontName != QLatin1String("files")) {
        std::string why = fuseUnusableReason();
        if (why.empty()) {
            const int status = runFuseFront(model, root, mayAllowOther(),
                                            [&] { report("ready " + root + " fuse"); }, &why);
            if (status >= 0)
                return status;
        }
        if (frontName == QLatin1String("fuse")) {
            std::fprintf(stderr, "iio-simboard: %s\n", why.c_str());
            return 1;
        }
        std::fprintf(stderr, "iio-simboard: no FUSE here (%s): plain files instead, which do not simulate %s\n",
                     why.c_str(), plainFilesMissing);
    } else {
        std::fprintf(stderr, "iio-simboard: plain files (--front files), which do not simulate %s\n",
                     plainFilesMissing);
    }
    return runFileFront(model, root, [&] { report("ready " + root + " files"); });
}
