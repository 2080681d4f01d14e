// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef OUTAGELOG_H
#define OUTAGELOG_H

// Tells the user about failing files without flooding stderr: one line when a
// file starts failing, one when it works again, nothing in between. A file
// that keeps failing and recovering is told about at most once per hold
// period: the outages in between are counted, and the next line says how
// many there were.
//
// An outage is over only when every operation that failed on the file has
// succeeded since: a file that refuses one value while it accepts another
// (an ADC whose buffer will not start but stops without complaint) keeps
// failing, whatever the other writes do.

#include <QByteArray>
#include <QHash>
#include <QLoggingCategory>
#include <QString>
#include <QVector>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcIio)

namespace Iio {

class OutageLog
{
public:
    // How long the repeated outages of one file are held back after a line
    // about it.
    static constexpr qint64 holdMs = 60000;

    // `clock` gives milliseconds on a monotonic scale; the default is the
    // system's monotonic clock.
    explicit OutageLog(std::function<qint64()> clock = {});

    // `written` names the operation: the value whose write failed or
    // worked, or nothing for a read.
    void failed(const QString &file, const QString &reason, const QByteArray &written = QByteArray());
    void worked(const QString &file, const QByteArray &written = QByteArray());
    bool isFailing(const QString &file) const { return !m_files.value(file).failing.isEmpty(); }

private:
    struct State
    {
        QVector<QByteArray> failing; // the operations failing now: written values, or empty for a read
        bool told = false;           // the current (or last) outage was reported
        qint64 lastLine = 0;         // when the last line about the file was printed
        int held = 0;                // outages not reported since that line
    };
    bool holding(const State &state) const;
    void print(const QString &line, State *state);

    std::function<qint64()> m_clock;
    QHash<QString, State> m_files;
};

} // namespace Iio

#endif // OUTAGELOG_H
