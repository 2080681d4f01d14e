// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef THREEAXISCHANNEL_H
#define THREEAXISCHANNEL_H

// One three-axis IIO channel of a sensor device, such as "in_accel" or
// "in_anglvel": it sets the device's sampling frequency, reads the three
// axis scales (per axis, or the one shared by all axes), keeps the three raw
// attributes open and reads one scaled X/Y/Z sample from them. Every failing
// file is reported once, and once more when it works again; a raw file whose
// read fails is opened anew, and the rate set again and the scales read
// again (a driver bound again starts at its defaults), once the device is
// back.
//
// The device is known by its "name": whatever failed first (a raw value, a
// scale, the rate), its name is checked, and when its directory is gone, or
// holds another device, it is looked for again among the directories it was
// found in, on every read, and used wherever it is back. Nothing is written
// to a device after an outage before its name is checked again. A rate that
// the device refused, or reads back as another, is written again on the next
// read: at its probe rate the sensor makes each raw read wait for it.

#include "outagelog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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

    // What the channel reads, and where its device is looked for.
    struct Identity
    {
        QString prefix;               // the channel, such as "in_accel"
        QByteArray samplingFrequency; // the text written to "sampling_frequency"
        QString sensor;               // names the sensor in reports ("accelerometer")
        QString name;                 // what the device's "name" contains ("lsm6ds3_accel")
        QStringList devName;          // the directories it may be found in again
    };

    // `device` is the device's sysfs directory, ending in "/".
    ThreeAxisChannel(const QString &device, const Identity &identity);
    ~ThreeAxisChannel();
    ThreeAxisChannel(const ThreeAxisChannel &) = delete;
    ThreeAxisChannel &operator=(const ThreeAxisChannel &) = delete;

    // False while a scale could not be read: no sample can be scaled then.
    bool hasScales() const { return scalesValid; }

    // Reads the scales still missing, if any, then re-reads the three raw
    // values (all three, so each file's outage and recovery is seen) and
    // scales them in single precision. False when a scale or a raw value is
    // missing, or the device is gone; `sample` is then left alone.
    bool read(Sample *sample);

    // The directory the channel reads now (the last one, while it is lost).
    QString currentDevice() const { return device; }
    bool isLost() const { return lost; }

private:
    void bind(const QString &directory);
    bool findAgain();
    QString foundLine() const;
    bool stillThere();
    void lose(const QString &why);
    bool rebindAfterOutage();
    bool boundAgain(bool *x, int *rawX, bool *y, int *rawY, bool *z, int *rawZ, const QString &error);
    bool readScales();
    bool writeSampling();
    bool rateTaken(QString *text = nullptr);
    bool readScale(const QString &filename, float *scale, QString *error);
    void report(QFile *file, bool worked, const QString &error);

    QString device;
    QString prefix;
    QString sensor;
    QString name;
    QStringList devName;
    QString samplingPath;
    QByteArray samplingFrequency;
    bool rateCurrent = true;  // false from a failed raw read until the rate is written again
    bool rateRefused = false; // the last write of the rate failed, or it reads back as another
    bool lost = false;        // the directory is gone or holds another device
    QString lostLine;         // what was told when it was lost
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
