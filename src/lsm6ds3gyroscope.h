// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LSM6DS3GYROSCOPE_H
#define LSM6DS3GYROSCOPE_H

// Polls the LSM6DS3 gyroscope through its IIO sysfs attributes and emits
// one scaled, time-stamped X/Y/Z angular-rate sample (rad/s) per timer period.
// The channel's work is ThreeAxisChannel's; this class adds the timer and the
// signal.

#include "threeaxischannel.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class QTimer;

class Lsm6ds3Gyroscope : public QObject
{
    Q_OBJECT

public:
    // `gyroscopeDevice` is the device's sysfs directory, ending in "/".
    Lsm6ds3Gyroscope(int periodMs, QString gyroscopeDevice, QObject *parent = nullptr);

    // False while a scale could not be read: the backend emits nothing then,
    // and tries the scale again on every tick.
    bool hasScales() const { return channel.hasScales(); }

signals:
    void doAddSample(QDateTime time, float gyroX, float gyroY, float gyroZ);

public slots:
    void timeout();

private:
    QTimer *timer;
    QString gyroscopeDevice;
    ThreeAxisChannel channel;
};

#endif // LSM6DS3GYROSCOPE_H
