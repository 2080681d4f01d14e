// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsm6ds3accelerometer.h"

#include "discovery.h"

#include <QTimer>

// Each timer tick reads the channel once: a good reading goes out as a sample, a failed one leads
// only to the outage signals. The shorter constructor delegates to the longer, adding the
// directories beside the device as places to search.
Lsm6ds3Accelerometer::Lsm6ds3Accelerometer(int periodMs, QString accelerometerDevice, QObject *parent)
    : Lsm6ds3Accelerometer(periodMs, accelerometerDevice, deviceDirectoriesBeside(accelerometerDevice), parent)
{
}

Lsm6ds3Accelerometer::Lsm6ds3Accelerometer(int periodMs, QString accelerometerDevice, const QStringList &devName,
                                           QObject *parent)
    : QObject(parent), accelerometerDevice(accelerometerDevice),
      channel(accelerometerDevice, {QStringLiteral("in_accel"), QByteArrayLiteral("416"),
                                    QStringLiteral("accelerometer"), QLatin1String(accelerometerName), devName})
{
    timer = new QTimer(this);
    timer->setSingleShot(false);
    // The first tick needs the event loop, so connecting after the start loses none.
    timer->start(periodMs);
    connect(timer, &QTimer::timeout, this, &Lsm6ds3Accelerometer::timeout);
}

void Lsm6ds3Accelerometer::timeout()
{
    ThreeAxisChannel::Sample sample;
    if (!channel.read(&sample)) {
        if (health.missing())
            emit doHealthChanged(true, health.lastData());
        emit doMissingFor(health.missingMs());
        return;
    }
    // Checked before the sample goes out, so listeners hear of a recovery ahead of the first new
    // sample.
    if (health.flowing())
        emit doHealthChanged(false, health.lastData());
    emit doAddSample(QDateTime::currentDateTime(), sample.x, sample.y, sample.z);
}
