// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef STANDINS_H
#define STANDINS_H

// Stand-ins for the two backends that start-up publishes to the scene. They
// declare the backends' signals exactly (the scene's handlers use the
// parameter names) and emit them on request, so that a test drives the
// scene the way the board does.

#include <QDateTime>
#include <QObject>
#include <QVariantList>

class StandInAccelerometer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // One sample stamped with the current local time.
    Q_INVOKABLE void sample(float accX, float accY, float accZ)
    {
        emit doAddSample(QDateTime::currentDateTime(), accX, accY, accZ);
    }

    Q_INVOKABLE void sampleAt(const QDateTime &time, float accX, float accY, float accZ)
    {
        emit doAddSample(time, accX, accY, accZ);
    }

    Q_INVOKABLE void health(bool failing, const QDateTime &since) { emit doHealthChanged(failing, since); }
    Q_INVOKABLE void missingFor(double ms) { emit doMissingFor(qint64(ms)); }

signals:
    void doAddSample(QDateTime time, float accX, float accY, float accZ);
    void doHealthChanged(bool failing, QDateTime since);
    void doMissingFor(qint64 ms);
};

class StandInFft : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void announce(double max) { emit doPointsCollected(max); }
    Q_INVOKABLE void addPoint(double point) { emit doAddPoint(point); }

    // A whole frame: the announcement, then every point in order.
    Q_INVOKABLE void frame(double max, const QVariantList &points)
    {
        emit doPointsCollected(max);
        for (const QVariant &point : points)
            emit doAddPoint(point.toDouble());
    }

    Q_INVOKABLE void health(bool failing, const QDateTime &since) { emit doHealthChanged(failing, since); }
    Q_INVOKABLE void missingFor(double ms) { emit doMissingFor(qint64(ms)); }

signals:
    void doPointsCollected(double max);
    void doAddPoint(double point);
    void doHealthChanged(bool failing, QDateTime since);
    void doMissingFor(qint64 ms);
};

#endif // STANDINS_H
