// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SOURCEHEALTH_H
#define SOURCEHEALTH_H

// Whether a backend's source gives data, and since when it has given none:
// a backend tells its page when the data stops and when it flows again, so
// that a page never shows stale values as live ones. Each call answers
// whether the state changed, which is when the backend announces it. How
// long data has been missing is measured on the monotonic clock: a wall
// clock set back, or a board's first time from the network, changes nothing.

#include <QDateTime>
#include <QElapsedTimer>

class SourceHealth
{
public:
    SourceHealth() : lastDataMs(QDateTime::currentMSecsSinceEpoch()) { sinceData.start(); }

    // Data came: true when it had stopped before.
    bool flowing()
    {
        lastDataMs = QDateTime::currentMSecsSinceEpoch();
        sinceData.start();
        const bool changed = failing;
        failing = false;
        return changed;
    }

    // A period passed without data: true when data came before.
    bool missing()
    {
        const bool changed = !failing;
        failing = true;
        return changed;
    }

    bool isFailing() const { return failing; }

    // When the last data came (the start, before any did).
    QDateTime lastData() const { return QDateTime::fromMSecsSinceEpoch(lastDataMs); }

    // How long no data has come (since the start, before any did), in ms.
    qint64 missingMs() const { return sinceData.elapsed(); }

private:
    qint64 lastDataMs;
    QElapsedTimer sinceData;
    bool failing = false;
};

#endif // SOURCEHEALTH_H
