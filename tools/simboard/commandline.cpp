// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include <QCommandLineParser>
#include <QDir>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>

#include <unistd.h>

namespace {

// Turns the process's arguments into a CommandLine, or into an exit status when they cannot be
// used. The parser first gets the help text and the options, then splits the arguments, and the
// checks after that copy each value into the model's options, leaving a field alone when its
// option was not given. The first bad value prints one message and ends the parse with status 2,
// so a refused CommandLine may be half filled and must not be used. The root and log paths are
// made absolute and copied into the model's options last.
const char description[]
    = "Shows the board's IIO files under ROOT (ROOT/sys/bus/iio/devices/..., ROOT/dev/iio:device0), as a FUSE\n"
      "file system that answers as the kernel does, or where FUSE cannot be mounted as plain files.\n"
      "It prints \"ready ROOT fuse\" (or \"ready ROOT files\") once the tree is there, each write the\n"
      "application makes, alone and in order, and the board's answer to it:\n"
      "  write <path> \"<bytes>\"\n"
      "  answer <path> offset <n>: ok <n> bytes | EBUSY | EINVAL | ...\n"
      "and runs until it is terminated (SIGINT, SIGTERM, SIGHUP), unmounting ROOT.\n"
      "\n"
      "--print-layout prints where the board (with the same options) has everything, one name=value a line,\n"
      "and exits; ROOT may then be left out. Where a board runs at ROOT, it prints that board's ROOT/layout:\n"
      "the devices where they are now. Paths are as the app sees them (and as the write log names them);\n"
      "the board shows each below ROOT. The names:\n"
      "  root, control, log        ROOT, ROOT/control, the write log's file (\"-\": stdout)\n"
      "  devices                   /sys/bus/iio/devices\n"
      "  adc, gyroscope, accelerometer, trigger\n"
      "                            each device's directory (a device left out has no lines)\n"
      "  adc_device                the ADC's character device, /dev/iio:deviceN\n"
      "  adc_name, adc_raw, adc_scale, adc_offset, adc_scan_index, adc_scan_type, adc_scan_enable,\n"
      "  adc_current_trigger, adc_buffer_length, adc_buffer_watermark, adc_buffer_enable,\n"
      "  adc_buffer_data_available\n"
      "  gyroscope_* and accelerometer_*: name, sampling_frequency, sampling_frequency_available,\n"
      "  x_raw, y_raw, z_raw, scale_available, and x_scale, y_scale, z_scale (or scale with --shared-scale)\n"
      "  trigger_name, trigger_sampling_frequency (the trigger: tim2_trgo, wherever --trigger-order puts it)\n"
      "--print-startup-writes and --print-capture-writes print what the app writes at start and at each\n"
      "capture, in order, one write a line as the log shows it: PATH \"TEXT\".\n"
      "\n"
      "Faults on command (FUSE only): write a command line to ROOT/control, e.g.\n"
      "  echo 'unplug iio:device2' > ROOT/control\n"
      "The write fails with EINVAL on a bad command; each is reported as \"control <command>: done\".\n";

// Reads exactly as many comma-separated integers as the array holds.
template<std::size_t N>
bool parseInts(const QString &text, std::array<int, N> &values)
{
    // Splitting keeps empty parts, so "1,,3" gives three parts and then fails at the empty one,
    // which is no integer.
    const QStringList parts = text.split(QLatin1Char(','));
    // The count must match exactly: for three values, "1,2" and "1,2,3,4" are both turned down.
    if (parts.size() != static_cast<qsizetype>(N))
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        bool ok = false;
        // Blanks around a number are allowed, as in "1, 2, 3". Values are stored as they are read,
        // so after a false answer the array may hold some of them; callers use it only after true.
        values[i] = parts.at(static_cast<qsizetype>(i)).trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// Gives back the exit status, so that a check can print its message and leave the parse in one
// return statement. The 2 is also what showHelp() ends with below.
int refuse(const char *message)
{
    std::fprintf(stderr, "iio-simboard: %s\n", message);
    return 2;
}

} // namespace

int parseCommandLine(const QStringList &arguments, CommandLine *line)
{
    QCommandLineParser parser;
    // The model supplies the help on its own control commands, which follows the text above.
    parser.setApplicationDescription(QString::fromLatin1(description) + QString::fromLatin1(BoardModel::commandHelp()));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("ROOT"), QStringLiteral("directory to show the board in"));
    const QCommandLineOption accelRaw(QStringLiteral("accel-raw"),
                                      QStringLiteral("hold the accelerometer's raw X, Y, Z values"),
                                      QStringLiteral("x,y,z"));
    const QCommandLineOption tone(QStringLiteral("tone"),
                                  QStringLiteral("hold a pure tone of a frame's bin BIN, AMPLITUDE around mid-scale"),
                                  QStringLiteral("bin,amplitude"));
    const QCommandLineOption silentAdc(QStringLiteral("silent-adc"), QStringLiteral("the ADC never delivers a scan"));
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
    // The default of "16" lets the value be read below without asking whether the option was
    // given.
    const QCommandLineOption adcBits(QStringLiteral("adc-bits"),
                                     QStringLiteral("the ADC's resolution, 16 (the default, as its driver sets the "
                                                    "STM32MP1's ADC up) or 12 (as a device tree may assign)"),
                                     QStringLiteral("bits"), QStringLiteral("16"));
    const QCommandLineOption triggerOrder(
        QStringLiteral("trigger-order"),
        QStringLiteral("the triggers from trigger0 on, comma-separated, as the timers' drivers register them "
                       "(default tim2_trgo,tim2_ch1,tim2_ch2,tim2_ch3,tim2_ch4: TIM2 probed first; a *_trgo "
                       "trigger has a rate, a channel's only its name)"),
        QStringLiteral("names"));
    const QCommandLineOption group(QStringLiteral("group"),
                                   QStringLiteral("give the attributes the app writes root:GID 0664 and "
                                                  "dev/iio:device0 root:GID 0660, as the package's udev rule does"),
                                   QStringLiteral("gid"));
    const QCommandLineOption front(QStringLiteral("front"),
                                   QStringLiteral("fuse, files (plain files) or auto (fuse where it can be "
                                                  "mounted; the default)"),
                                   QStringLiteral("front"), QStringLiteral("auto"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("write the log (writes, answers, control replies) to FILE "
                                                "instead of stdout"),
                                 QStringLiteral("file"));
    const QCommandLineOption printLayout(QStringLiteral("print-layout"),
                                         QStringLiteral("print where everything is (see above) and exit"));
    const QCommandLineOption printStartup(QStringLiteral("print-startup-writes"),
                                          QStringLiteral("print the app's start-up writes (see above) and exit"));
    const QCommandLineOption printCapture(QStringLiteral("print-capture-writes"),
                                          QStringLiteral("print a capture's writes (see above) and exit"));
    parser.addOptions({accelRaw, tone, silentAdc, noAccelerometer, rawReadMs, logReads, sharedScale, adcBits,
                       triggerOrder, group, front, log, printLayout, printStartup, printCapture});
    // This ends the process itself on --help, an unknown option or a missing value, so the code
    // below sees only arguments that fit the options declared above.
    parser.process(arguments);

    line->printLayout = parser.isSet(printLayout);
    // With both options given, the start-up writes win. An empty string means that no writes are
    // to be printed.
    line->printWrites = parser.isSet(printStartup) ? "startup" : parser.isSet(printCapture) ? "capture" : "";
    const QStringList positional = parser.positionalArguments();
    const bool printing = line->printLayout || !line->printWrites.empty();
    // A board to be served needs one ROOT, while printing can do without. showHelp() does not
    // return, so past this point the root can be missing only when printing.
    if (positional.size() > 1 || (positional.isEmpty() && !printing))
        parser.showHelp(2);
    // A relative ROOT is resolved against the current directory; the directory need not exist yet.
    if (!positional.isEmpty())
        line->root = QDir(positional.first()).absolutePath().toStdString();

    BoardModel::Options &options = line->options;
    // The option takes the device away while the field says that it is there, hence the negation.
    options.accelerometer = !parser.isSet(noAccelerometer);
    options.silentAdc = parser.isSet(silentAdc);
    options.owner = ::geteuid();
    options.logRawReads = parser.isSet(logReads);
    options.sharedScale = parser.isSet(sharedScale);
    // The held values are set only when asked for, and only once all three have parsed.
    if (parser.isSet(accelRaw)) {
        std::array<int, 3> raw{};
        if (!parseInts(parser.value(accelRaw), raw))
            return refuse("--accel-raw wants three integers x,y,z");
        options.heldAccelRaw = raw;
    }
    if (parser.isSet(tone)) {
        std::array<int, 2> binAmplitude{};
        // parseInts() runs first, so the range test sees parsed numbers. "10,2000" holds bin 10 at
        // amplitude 2000, while "129,2000" is refused; the amplitude itself has no range check.
        if (!parseInts(parser.value(tone), binAmplitude) || binAmplitude[0] < 0 || binAmplitude[0] > 128)
            return refuse("--tone wants a bin (0 to 128) and an amplitude");
        options.heldTone = std::make_pair(binAmplitude[0], binAmplitude[1]);
    }
    // Without the option the field keeps the default that Options gives it. An explicit 0 is
    // accepted and differs from leaving the option out: it asks for reads that answer at once.
    if (parser.isSet(rawReadMs)) {
        bool ok = false;
        options.rawReadMs = parser.value(rawReadMs).toInt(&ok);
        if (!ok || options.rawReadMs < 0)
            return refuse("--raw-read-ms wants a number of milliseconds");
    }
    // toInt() gives 0 for text that is no number, and the check below refuses that along with
    // every other width, so no separate flag is needed.
    options.adcBits = parser.value(adcBits).toInt();
    if (options.adcBits != 16 && options.adcBits != 12)
        return refuse("--adc-bits wants 16 or 12");
    if (parser.isSet(triggerOrder)) {
        // The order of the names is kept, as it decides the trigger numbers, from trigger0 on.
        for (const QString &name : parser.value(triggerOrder).split(QLatin1Char(','))) {
            // Trimming comes before the checks: a blank beside a comma is dropped, but one inside
            // a name is refused.
            const std::string trimmed = name.trimmed().toStdString();
            // The names taken so far are searched for each new one. "tim2_trgo,tim2_ch1,tim2_trgo"
            // therefore fails at its third name, and "a,,b" at its empty second one.
            if (trimmed.empty() || trimmed.find_first_of("/ ") != std::string::npos
                || std::count(options.triggerOrder.begin(), options.triggerOrder.end(), trimmed))
                return refuse("--trigger-order wants distinct trigger names, comma-separated");
            options.triggerOrder.push_back(trimmed);
        }
    }
    if (parser.isSet(group)) {
        bool ok = false;
        // Only a number will do, since group names are not looked up: "1000" passes, "users" and
        // "-1" do not.
        options.group = gid_t(parser.value(group).toUInt(&ok));
        if (!ok)
            return refuse("--group wants a numeric group id");
    }
    // This reads "auto" when the option is absent, so the check covers the default as well.
    line->front = parser.value(front).toStdString();
    if (line->front != "auto" && line->front != "fuse" && line->front != "files")
        return refuse("--front wants fuse, files or auto");
    // A relative log path is resolved against the current directory. Left empty, it stands for
    // stdout.
    if (parser.isSet(log))
        line->log = QDir().absoluteFilePath(parser.value(log)).toStdString();
    // The model is built from the options alone, so it needs its own copy of both paths, taken
    // once they are final.
    options.root = line->root;
    options.log = line->log;
    // Exit statuses are 0 or more, so -1 cannot be mistaken for one.
    return -1;
}
