// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef THREEAXISCHANNEL_H
#define THREEAXISCHANNEL_H

// One three-axis IIO channel of a sensor device, such as "in_accel" or
// "in_anglvel": it sets the device's sampling frequency, reads the three
// axis scales (per axis, or the one shared by all axes), keeps the three raw
// attributes open and reads one scaled X/Y/Z sample from them. Every failing
// file is reported once, and once more when it works again; a raw file whose
// read fails is opened anew, and the rate set again, once the device is back.

#include "outagelog.h"

#include <QByteArray>
#include <QString>

class QFile;

class ThreeAxisChannel
{
public:
    struct Sample
    {
        float x;
        float y;
        float z;
    };

    // `device` is the device's sysfs directory, ending in "/"; `prefix` names
    // the channel ("in_accel"); `samplingFrequency` is the text written to
    // the device's "sampling_frequency"; `sensor` names the sensor in reports.
    ThreeAxisChannel(const QString &device, const QString &prefix, const QByteArray &samplingFrequency,
                     const QString &sensor);
    ~ThreeAxisChannel();
    ThreeAxisChannel(const ThreeAxisChannel &) = delete;
    ThreeAxisChannel &operator=(const ThreeAxisChannel &) = delete;

    // False while a scale could not be read: no sample can be scaled then.
    bool hasScales() const { return scalesValid; }

    // Reads the scales still missing, if any, then re-reads the three raw
    // values (all three, so each file's outage and recovery is seen) and
    // scales them in single precision. False when a scale or a raw value is
    // missing; `sample` is then left alone.
    bool read(Sample *sample);

private:
    void readScales();
    bool writeSampling(const QString &filename, const QByteArray &sampling);
    bool readScale(const QString &filename, float *scale);
    bool readRaw(QFile *file, int *raw);

    QString device;
    QString prefix;
    QString sensor;
    QString samplingPath;
    QByteArray samplingFrequency;
    bool rateCurrent = true; // false from a failed raw read until the rate is written again
    float scaleX = 0;
    float scaleY = 0;
    float scaleZ = 0;
    QFile *rawXFile;
    QFile *rawYFile;
    QFile *rawZFile;
    bool scalesValid = false;
    unsigned scalesRead = 0; // one bit per axis, X first
    Iio::OutageLog outages;
};

#endif // THREEAXISCHANNEL_H
