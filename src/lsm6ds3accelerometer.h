// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LSM6DS3ACCELEROMETER_H
#define LSM6DS3ACCELEROMETER_H

// Polls the LSM6DS3 accelerometer through its IIO sysfs attributes and emits
// one scaled, time-stamped X/Y/Z sample (m/s^2) per timer period.
// The channel's work is ThreeAxisChannel's; this class adds the timer and the
// signal.

#include "threeaxischannel.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class QTimer;

class Lsm6ds3Accelerometer : public QObject
{
    Q_OBJECT

public:
    // `accelerometerDevice` is the device's sysfs directory, ending in "/".
    Lsm6ds3Accelerometer(int periodMs, QString accelerometerDevice, QObject *parent = nullptr);

    // False while a scale could not be read: the backend emits nothing then,
    // and tries the scale again on every tick.
    bool hasScales() const { return channel.hasScales(); }

signals:
    void doAddSample(QDateTime time, float accX, float accY, float accZ);

public slots:
    void timeout();

private:
    QTimer *timer;
    QString accelerometerDevice;
    ThreeAxisChannel channel;
};

#endif // LSM6DS3ACCELEROMETER_H
