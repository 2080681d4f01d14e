// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef OUTAGELOG_H
#define OUTAGELOG_H

// Tells the user about failing files and devices without flooding stderr:
// one line when a cause (a file, or a device as a whole) starts failing, one
// when it works again, nothing in between. A cause that keeps failing and
// recovering is told about at most once per hold period: the outages in
// between are counted, and the next line says how many there were; once the
// cause has stayed well for a hold period, a held-back count still untold
// is told with its recovery line, so the last line is always the news.
//
// An outage is over only when every operation that failed on the file has
// succeeded since: a file that refuses one value while it accepts another
// (an ADC whose buffer will not start but stops without complaint) keeps
// failing, whatever the other writes do. Within an outage, a write that
// fails for another reason than the ones told gets its own line, so that
// each line names the value and the reason of what failed.

#include <QByteArray>
#include <QHash>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcIio)

namespace Iio {

class OutageLog
{
public:
    // How long the repeated outages of one cause are held back after a line
    // about it.
    static constexpr qint64 holdMs = 60000;

    // `clock` gives milliseconds on a monotonic scale; the default is the
    // system's monotonic clock.
    explicit OutageLog(std::function<qint64()> clock = {});

    // `written` names the operation: the value whose write failed or
    // worked, or nothing for a read. `why` is the bare reason, by which two
    // failures of the outage count as the same news (by default `reason`).
    void failed(const QString &file, const QString &reason, const QByteArray &written = QByteArray(),
                const QString &why = QString());
    void worked(const QString &file, const QByteArray &written = QByteArray());
    bool isFailing(const QString &file) const { return !m_files.value(file).failing.isEmpty(); }
    // Nothing to tell about `cause` when it works: it is not failing and has
    // no outage held back.
    bool quiet(const QString &cause) const
    {
        const auto it = m_files.constFind(cause);
        return it == m_files.constEnd() || (it->failing.isEmpty() && !it->held);
    }

    // A cause that is not one file (a device that is gone): `line` is told
    // as it is, while the cause fails, and `recovered` when it is over.
    void causeFailed(const QString &cause, const QString &line);
    void causeWorked(const QString &cause, const QString &recovered);

private:
    struct Operation
    {
        QByteArray written;
        QString why;
    };
    struct State
    {
        QVector<Operation> failing; // the operations failing now: written values, or empty for a read
        QStringList toldWhy;        // the reasons told in the current outage
        bool told = false;          // the current (or last) outage was reported
        qint64 lastLine = 0;        // when the last line about the cause was printed
        int held = 0;               // outages not reported since that line
        QString lastRecovered;      // the last recovery line told
    };
    bool holding(const State &state) const;
    void print(const QString &line, State *state);
    // `news`: another `why` within a told outage gets its own line.
    void fail(const QString &key, const QString &line, const QByteArray &operation, const QString &why, bool news);
    void recover(const QString &key, const QByteArray &operation, const QString &line);

    std::function<qint64()> m_clock;
    QHash<QString, State> m_files;
};

} // namespace Iio

#endif // OUTAGELOG_H
