// SPDX-License-Identifier: GPL-3.0-or-later
#include "discovery.h"

#include "iio.h"

// Builds candidate device directories, from a fixed root or beside a known device, and picks one
// by reading each "name" attribute afresh, keeping no state between calls.
const char accelerometerName[] = "lsm6ds3_accel";
const char gyroscopeName[] = "lsm6ds3_gyro";

QStringList defaultDeviceDirectories()
{
    QStringList devName;
    for (int i = 0; i < 5; ++i)
        devName << QStringLiteral("/sys/bus/iio/devices/iio:device%1/").arg(i);
    return devName;
}

QStringList deviceDirectoriesBeside(const QString &device)
{
    QString parent = device;
    // With the slash left on, the cut below would keep the device's own directory:
    // "/a/iio:device2/" must give "/a/".
    if (parent.endsWith(QLatin1Char('/')))
        parent.chop(1);
    parent.truncate(parent.lastIndexOf(QLatin1Char('/')) + 1);
    QStringList devName;
    for (int i = 0; i < 5; ++i)
        devName << parent + QStringLiteral("iio:device%1/").arg(i);
    return devName;
}

bool deviceNamed(const QString &device, const QString &name)
{
    QString devtype;
    // A substring match tolerates the newline that ends a sysfs value.
    return Iio::readAttribute(device + QLatin1String("name"), &devtype) && devtype.contains(name, Qt::CaseSensitive);
}

int findDevice(const QStringList &devName, const QString &name)
{
    int index = -1;
    for (int i = 0; i < devName.size(); ++i) {
        // No break here: matches at 1 and 3 give 3.
        if (deviceNamed(devName.at(i), name))
            index = i;
    }
    return index;
}

int findAccelerometer(const QStringList &devName)
{
    return findDevice(devName, QLatin1String(accelerometerName));
}

QString noAccelerometerMessage(const QStringList &devName)
{
    // The two-argument arg() substitutes in one pass, so a "%2" inside a path stays as it is.
    return QStringLiteral("no accelerometer: no \"name\" in %1 contains \"%2\"; "
                          "the accelerometer pages stay empty")
        .arg(devName.join(QLatin1String(", ")), QLatin1String(accelerometerName));
}
