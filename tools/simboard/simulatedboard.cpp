/*
 * Builds a tree of files and FIFOs under a root directory, then keeps its sensor values moving.
 * layOut comes first: it opens the descriptors the writers need, writes any held values and starts
 * the timer. From then on Qt's event loop drives two paths. Timer ticks reach animate, which
 * computes values from the elapsed time and rewrites the files in place, while bytes arriving in a
 * FIFO reach configWritten through a socket notifier. The two meet in adcRate, which a write to
 * the trigger sets and the next ADC frame uses.
 */
#include "simulatedboard.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These paths have no leading slash: layOut puts the root in front of them, appPath a plain "/",
// and rawFds uses them as keys. The ones below build on this one, so it has to be defined first.
const QString devices = QStringLiteral("sys/bus/iio/devices/");
const QString adc = devices + QStringLiteral("iio:device0/");
const QString gyro = devices + QStringLiteral("iio:device1/");
const QString accel = devices + QStringLiteral("iio:device2/");
const QString trigger = devices + QStringLiteral("trigger0/");
const QString charDevice = QStringLiteral("dev/iio:device0");

// The LSM6DS3 at +-2 g and 245 dps, as its driver reports the scales.
const double accelScale = 0.000598205; // m/s^2 per LSB
// The two scales here must agree with the texts below, which readers multiply raw values by. At
// rest 1 g is 9.80665 / 0.000598205, or 16393 LSB.
const double gyroScale = 0.000152716;  // rad/s per LSB
const char accelScaleText[] = "0.000598205\n";
const char gyroScaleText[] = "0.000152716\n";
const double gravity = 9.80665;

// A raw attribute is always this many bytes: the value, spaces, a newline.
const int rawWidth = 8;

// Samples are two bytes each, so the character device holds 512 bytes.
const int frameSamples = 256;
const int adcMidScale = 2048; // 12-bit converter
const int adcFullScale = 4095;

void report(const QString &line)
{
    // Flushed per line, so a program reading this through a pipe sees each report as it happens.
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Bytes as a quoted string with everything unprintable escaped, so that a
// trailing newline or NUL in a write shows.
QString quoted(const QByteArray &bytes)
{
    QString text = QStringLiteral("\"");
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative; unsigned, 0xe9 comes out as
        // \xe9.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += QLatin1Char('\\');
            text += QLatin1Char(c);
        }
        else if (u >= 0x20 && u < 0x7f)
            text += QLatin1Char(c);
        else if (c == '\n')
            text += QStringLiteral("\\n");
        else
            text += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return text + QLatin1Char('"');
}

} // namespace

SimulatedBoard::SimulatedBoard(const Options &options, QObject *parent)
    : QObject(parent), options(options)
{
    // Nothing ticks until layOut starts the timer, once the files exist.
    connect(&timer, &QTimer::timeout, this, &SimulatedBoard::animate);
}

QString SimulatedBoard::appPath(const QString &relative)
{
    return QLatin1Char('/') + relative;
}

