#ifndef LSM6DS3GYROSCOPE_H
#define LSM6DS3GYROSCOPE_H

// Polls the LSM6DS3 gyroscope through its IIO sysfs attributes and emits
// one scaled, time-stamped X/Y/Z angular-rate sample (rad/s) per timer period.

#include "iio.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

class QFile;
class QTimer;

class Lsm6ds3Gyroscope : public QObject
{
    Q_OBJECT

public:
    // `gyroscopeDevice` is the device's sysfs directory, ending in "/".
    Lsm6ds3Gyroscope(int periodMs, QString gyroscopeDevice, QObject *parent = nullptr);

    // False when a scale could not be read: the backend then emits nothing.
    bool hasScales() const { return scalesValid; }

signals:
    void doAddSample(QDateTime time, float gyroX, float gyroY, float gyroZ);

public slots:
    void timeout();

private:
    bool writeSampling(QString filename, QByteArray sampling);
    bool readScale(QString filename, float *scale);
    bool readRaw(QFile *file, int *raw);

    QTimer *timer;
    QString gyroscopeDevice;
    float scaleX = 0;
    float scaleY = 0;
    float scaleZ = 0;
    QFile *rawXFile;
    QFile *rawYFile;
    QFile *rawZFile;
    bool scalesValid = false;
    Iio::OutageLog outages;
};

#endif // LSM6DS3GYROSCOPE_H
