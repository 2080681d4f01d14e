// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LSM6DS3ACCELEROMETER_H
#define LSM6DS3ACCELEROMETER_H

// Polls the LSM6DS3 accelerometer through its IIO sysfs attributes and emits
// one scaled, time-stamped X/Y/Z sample (m/s^2) per timer period.
// The channel's work is ThreeAxisChannel's; this class adds the timer and the
// signal.

#include "sourcehealth.h"
#include "threeaxischannel.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;

class Lsm6ds3Accelerometer : public QObject
{
    Q_OBJECT

public:
    // `accelerometerDevice` is the device's sysfs directory, ending in "/".
    // When the device goes away it is looked for again, by its name, in
    // "iio:device0/" to "iio:device4/" beside that directory, or in `devName`.
    Lsm6ds3Accelerometer(int periodMs, QString accelerometerDevice, QObject *parent = nullptr);
    Lsm6ds3Accelerometer(int periodMs, QString accelerometerDevice, const QStringList &devName,
                         QObject *parent = nullptr);

    // The directory the backend reads now.
    QString currentDevice() const { return channel.currentDevice(); }

    // False while a scale could not be read: the backend emits nothing then,
    // and tries the scale again on every tick.
    bool hasScales() const { return channel.hasScales(); }

signals:
    void doAddSample(QDateTime time, float accX, float accY, float accZ);
    // The sensor stopped giving samples (`failing`, none since `since`), or
    // gives them again (not `failing`).
    void doHealthChanged(bool failing, QDateTime since);
    // While no data comes, once per period: for how long none has come, in
    // ms on the monotonic clock.
    void doMissingFor(qint64 ms);

public slots:
    void timeout();

private:
    QTimer *timer;
    QString accelerometerDevice;
    ThreeAxisChannel channel;
    SourceHealth health;
};

#endif // LSM6DS3ACCELEROMETER_H
