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

    // The sensor's own rate is set before its scales are read; the poll
    // period of the backend is independent of it.
    writeSampling(samplingPath, samplingFrequency);

    scalesRead = 0;
    readScales();

    QFile *files[] = {rawXFile, rawYFile, rawZFile};
    const char *names[] = {"_x_raw", "_y_raw", "_z_raw"};
    for (int axis = 0; axis < 3; ++axis) {
        files[axis]->close();
        files[axis]->setFileName(device + prefix + QLatin1String(names[axis]));
        QString error;
        if (!Iio::openAttribute(files[axis], &error))
            outages.failed(files[axis]->fileName(), error);
    }
    rateCurrent = true;
    lost = false;
}

void ThreeAxisChannel::readScales()
{
    // Scales are fixed while the driver is bound, so each is read once; one
    // that could not be read is tried again on every read of a sample.
    const QString shared = prefix + QLatin1String("_scale");
    float *scales[] = {&scaleX, &scaleY, &scaleZ};
    const char *axes[] = {"_x_scale", "_y_scale", "_z_scale"};
    for (int axis = 0; axis < 3; ++axis) {
        const unsigned bit = 1u << axis;
        if (!(scalesRead & bit)
            && readScale(Iio::scaleAttributePath(device, prefix + QLatin1String(axes[axis]), shared), scales[axis]))
            scalesRead |= bit;
    }
    scalesValid = scalesRead == 7u;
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
    qCWarning(lcIio).noquote() << QStringLiteral("%1 lost: %2; looking for \"%3\" in %4 to %5")
                                      .arg(sensor, why, name, devName.value(0), devName.value(devName.size() - 1));
    for (QFile *file : {rawXFile, rawYFile, rawZFile})
        file->close();
    lost = true;
}

bool ThreeAxisChannel::findAgain()
{
    const int index = findDevice(devName, name);
    if (index < 0)
        return false;
    qCWarning(lcIio).noquote() << QStringLiteral("%1 found again at %2").arg(sensor, devName.at(index));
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
    writeSampling(samplingPath, samplingFrequency);
    scalesRead = 0;
    readScales();
    rateCurrent = true;
    return true;
}

bool ThreeAxisChannel::read(Sample *sample)
{
    if (lost && !findAgain())
        return false;
    if (!rateCurrent && !rebindAfterOutage())
        return false;
    if (!scalesValid)
        readScales();
    if (!scalesValid)
        return false;
    int rawX = 0, rawY = 0, rawZ = 0;
    QString errorX, errorY, errorZ;
    const bool x = Iio::readRawAttribute(rawXFile, &rawX, &errorX);
    const bool y = Iio::readRawAttribute(rawYFile, &rawY, &errorY);
    const bool z = Iio::readRawAttribute(rawZFile, &rawZ, &errorZ);
    // A device that is gone is told about once, not each of its files.
    if (!(x && y && z) && !stillThere())
        return false;
    report(rawXFile, x, errorX);
    report(rawYFile, y, errorY);
    report(rawZFile, z, errorZ);
    if (!(x && y && z))
        return false;
    sample->x = float(rawX) * scaleX;
    sample->y = float(rawY) * scaleY;
    sample->z = float(rawZ) * scaleZ;
    return true;
}

bool ThreeAxisChannel::writeSampling(const QString &filename, const QByteArray &sampling)
{
    QString error;
    if (Iio::writeAttribute(filename, sampling, &error)) {
        outages.worked(filename, sampling);
        return true;
    }
    outages.failed(filename, error + QStringLiteral("; the sensor keeps its own rate"), sampling);
    return false;
}

bool ThreeAxisChannel::readScale(const QString &filename, float *scale)
{
    QString error;
    if (Iio::readFloatAttribute(filename, scale, &error)) {
        outages.worked(filename);
        return true;
    }
    outages.failed(filename, error + QStringLiteral("; no %1 samples until it reads").arg(sensor));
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
