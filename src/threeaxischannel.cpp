// SPDX-License-Identifier: GPL-3.0-or-later
#include "threeaxischannel.h"

#include "discovery.h"
#include "iio.h"

#include <QFile>

ThreeAxisChannel::ThreeAxisChannel(const QString &device, const Identity &identity)
    : prefix(identity.prefix), sensor(identity.sensor), name(identity.name), devName(identity.devName),
      samplingFrequency(identity.samplingFrequency)
{
    rawXFile = new QFile;
    rawYFile = new QFile;
    rawZFile = new QFile;
    bind(device);
}

ThreeAxisChannel::~ThreeAxisChannel()
{
    delete rawXFile;
    delete rawYFile;
    delete rawZFile;
}

void ThreeAxisChannel::bind(const QString &directory)
{
    device = directory;
    samplingPath = device + QLatin1String("sampling_frequency");
    rateCurrent = true;
    lost = false;

    // The sensor's own rate is set before its scales are read; the poll
    // period of the backend is independent of it.
    writeSampling();

    scalesRead = 0;
    if (!readScales() && lost)
        return; // gone again already

    QFile *files[] = {rawXFile, rawYFile, rawZFile};
    const char *names[] = {"_x_raw", "_y_raw", "_z_raw"};
    for (int axis = 0; axis < 3; ++axis) {
        files[axis]->close();
        files[axis]->setFileName(device + prefix + QLatin1String(names[axis]));
        QString error;
        if (!Iio::openAttribute(files[axis], &error))
            outages.failed(files[axis]->fileName(), error);
    }
}

bool ThreeAxisChannel::readScales()
{
    // Scales are fixed while the driver is bound, so each is read once; one
    // that could not be read is tried again on every read of a sample.
    const QString shared = prefix + QLatin1String("_scale");
    float *scales[] = {&scaleX, &scaleY, &scaleZ};
    const char *axes[] = {"_x_scale", "_y_scale", "_z_scale"};
    QString failedPath[3];
    QString failedError[3];
    for (int axis = 0; axis < 3; ++axis) {
        const unsigned bit = 1u << axis;
        if (scalesRead & bit)
            continue;
        const QString path = Iio::scaleAttributePath(device, prefix + QLatin1String(axes[axis]), shared);
        if (readScale(path, scales[axis], &failedError[axis]))
            scalesRead |= bit;
        else
            failedPath[axis] = path;
    }
    scalesValid = scalesRead == 7u;
    if (scalesValid)
        return true;
    // A scale that fails may be a device that is gone: that is told once,
    // as the device's loss, and the device is looked for again.
    if (!stillThere())
        return false;
    for (int axis = 0; axis < 3; ++axis) {
        if (!failedPath[axis].isEmpty())
            outages.failed(failedPath[axis],
                           failedError[axis] + QStringLiteral("; no %1 samples until it reads").arg(sensor));
    }
    return false;
}

bool ThreeAxisChannel::stillThere()
{
    QString devtype;
    QString error;
    if (!Iio::readAttribute(device + QLatin1String("name"), &devtype, &error)) {
        lose(QStringLiteral("%1 is gone (%2)").arg(device, error));
        return false;
    }
    if (devtype.contains(name, Qt::CaseSensitive))
        return true;
    lose(QStringLiteral("%1 now holds \"%2\"").arg(device, devtype.trimmed()));
    return false;
}

void ThreeAxisChannel::lose(const QString &why)
{
    lostLine = QStringLiteral("%1 lost: %2; looking for \"%3\" in %4 to %5")
                   .arg(sensor, why, name, devName.value(0), devName.value(devName.size() - 1));
    // A device that comes and goes is one cause: its lines are held back
    // as those of a flapping file are.
    outages.causeFailed(sensor, lostLine);
    for (QFile *file : {rawXFile, rawYFile, rawZFile})
        file->close();
    lost = true;
}

QString ThreeAxisChannel::foundLine() const
{
    return QStringLiteral("%1 found again at %2").arg(sensor, device);
}

bool ThreeAxisChannel::findAgain()
{
    const int index = findDevice(devName, name);
    if (index < 0) {
        outages.causeFailed(sensor, lostLine);
        return false;
    }
    device = devName.at(index);
    outages.causeWorked(sensor, foundLine());
    bind(devName.at(index));
    return true;
}

bool ThreeAxisChannel::rebindAfterOutage()
{
    // A raw read failed: the driver may have been bound again since, with
    // its probe rate and maybe another full-scale. Once the device answers
    // to its name, its rate is set and its scales are read again.
    if (!QFile::exists(samplingPath))
        return true; // still away: the raw reads tell
    if (!stillThere())
        return false;
    writeSampling();
    scalesRead = 0;
    readScales();
    rateCurrent = true;
    return !lost;
}

