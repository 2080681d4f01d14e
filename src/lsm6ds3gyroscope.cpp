#include "lsm6ds3gyroscope.h"

#include <QFile>
#include <QTimer>

Lsm6ds3Gyroscope::Lsm6ds3Gyroscope(int periodMs, QString gyroscopeDevice, QObject *parent)
    : QObject(parent)
{
    // The poll period below is independent of the rate the sensor samples at.
    writeSampling(gyroscopeDevice + QLatin1String("sampling_frequency"), QByteArrayLiteral("104"));

    this->gyroscopeDevice = gyroscopeDevice;

    scalesValid = readScale(Iio::scaleAttributePath(gyroscopeDevice, QStringLiteral("in_anglvel_x_scale"),
                                                    QStringLiteral("in_anglvel_scale")), &scaleX)
                & readScale(Iio::scaleAttributePath(gyroscopeDevice, QStringLiteral("in_anglvel_y_scale"),
                                                    QStringLiteral("in_anglvel_scale")), &scaleY)
                & readScale(Iio::scaleAttributePath(gyroscopeDevice, QStringLiteral("in_anglvel_z_scale"),
                                                    QStringLiteral("in_anglvel_scale")), &scaleZ);

    rawXFile = new QFile(gyroscopeDevice + QLatin1String("in_anglvel_x_raw"), this);
    rawYFile = new QFile(gyroscopeDevice + QLatin1String("in_anglvel_y_raw"), this);
    rawZFile = new QFile(gyroscopeDevice + QLatin1String("in_anglvel_z_raw"), this);
    for (QFile *file : {rawXFile, rawYFile, rawZFile}) {
        if (!file->open(QIODevice::ReadOnly))
            outages.failed(file->fileName(), file->errorString());
    }

    timer = new QTimer(this);
    timer->setSingleShot(false);
    if (scalesValid)
        timer->start(periodMs);
    connect(timer, SIGNAL(timeout()), this, SLOT(timeout()));
}

void Lsm6ds3Gyroscope::timeout()
{
    if (!scalesValid)
        return;
    int rawX = 0, rawY = 0, rawZ = 0;
    // Every file is read, so each one's outage and recovery is seen.
    const bool ok = readRaw(rawXFile, &rawX) & readRaw(rawYFile, &rawY) & readRaw(rawZFile, &rawZ);
    if (!ok)
        return;
    const float gyroX = float(rawX) * scaleX;
    const float gyroY = float(rawY) * scaleY;
    const float gyroZ = float(rawZ) * scaleZ;
    emit doAddSample(QDateTime::currentDateTime(), gyroX, gyroY, gyroZ);
}

bool Lsm6ds3Gyroscope::writeSampling(QString filename, QByteArray sampling)
{
    QString error;
    if (Iio::writeAttribute(filename, sampling, &error))
        return true;
    outages.failed(filename, error + QStringLiteral("; the sensor keeps its own rate"));
    return false;
}

bool Lsm6ds3Gyroscope::readScale(QString filename, float *scale)
{
    QString error;
    if (Iio::readFloatAttribute(filename, scale, &error))
        return true;
    outages.failed(filename, error + QStringLiteral("; no gyroscope samples without it"));
    return false;
}

bool Lsm6ds3Gyroscope::readRaw(QFile *file, int *raw)
{
    QString error;
    if (Iio::readRawAttribute(file, raw, &error)) {
        outages.worked(file->fileName());
        return true;
    }
    outages.failed(file->fileName(), error);
    return false;
}
