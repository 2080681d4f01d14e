// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef DISCOVERY_H
#define DISCOVERY_H

// Finding the accelerometer among the board's IIO devices.

#include <QStringList>

// The five device directories scanned on the board, "iio:device0/" to
// "iio:device4/" under "/sys/bus/iio/devices/", each ending in "/".
QStringList defaultDeviceDirectories();

// The name every accelerometer device carries in its "name" attribute, and
// the gyroscope's.
extern const char accelerometerName[];
extern const char gyroscopeName[];

// The five device directories "iio:device0/" to "iio:device4/" beside
// `device` (in the directory that holds it), each ending in "/": where a
// device that went away is looked for again.
QStringList deviceDirectoriesBeside(const QString &device);

// Reads the "name" attribute of every directory of `devName` and returns the
// index of the last one whose name contains `name` (case-sensitive), or -1.
int findDevice(const QStringList &devName, const QString &name);

// Whether the "name" attribute of `device` contains `name`.
bool deviceNamed(const QString &device, const QString &name);

// Reads the "name" attribute of every directory of `devName` and returns the
// index of the last one whose name contains "lsm6ds3_accel" (case-sensitive),
// or -1 when none does. A missing or unreadable "name" simply does not match.
int findAccelerometer(const QStringList &devName);

// The one line start-up prints when no accelerometer was found.
QString noAccelerometerMessage(const QStringList &devName);

#endif // DISCOVERY_H
