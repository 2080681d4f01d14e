// SPDX-License-Identifier: GPL-3.0-or-later
#include "discovery.h"

#include "iio.h"

const char accelerometerName[] = "lsm6ds3_accel";

QStringList defaultDeviceDirectories()
{
    QStringList devName;
    for (int i = 0; i < 5; ++i)
        devName << QStringLiteral("/sys/bus/iio/devices/iio:device%1/").arg(i);
    return devName;
}

int findAccelerometer(const QStringList &devName)
{
    int lsm6dsAccelIndex = -1;
    for (int i = 0; i < devName.size(); ++i) {
        QString devtype;
        if (Iio::readAttribute(devName.at(i) + QLatin1String("name"), &devtype)
            && devtype.contains(QLatin1String(accelerometerName), Qt::CaseSensitive))
            lsm6dsAccelIndex = i;
    }
    return lsm6dsAccelIndex;
}

QString noAccelerometerMessage(const QStringList &devName)
{
    return QStringLiteral("no accelerometer: no \"name\" in %1 contains \"%2\"; "
                          "the accelerometer pages stay empty")
        .arg(devName.join(QLatin1String(", ")), QLatin1String(accelerometerName));
}
