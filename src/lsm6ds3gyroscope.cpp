// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsm6ds3gyroscope.h"

#include <QTimer>

Lsm6ds3Gyroscope::Lsm6ds3Gyroscope(int periodMs, QString gyroscopeDevice, QObject *parent)
    : QObject(parent),
      gyroscopeDevice(gyroscopeDevice),
      channel(gyroscopeDevice, QStringLiteral("in_anglvel"), QByteArrayLiteral("104"), QStringLiteral("gyroscope"))
{
    timer = new QTimer(this);
    timer->setSingleShot(false);
    timer->start(periodMs);
    connect(timer, &QTimer::timeout, this, &Lsm6ds3Gyroscope::timeout);
}

void Lsm6ds3Gyroscope::timeout()
{
    ThreeAxisChannel::Sample sample;
    if (channel.read(&sample))
        emit doAddSample(QDateTime::currentDateTime(), sample.x, sample.y, sample.z);
}
