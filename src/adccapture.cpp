// SPDX-License-Identifier: GPL-3.0-or-later
#include "adccapture.h"

#include "iio.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

AdcCapture::Paths AdcCapture::boardPaths()
{
    return {QStringLiteral("/sys/bus/iio/devices/"), QStringLiteral("/sys/bus/iio/devices/iio:device0/"),
            QStringLiteral("/dev/iio:device0")};
}

AdcCapture::AdcCapture(const Paths &paths)
    : paths(paths), rawAdcPath(paths.characterDevice), rawAdcNativePath(QFile::encodeName(paths.characterDevice)),
      adcEnableFile(new QFile(paths.adcDirectory + QLatin1String("buffer/enable"))),
      adcEnableNativePath(QFile::encodeName(adcEnableFile->fileName()))
{
    if (Iio::readAttribute(paths.adcDirectory + QLatin1String("name"), &adcName))
        adcName = adcName.trimmed();
    configure();
}

bool AdcCapture::stillTheAdc()
{
    if (adcName.isEmpty())
        return true;
    QString name;
    if (!Iio::readAttribute(paths.adcDirectory + QLatin1String("name"), &name))
        return false; // gone: its files have gone too
    name = name.trimmed();
    if (name == adcName) {
        toldOther = false;
        return true;
    }
    if (!toldOther)
        qCWarning(lcIio).noquote() << QStringLiteral("%1 holds another device (\"%2\", not \"%3\"): "
                                                     "nothing is written to it until the ADC is back")
                                          .arg(paths.adcDirectory, name, adcName);
    toldOther = true;
    return false;
}