bool ThreeAxisChannel::read(Sample *sample)
{
    if (lost && !findAgain())
        return false;
    if (!rateCurrent && !rebindAfterOutage())
        return false;
    // A rate the device would not take is tried again, after the name check
    // that every write after a failure gets.
    if (rateRefused) {
        if (!stillThere())
            return false;
        writeSampling();
    }
    if (!scalesValid) {
        if (!readScales())
            return false;
        // Scales that failed may have been a driver bound again: one that
        // starts at its probe rate gets the rate again.
        if (!rateTaken())
            writeSampling();
    }
    int rawX = 0, rawY = 0, rawZ = 0;
    QString errorX, errorY, errorZ;
    bool x = Iio::readRawAttribute(rawXFile, &rawX, &errorX);
    bool y = Iio::readRawAttribute(rawYFile, &rawY, &errorY);
    bool z = Iio::readRawAttribute(rawZFile, &rawZ, &errorZ);
    // A device that is gone is told about once, not each of its files.
    if (!(x && y && z) && !stillThere())
        return false;
    if (!(x && y && z) && boundAgain(&x, &rawX, &y, &rawY, &z, &rawZ, x ? y ? errorZ : errorY : errorX)
        && (lost || !scalesValid))
        return false;
    report(rawXFile, x, errorX);
    report(rawYFile, y, errorY);
    report(rawZFile, z, errorZ);
    if (!(x && y && z))
        return false;
    // Outages of the device held back are told once it has stayed.
    if (!outages.quiet(sensor))
        outages.causeWorked(sensor, foundLine());
    sample->x = float(rawX) * scaleX;
    sample->y = float(rawY) * scaleY;
    sample->z = float(rawZ) * scaleZ;
    return true;
}

bool ThreeAxisChannel::boundAgain(bool *x, int *rawX, bool *y, int *rawY, bool *z, int *rawZ, const QString &error)
{
    // A driver bound again at the same index leaves the kept-open
    // descriptors failing for good (ENODEV) while new files stand at the
    // paths: when the paths read at once, that is the device's outage, told
    // as one cause with its other comings and goings, not its files'. Its
    // rate is set and its scales read again.
    int valueX = *rawX, valueY = *rawY, valueZ = *rawZ;
    if ((!*x && !Iio::readRawAttribute(rawXFile, &valueX)) || (!*y && !Iio::readRawAttribute(rawYFile, &valueY))
        || (!*z && !Iio::readRawAttribute(rawZFile, &valueZ)))
        return false;
    *x = *y = *z = true;
    *rawX = valueX;
    *rawY = valueY;
    *rawZ = valueZ;
    outages.causeFailed(sensor,
                        QStringLiteral("%1 bound again at %2 (its files had gone: %3); its rate and scales set again")
                            .arg(sensor, device, error));
    writeSampling();
    scalesRead = 0;
    if (!readScales())
        return true;
    outages.causeWorked(sensor, foundLine());
    return true;
}

bool ThreeAxisChannel::writeSampling()
{
    QString error;
    if (!Iio::writeAttribute(samplingPath, samplingFrequency, &error)) {
        outages.failed(samplingPath,
                       error + QStringLiteral("; the sensor keeps its own rate, tried again on every read"),
                       samplingFrequency, error);
        rateRefused = true;
        return false;
    }
    // The driver answers the rate it took, in its own format ("416.000000"
    // for "416"): one that took another is told, and written again.
    QString text;
    if (!rateTaken(&text)) {
        const QString why = QStringLiteral("reads \"%1\"").arg(text.trimmed().left(40));
        outages.failed(samplingPath,
                       QStringLiteral("%1 after \"%2\" was written; written again on every read")
                           .arg(why, Iio::textOf(samplingFrequency)),
                       samplingFrequency, why);
        rateRefused = true;
        return false;
    }
    outages.worked(samplingPath, samplingFrequency);
    rateRefused = false;
    return true;
}

bool ThreeAxisChannel::rateTaken(QString *text)
{
    // A rate that cannot be read back, or is no number, is taken as written:
    // only a number that differs says the device runs at another rate.
    QString read;
    float wanted = 0;
    float taken = 0;
    if (!Iio::readAttribute(samplingPath, &read) || !Iio::parseFloat(read, &taken)
        || !Iio::parseFloat(Iio::textOf(samplingFrequency), &wanted))
        return true;
    if (text)
        *text = read;
    return qAbs(taken - wanted) <= 0.001f * wanted;
}

bool ThreeAxisChannel::readScale(const QString &filename, float *scale, QString *error)
{
    if (Iio::readFloatAttribute(filename, scale, error)) {
        outages.worked(filename);
        return true;
    }
    return false;
}

void ThreeAxisChannel::report(QFile *file, bool worked, const QString &error)
{
    if (worked) {
        outages.worked(file->fileName());
        return;
    }
    outages.failed(file->fileName(), error);
    rateCurrent = false;
}
