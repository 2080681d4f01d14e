// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SOURCEHEALTH_H
#define SOURCEHEALTH_H

// Whether a backend's source gives data, and since when it has given none:
// a backend tells its page when the data stops and when it flows again, so
// that a page never shows stale values as live ones. Each call answers
// whether the state changed, which is when the backend announces it.

#include <QDateTime>

class SourceHealth
{
public:
    SourceHealth() : lastDataMs(QDateTime::currentMSecsSinceEpoch()) { }

    // Data came: true when it had stopped before.
    bool flowing()
    {
        lastDataMs = QDateTime::currentMSecsSinceEpoch();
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

private:
    qint64 lastDataMs;
    bool failing = false;
};

#endif // SOURCEHEALTH_H