QString AdcCapture::findTrigger()
{
    // Each timer registers several triggers, and the order the timers probe
    // in decides their numbers: the one to pace the ADC is known by name.
    QDir triggers(paths.triggers);
    QStringList entries = triggers.entryList({QStringLiteral("trigger*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        return a.mid(7).toInt() != b.mid(7).toInt() ? a.mid(7).toInt() < b.mid(7).toInt() : a < b;
    });
    QString found;
    for (const QString &entry : entries) {
        QString name;
        if (Iio::readAttribute(paths.triggers + entry + QLatin1String("/name"), &name)
            && name.trimmed() == QLatin1String(triggerName)) {
            found = paths.triggers + entry + QLatin1Char('/');
            break;
        }
    }
    const QString first = paths.triggers + QLatin1String("trigger0/");
    const QString told = found.isEmpty() ? QStringLiteral("none") : found;
    if (told != triggerTold && !(triggerTold.isEmpty() && found == first)) {
        if (found == first)
            qCWarning(lcIio).noquote()
                << QStringLiteral("trigger \"%1\" is %2 again").arg(QLatin1String(triggerName), found);
        else if (found.isEmpty())
            qCWarning(lcIio).noquote() << QStringLiteral("no trigger named \"%1\" in %2trigger*/name: "
                                                         "the ADC's rate is not set, and no other trigger's is written")
                                              .arg(QLatin1String(triggerName), paths.triggers);
        else
            qCWarning(lcIio).noquote() << QStringLiteral("trigger \"%1\" is %2, not %3: its rate is written there")
                                              .arg(QLatin1String(triggerName), found, first);
    }
    triggerTold = told;
    return found;
}

void AdcCapture::configure()
{
    // The kernel refuses channel, trigger and buffer settings with EBUSY
    // while the buffer is enabled, and a buffer stays enabled when the
    // application exits: stop it first.
    writeEnable(QByteArrayLiteral("0"));
    configureStopped();
}

void AdcCapture::configureStopped()
{
    pending = false;
    // The trigger's rate before the trigger is selected, and everything
    // before the buffer is enabled. The length goes before the watermark:
    // the kernel refuses a watermark above the current length, which on a
    // fresh boot is the buffer's small default.
    const QString trigger = findTrigger();
    if (!trigger.isEmpty())
        configure(trigger + QLatin1String("sampling_frequency"), QByteArrayLiteral("1000"));
    configure(paths.adcDirectory + QLatin1String("scan_elements/in_voltage5_en"), QByteArrayLiteral("1"));
    configure(paths.adcDirectory + QLatin1String("trigger/current_trigger"), QByteArray(triggerName));
    configure(paths.adcDirectory + QLatin1String("buffer/length"), QByteArrayLiteral("256"));
    configure(paths.adcDirectory + QLatin1String("buffer/watermark"), QByteArrayLiteral("128"));

    writeEnable(QByteArrayLiteral("1"));
}

AdcCapture::~AdcCapture()
{
    delete adcEnableFile;
}

bool AdcCapture::capture(uint8_t *frame)
{
    if (checkName && !stillTheAdc())
        return false;
    if (running.isValid() && running.elapsed() < frameFillMs)
        QThread::msleep(unsigned(std::min<qint64>(frameFillMs - running.elapsed(), frameTimeoutMs)));
    // The buffer is stopped while the frame is read, so that the read gets
    // the samples kept so far rather than waiting for new ones.
    const bool stopped = writeEnable(QByteArrayLiteral("0"));
    QString error;
    int got = 0;
    const bool whole = readFrame(frame, stopped, &error, &got);
    const bool part = !whole && stopped && got > 0 && !partFrame;
    // A configuration write refused earlier (the buffer would not stop, the
    // device was away) is done again, all of it in order, now that the
    // buffer has stopped.
    if (pending && stopped)
        configureStopped();
    else
        restart();

    partFrame = part;
    checkName = !whole && !part;
    if (part)
        return false;
    if (!whole) {
        outages.failed(rawAdcPath, error);
        return false;
    }
    outages.worked(rawAdcPath);
    return true;
}

void AdcCapture::restart()
{
    const QByteArray start = QByteArrayLiteral("1");
    if (Iio::writeAttribute(adcEnableNativePath.constData(), start)) {
        outages.worked(adcEnableFile->fileName(), start);
        running.start();
        return;
    }
    // A device that is there but will not start has lost its settings: an
    // ADC plugged back, or its driver bound again, starts at the driver's
    // defaults (no channel, no trigger, a buffer of two scans). Configure it
    // again; a device that is not there is told about as it is.
    if (QFile::exists(adcEnableFile->fileName()))
        configure();
    else
        writeEnable(QByteArrayLiteral("1"));
}

void AdcCapture::configure(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (Iio::writeAttribute(path, bytes, &error)) {
        outages.worked(path, bytes);
        return;
    }
    outages.failed(path, QStringLiteral("cannot write \"%1\": %2").arg(QString::fromLatin1(bytes), error), bytes,
                   error);
    pending = true;
}

bool AdcCapture::writeEnable(const QByteArray &bytes)
{
    QString error;
    if (Iio::writeAttribute(adcEnableNativePath.constData(), bytes, &error)) {
        outages.worked(adcEnableFile->fileName(), bytes);
        if (bytes == "1")
            running.start();
        return true;
    }
    outages.failed(adcEnableFile->fileName(),
                   QStringLiteral("cannot write \"%1\": %2").arg(QString::fromLatin1(bytes), error), bytes, error);
    return false;
}

bool AdcCapture::readFrame(uint8_t *frame, bool stopped, QString *error, int *got)
{
    // Opened non-blocking, so that neither the open nor a read can wait on a
    // device with nothing to give.
    const int fd = ::open(rawAdcNativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("cannot open: %1").arg(qt_error_string(errno));
        return false;
    }
    Frame read;
    if (stopped)
        drain(fd, frame, &read);
    else
        waitFor(fd, frame, &read);
    ::close(fd);
    *got = read.error.isEmpty() ? read.got : 0;

    if (!read.error.isEmpty()) {
        *error = read.error;
        return false;
    }
    if (read.got < frameBytes) {
        *error = stopped || read.ended ? QStringLiteral("short read (%1 of %2 bytes)").arg(read.got).arg(frameBytes)
                                       : QStringLiteral("no whole frame within %1 ms (%2 of %3 bytes)")
                                             .arg(frameTimeoutMs)
                                             .arg(read.got)
                                             .arg(frameBytes);
        return false;
    }
    return true;
}

bool AdcCapture::readSome(int fd, uint8_t *frame, Frame *read)
{
    const ssize_t n = ::read(fd, frame + read->got, size_t(frameBytes - read->got));
    if (n > 0) {
        read->got += int(n);
        return true;
    }
    if (n == 0)
        read->ended = true;
    else if (errno == EINTR)
        return true;
    else if (errno != EAGAIN)
        read->error = QStringLiteral("read failed: %1").arg(qt_error_string(errno));
    return false;
}

void AdcCapture::drain(int fd, uint8_t *frame, Frame *read)
{
    // A stopped buffer gets no new scan: the kernel hands over what it kept
    // at once and then has nothing more (EAGAIN), so waiting buys nothing.
    while (read->got < frameBytes && readSome(fd, frame, read)) { }
}

void AdcCapture::waitFor(int fd, uint8_t *frame, Frame *read)
{
    // The buffer may still be running (it would not stop): scans can still
    // come, and poll() bounds the wait for them.
    QElapsedTimer waited;
    waited.start();
    while (read->got < frameBytes && read->error.isEmpty() && !read->ended) {
        const int left = frameTimeoutMs - int(waited.elapsed());
        if (left <= 0)
            break;
        pollfd ready = {fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, left);
        if (polled < 0 && errno != EINTR) {
            read->error = QStringLiteral("poll failed: %1").arg(qt_error_string(errno));
            break;
        }
        if (polled > 0)
            readSome(fd, frame, read);
    }
}