bool SimulatedBoard::layOut()
{
    const QString r = options.root + QLatin1Char('/');
    // From here on ok short-circuits, so the first step that fails skips the rest and leads to the
    // message below.
    bool ok = makeDirectory(r + QStringLiteral("dev"));

    // The ADC with its triggered buffer.
    ok = ok && makeDirectory(r + adc + QStringLiteral("scan_elements"))
         && makeDirectory(r + adc + QStringLiteral("trigger"))
         && makeDirectory(r + adc + QStringLiteral("buffer"))
         && makeFile(r + adc + QStringLiteral("name"), "48003000.adc:adc@0\n")
         && makeFile(r + adc + QStringLiteral("in_voltage5_raw"), "2048\n")
         && makeFile(r + adc + QStringLiteral("in_voltage_scale"), "0.805664062\n")
         && makeFile(r + adc + QStringLiteral("scan_elements/in_voltage5_index"), "5\n")
         && makeFile(r + adc + QStringLiteral("scan_elements/in_voltage5_type"), "le:u12/16>>0\n")
         && makeConfigAttribute(adc + QStringLiteral("scan_elements/in_voltage5_en"))
         && makeConfigAttribute(adc + QStringLiteral("trigger/current_trigger"))
         && makeConfigAttribute(adc + QStringLiteral("buffer/watermark"))
         && makeConfigAttribute(adc + QStringLiteral("buffer/length"))
         && makeConfigAttribute(adc + QStringLiteral("buffer/enable"))
         && makeFile(r + adc + QStringLiteral("buffer/data_available"), "0\n");

    // The timer trigger that paces the ADC.
    ok = ok && makeDirectory(r + trigger)
         && makeFile(r + trigger + QStringLiteral("name"), "tim2_trgo\n")
         && makeConfigAttribute(trigger + QStringLiteral("sampling_frequency"));

    // The LSM6DS3: gyroscope first, as its driver registers them.
    const auto makeSensor = [&](const QString &dir, const char *name, const char *type, const char *scale) {
        bool made = makeDirectory(r + dir)
                    && makeFile(r + dir + QStringLiteral("name"), QByteArray(name) + '\n')
                    && makeFile(r + dir + QStringLiteral("sampling_frequency_available"),
                                "13 26 52 104 208 416 833 1666\n")
                    && makeConfigAttribute(dir + QStringLiteral("sampling_frequency"));
        for (const char *axis : {"x", "y", "z"}) {
            // Gives names such as in_accel_x_raw. writeAccelerometer spells the same names out,
            // and writeRaw ignores a path it does not know, so a change here must be made there
            // too.
            const QString prefix = QStringLiteral("in_%1_%2_").arg(QLatin1String(type), QLatin1String(axis));
            made = made && makeFile(r + dir + prefix + QStringLiteral("scale"), scale)
                   && makeRawAttribute(dir + prefix + QStringLiteral("raw"), 0);
        }
        return made;
    };
    ok = ok && makeSensor(gyro, "lsm6ds3_gyro", "anglvel", gyroScaleText);
    if (options.accelerometer)
        ok = ok && makeSensor(accel, "lsm6ds3_accel", "accel", accelScaleText);

    // The character device: the latest frame, or a FIFO that never delivers.
    const QByteArray adcPath = QFile::encodeName(r + charDevice);
    if (ok && options.silentAdc) {
        // A FIFO left by an earlier run in the same root is taken over.
        ok = ::mkfifo(adcPath.constData(), 0666) == 0 || errno == EEXIST;
        // Held open for writing (and reading, so that opening never waits),
        // but nothing is ever written.
        adcFd = ok ? ::open(adcPath.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
        ok = adcFd >= 0;
    } else if (ok) {
        adcFd = ::open(adcPath.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        // Extends the emptied file to a full frame of zeros, so a reader never finds it short
        // before the first frame is written.
        ok = adcFd >= 0 && ::ftruncate(adcFd, 2 * frameSamples) == 0;
    }
    if (!ok) {
        std::fprintf(stderr, "iio-simboard: cannot lay out the board in %s: %s\n",
                     qPrintable(options.root), std::strerror(errno));
        return false;
    }

    // Has to start before animate, which reads it.
    clock.start();
    // Held values are written once, here; animate then leaves them alone.
    if (options.heldAccelRaw && options.accelerometer) {
        writeRaw(accel + QStringLiteral("in_accel_x_raw"), (*options.heldAccelRaw)[0]);
        writeRaw(accel + QStringLiteral("in_accel_y_raw"), (*options.heldAccelRaw)[1]);
        writeRaw(accel + QStringLiteral("in_accel_z_raw"), (*options.heldAccelRaw)[2]);
    }
    // The held tone does not depend on time, so one frame at 0 seconds is enough.
    if (options.heldTone && !options.silentAdc)
        writeAdcFrame(0);
    animate();
    // Every 50 ms, 20 updates a second.
    timer.start(50);

    // Comes last, so whoever waits for this line finds the whole tree in place with first values
    // in it.
    report(QStringLiteral("ready %1").arg(options.root));
    return true;
}

bool SimulatedBoard::makeDirectory(const QString &path)
{
    return QDir().mkpath(path);
}

bool SimulatedBoard::makeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // Opening for writing alone truncates, so contents from an earlier run are replaced.
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

bool SimulatedBoard::makeConfigAttribute(const QString &path)
{
    const QByteArray name = QFile::encodeName(options.root + QLatin1Char('/') + path);
    if (::mkfifo(name.constData(), 0666) != 0 && errno != EEXIST)
        return false;
    // Opened for reading and writing, so it never reports end of file and a
    // writer never waits for a reader.
    const int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The descriptor stays open as long as the notifier watches it. The path is captured by value,
    // since it is what tells configWritten which attribute was written.
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, path, fd] { configWritten(path, fd); });
    return true;
}

