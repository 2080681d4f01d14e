// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsm6ds3gyroscope.h"

#include "discovery.h"

#include <QTimer>

// A repeating timer drives one channel read per tick, and a successful read is emitted as three
// values with the current time. The shorter constructor hands over to the longer, which builds the
// channel and starts the timer.
Lsm6ds3Gyroscope::Lsm6ds3Gyroscope(int periodMs, QString gyroscopeDevice, QObject *parent)
    : Lsm6ds3Gyroscope(periodMs, gyroscopeDevice, deviceDirectoriesBeside(gyroscopeDevice), parent)
{
}

Lsm6ds3Gyroscope::Lsm6ds3Gyroscope(int periodMs, QString gyroscopeDevice, const QStringList &devName, QObject *parent)
    : QObject(parent), gyroscopeDevice(gyroscopeDevice),
      channel(gyroscopeDevice, {QStringLiteral("in_anglvel"), QByteArrayLiteral("104"), QStringLiteral("gyroscope"),
                                QLatin1String(gyroscopeName), devName})
{
    // Parented to this object, so Qt deletes it with the backend.
    timer = new QTimer(this);
    timer->setSingleShot(false);
    timer->start(periodMs);
    connect(timer, &QTimer::timeout, this, &Lsm6ds3Gyroscope::timeout);
}

void Lsm6ds3Gyroscope::timeout()
{
    ThreeAxisChannel::Sample sample;
    if (!channel.read(&sample)) {
        if (health.missing())
            emit doHealthChanged(true, health.lastData());
        emit doMissingFor(health.missingMs());
        return;
    }
    if (health.flowing())
        emit doHealthChanged(false, health.lastData());
    // The stamp is wall-clock time taken after the read, so setting the system clock shifts it.
    emit doAddSample(QDateTime::currentDateTime(), sample.x, sample.y, sample.z);
}
