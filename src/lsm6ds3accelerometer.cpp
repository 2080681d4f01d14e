#include "lsm6ds3accelerometer.h"

#include <QFile>
#include <QTimer>

Lsm6ds3Accelerometer::Lsm6ds3Accelerometer(int periodMs, QString accelerometerDevice, QObject *parent)
    : QObject(parent)
{
    // The poll period below is independent of the rate the sensor samples at.
    writeSampling(accelerometerDevice + QLatin1String("sampling_frequency"), QByteArrayLiteral("416"));

    this->accelerometerDevice = accelerometerDevice;

    scalesValid = readScale(Iio::scaleAttributePath(accelerometerDevice, QStringLiteral("in_accel_x_scale"),
                                                    QStringLiteral("in_accel_scale")), &scaleX)
                & readScale(Iio::scaleAttributePath(accelerometerDevice, QStringLiteral("in_accel_y_scale"),
                                                    QStringLiteral("in_accel_scale")), &scaleY)
                & readScale(Iio::scaleAttributePath(accelerometerDevice, QStringLiteral("in_accel_z_scale"),
                                                    QStringLiteral("in_accel_scale")), &scaleZ);

    rawXFile = new QFile(accelerometerDevice + QLatin1String("in_accel_x_raw"), this);
    rawYFile = new QFile(accelerometerDevice + QLatin1String("in_accel_y_raw"), this);
    rawZFile = new QFile(accelerometerDevice + QLatin1String("in_accel_z_raw"), this);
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

void Lsm6ds3Accelerometer::timeout()
{
    if (!scalesValid)
        return;
    int rawX = 0, rawY = 0, rawZ = 0;
    // Every file is read, so each one's outage and recovery is seen.
    const bool ok = readRaw(rawXFile, &rawX) & readRaw(rawYFile, &rawY) & readRaw(rawZFile, &rawZ);
    if (!ok)
        return;
    const float accX = float(rawX) * scaleX;
    const float accY = float(rawY) * scaleY;
    const float accZ = float(rawZ) * scaleZ;
    emit doAddSample(QDateTime::currentDateTime(), accX, accY, accZ);
}

bool Lsm6ds3Accelerometer::writeSampling(QString filename, QByteArray sampling)
{
    QString error;
    if (Iio::writeAttribute(filename, sampling, &error))
        return true;
    outages.failed(filename, error + QStringLiteral("; the sensor keeps its own rate"));
    return false;
}

bool Lsm6ds3Accelerometer::readScale(QString filename, float *scale)
{
    QString error;
    if (Iio::readFloatAttribute(filename, scale, &error))
        return true;
    outages.failed(filename, error + QStringLiteral("; no accelerometer samples without it"));
    return false;
}

bool Lsm6ds3Accelerometer::readRaw(QFile *file, int *raw)
{
    QString error;
    if (Iio::readRawAttribute(file, raw, &error)) {
        outages.worked(file->fileName());
        return true;
    }
    outages.failed(file->fileName(), error);
    return false;
}
