// SPDX-License-Identifier: GPL-3.0-or-later
#include "threeaxischannel.h"

#include "iio.h"

#include <QFile>

ThreeAxisChannel::ThreeAxisChannel(const QString &device, const QString &prefix,
                                   const QByteArray &samplingFrequency, const QString &sensor)
    : device(device), prefix(prefix), sensor(sensor),
      samplingPath(device + QLatin1String("sampling_frequency")), samplingFrequency(samplingFrequency)
{
    // The sensor's own rate is set before its scales are read; the poll
    // period of the backend is independent of it.
    writeSampling(samplingPath, samplingFrequency);

    readScales();

    rawXFile = new QFile(device + prefix + QLatin1String("_x_raw"));
    rawYFile = new QFile(device + prefix + QLatin1String("_y_raw"));
    rawZFile = new QFile(device + prefix + QLatin1String("_z_raw"));
    for (QFile *file : {rawXFile, rawYFile, rawZFile}) {
        QString error;
        if (!Iio::openAttribute(file, &error))
            outages.failed(file->fileName(), error);
    }
}

ThreeAxisChannel::~ThreeAxisChannel()
{
    delete rawXFile;
    delete rawYFile;
    delete rawZFile;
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

bool ThreeAxisChannel::read(Sample *sample)
{
    if (!scalesValid)
        readScales();
    if (!scalesValid)
        return false;
    // A driver bound again starts at its probe rate: once the device is
    // back after a failed read, its rate is set again before it is read.
    if (!rateCurrent && QFile::exists(samplingPath)) {
        writeSampling(samplingPath, samplingFrequency);
        rateCurrent = true;
    }
    int rawX = 0, rawY = 0, rawZ = 0;
    const bool x = readRaw(rawXFile, &rawX);
    const bool y = readRaw(rawYFile, &rawY);
    const bool z = readRaw(rawZFile, &rawZ);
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
        outages.worked(filename);
        return true;
    }
    outages.failed(filename, error + QStringLiteral("; the sensor keeps its own rate"));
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

bool ThreeAxisChannel::readRaw(QFile *file, int *raw)
{
    QString error;
    if (Iio::readRawAttribute(file, raw, &error)) {
        outages.worked(file->fileName());
        return true;
    }
    outages.failed(file->fileName(), error);
    rateCurrent = false;
    return false;
}
