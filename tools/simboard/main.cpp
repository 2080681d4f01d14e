// iio-simboard: the board's IIO devices, simulated in a directory, for
// running and testing the dashboard on machines without the hardware.

#include "simulatedboard.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("iio-simboard"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lays out the board's IIO files under ROOT (ROOT/sys/bus/iio/devices/..., ROOT/dev/iio:device0),\n"
        "animates them and prints each write the application makes to a configuration attribute:\n"
        "  write <path> \"<bytes>\"\n"
        "It prints \"ready ROOT\" once the tree is complete, and runs until it is terminated."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("ROOT"), QStringLiteral("directory to lay the board out in"));
    const QCommandLineOption accelRaw(QStringLiteral("accel-raw"),
                                      QStringLiteral("hold the accelerometer's raw X, Y, Z values"),
                                      QStringLiteral("x,y,z"));
    const QCommandLineOption tone(QStringLiteral("tone"),
                                  QStringLiteral("hold a pure tone of a frame's bin BIN, AMPLITUDE around mid-scale"),
                                  QStringLiteral("bin,amplitude"));
    const QCommandLineOption silentAdc(QStringLiteral("silent-adc"),
                                       QStringLiteral("the ADC never delivers (its character device is a FIFO)"));
    const QCommandLineOption noAccelerometer(QStringLiteral("no-accelerometer"),
                                             QStringLiteral("the board has no accelerometer device"));
    parser.addOptions({accelRaw, tone, silentAdc, noAccelerometer});
    parser.process(app);

    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    SimulatedBoard::Options options;
    options.root = QDir(parser.positionalArguments().first()).absolutePath();
    options.accelerometer = !parser.isSet(noAccelerometer);
    options.silentAdc = parser.isSet(silentAdc);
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

    // Ends cleanly on the usual signals, so that a caller's clean-up runs.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, [](int) { std::_Exit(0); });

    SimulatedBoard board(options);
    if (!board.layOut())
        return 1;
    return app.exec();
}