bool SimulatedBoard::makeRawAttribute(const QString &path, int value)
{
    const QByteArray name = QFile::encodeName(options.root + QLatin1Char('/') + path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // Registered before the first write, because writeRaw finds the descriptor through this table.
    rawFds.insert(path, fd);
    writeRaw(path, value);
    return true;
}

void SimulatedBoard::configWritten(const QString &path, int fd)
{
    char buffer[256];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // The descriptor is non-blocking, so an empty FIFO gives an error here instead of stalling the
    // event loop.
    if (got <= 0)
        return;
    const QByteArray bytes(buffer, int(got));
    report(QStringLiteral("write %1 %2").arg(appPath(path), quoted(bytes)));

    // The one attribute that changes the simulation; writes to the others are just reported.
    if (path == trigger + QStringLiteral("sampling_frequency")) {
        bool ok = false;
        const int rate = QString::fromLatin1(bytes).trimmed().toInt(&ok);
        // Text that is no number, zero and negative rates leave the old rate in force, and
        // repeating the current rate is not announced again. "1000\n" is trimmed and gives 1000.
        if (ok && rate > 0 && rate != adcRate) {
            adcRate = rate;
            report(QStringLiteral("adc sampling at %1 Hz").arg(adcRate));
        }
    }
}

void SimulatedBoard::writeRaw(const QString &path, int value)
{
    const int fd = rawFds.value(path, -1);
    if (fd < 0)
        return;
    // 16393 becomes "16393", two spaces and a newline. Even -32768 fits the seven columns, and the
    // padding wipes out digits of a longer earlier value, so the file never needs truncating.
    QByteArray text = QByteArray::number(value).leftJustified(rawWidth - 1, ' ', true) + '\n';
    if (::pwrite(fd, text.constData(), size_t(text.size()), 0) != text.size())
        std::fprintf(stderr, "iio-simboard: cannot write %s: %s\n", qPrintable(path), std::strerror(errno));
}

void SimulatedBoard::animate()
{
    // Values follow the clock rather than a count of ticks, so a late tick does not slow the
    // motion down.
    const double seconds = clock.elapsed() / 1000.0;
    if (options.accelerometer && !options.heldAccelRaw)
        writeAccelerometer(seconds);
    if (!options.silentAdc && !options.heldTone)
        writeAdcFrame(seconds);
}

// Gravity seen by a board that rolls over once every 40 s while it pitches
// back and forth, with a little sensor noise; the gyroscope sees the turn.
void SimulatedBoard::writeAccelerometer(double seconds)
{
    const double pi = 3.14159265358979;
    const double roll = 2 * pi * seconds / 40;
    const double pitch = 0.7 * std::sin(2 * pi * seconds / 23);
    // The rates are the time derivatives of the two angles, so the gyroscope agrees with the
    // turning gravity vector. 2 pi / 40 is 0.157 rad/s, or 1029 LSB before noise.
    const double rollRate = 2 * pi / 40;
    const double pitchRate = 0.7 * 2 * pi / 23 * std::cos(2 * pi * seconds / 23);
    std::normal_distribution<double> accelNoise(0.0, 0.03), gyroNoise(0.0, 0.003);

    // The three components always combine to 1 g before noise. At 0 seconds both angles are zero
    // and all of it lies on Z.
    const double ax = -gravity * std::sin(pitch);
    const double ay = gravity * std::sin(roll) * std::cos(pitch);
    const double az = gravity * std::cos(roll) * std::cos(pitch);
    // Dividing by the scale undoes the reader's multiplication. The noise of 0.03 m/s^2 comes to
    // about 50 LSB.
    writeRaw(accel + QStringLiteral("in_accel_x_raw"), int(std::lround((ax + accelNoise(random)) / accelScale)));
    writeRaw(accel + QStringLiteral("in_accel_y_raw"), int(std::lround((ay + accelNoise(random)) / accelScale)));
    writeRaw(accel + QStringLiteral("in_accel_z_raw"), int(std::lround((az + accelNoise(random)) / accelScale)));
    writeRaw(gyro + QStringLiteral("in_anglvel_x_raw"), int(std::lround((rollRate + gyroNoise(random)) / gyroScale)));
    writeRaw(gyro + QStringLiteral("in_anglvel_y_raw"), int(std::lround((pitchRate + gyroNoise(random)) / gyroScale)));
    writeRaw(gyro + QStringLiteral("in_anglvel_z_raw"), int(std::lround(gyroNoise(random) / gyroScale)));
}

// The latest 256 samples, as little-endian 16-bit words: either the held
// pure tone, or three tones on the mid-scale offset sampled at the rate the
// trigger was given (a flat mid-scale line until it is given one).
void SimulatedBoard::writeAdcFrame(double seconds)
{
    const double pi = 3.14159265358979;
    unsigned char frame[2 * frameSamples];
    std::normal_distribution<double> noise(0.0, 2.0);
    // Index of the latest sample since the start. At 1000 Hz and 2.05 s it is 2050, so the frame
    // covers samples 1795 to 2050 and overlaps the previous one without a jump in phase.
    const long newest = long(seconds * adcRate);
    for (int i = 0; i < frameSamples; ++i) {
        double value = adcMidScale;
        if (options.heldTone) {
            // The first number is the count of whole cycles in the frame. With 16 and amplitude
            // 1000, sample 0 is 3048 and sample 8, half a cycle on, is 1048.
            value += options.heldTone->second * std::cos(2 * pi * options.heldTone->first * i / frameSamples);
        } else if (adcRate > 0) {
            const double t = double(newest - (frameSamples - 1) + i) / adcRate;
            // The middle tone swells between 175 and 525 over 9 s. At their largest the three add
            // up to 1425, which stays within the converter's range around 2048.
            value += 700 * std::sin(2 * pi * 50 * t)
                     + 350 * (1 + 0.5 * std::sin(2 * pi * t / 9)) * std::sin(2 * pi * 130 * t)
                     + 200 * std::sin(2 * pi * 310 * t) + noise(random);
        }
        // A large held amplitude can leave the 12-bit range: 2048 would peak at 4096 and is cut to
        // 4095.
        const int word = std::clamp(int(std::lround(value)), 0, adcFullScale);
        // Split by hand, so the byte order is the same on any host: 3048 is 0x0be8 and is stored
        // as e8 0b.
        frame[2 * i] = static_cast<unsigned char>(word & 0xff);
        frame[2 * i + 1] = static_cast<unsigned char>(word >> 8);
    }
    // The whole frame goes out in one write at offset 0, replacing the previous one without
    // changing the file's length.
    if (::pwrite(adcFd, frame, sizeof frame, 0) != ssize_t(sizeof frame))
        std::fprintf(stderr, "iio-simboard: cannot write the ADC frame: %s\n", std::strerror(errno));
}
