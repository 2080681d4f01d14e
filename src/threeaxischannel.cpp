#include "threeaxischannel.h"

#include "iio.h"

#include <QFile>

ThreeAxisChannel::ThreeAxisChannel(const QString &device, const QString &prefix,
                                   const QByteArray &samplingFrequency, const QString &sensor)
    : sensor(sensor)
{
    // The sensor's own rate is set before its scales are read; the poll
    // period of the backend is independent of it.
    writeSampling(device + QLatin1String("sampling_frequency"), samplingFrequency);

    const QString shared = prefix + QLatin1String("_scale");
    const bool x = readScale(Iio::scaleAttributePath(device, prefix + QLatin1String("_x_scale"), shared), &scaleX);
    const bool y = readScale(Iio::scaleAttributePath(device, prefix + QLatin1String("_y_scale"), shared), &scaleY);
    const bool z = readScale(Iio::scaleAttributePath(device, prefix + QLatin1String("_z_scale"), shared), &scaleZ);
    scalesValid = x && y && z;

    rawXFile = new QFile(device + prefix + QLatin1String("_x_raw"));
    rawYFile = new QFile(device + prefix + QLatin1String("_y_raw"));
    rawZFile = new QFile(device + prefix + QLatin1String("_z_raw"));
    for (QFile *file : {rawXFile, rawYFile, rawZFile}) {
        if (!file->open(QIODevice::ReadOnly))
            outages.failed(file->fileName(), file->errorString());
    }
}

ThreeAxisChannel::~ThreeAxisChannel()
{
    delete rawXFile;
    delete rawYFile;
    delete rawZFile;
}

bool ThreeAxisChannel::read(Sample *sample)
{
    if (!scalesValid)
        return false;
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
    if (Iio::writeAttribute(filename, sampling, &error))
        return true;
    outages.failed(filename, error + QStringLiteral("; the sensor keeps its own rate"));
    return false;
}

bool ThreeAxisChannel::readScale(const QString &filename, float *scale)
{
    QString error;
    if (Iio::readFloatAttribute(filename, scale, &error))
        return true;
    outages.failed(filename, error + QStringLiteral("; no %1 samples without it").arg(sensor));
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
    return false;
}
