// SPDX-License-Identifier: GPL-3.0-or-later
#include "outagelog.h"

#include <QElapsedTimer>

Q_LOGGING_CATEGORY(lcIio, "iio-dashboard")

namespace Iio {

namespace {
qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    // Offset so that a first line is never inside a hold period.
    return clock.elapsed() + OutageLog::holdMs;
}
} // namespace

OutageLog::OutageLog(std::function<qint64()> clock)
    : m_clock(clock ? std::move(clock) : std::function<qint64()>(monotonicMs))
{
}

bool OutageLog::holding(const State &state) const
{
    return state.lastLine != 0 && m_clock() - state.lastLine < holdMs;
}

void OutageLog::print(const QString &line, State *state)
{
    qCWarning(lcIio).noquote() << line;
    state->lastLine = m_clock();
}

void OutageLog::failed(const QString &file, const QString &reason, const QByteArray &written)
{
    State &state = m_files[file];
    const bool wasFailing = !state.failing.isEmpty();
    if (!state.failing.contains(written))
        state.failing.append(written);
    if (wasFailing) {
        // An outage held back that lasts past the hold period is told now,
        // so that the last line about a file never says it works while it
        // does not.
        if (!state.told && !holding(state)) {
            print(QStringLiteral("%1: %2 (failing again; %3 outages held back)").arg(file, reason).arg(state.held),
                  &state);
            state.told = true;
            state.held = 0;
        }
        return;
    }
    if (holding(state)) {
        state.told = false;
        ++state.held;
        return;
    }
    print(state.held
              ? QStringLiteral("%1: %2 (%3 more outages held back before this one)").arg(file, reason).arg(state.held)
              : file + QStringLiteral(": ") + reason,
          &state);
    state.told = true;
    state.held = 0;
}

void OutageLog::worked(const QString &file, const QByteArray &written)
{
    const auto it = m_files.find(file);
    if (it == m_files.end() || it->failing.isEmpty())
        return;
    // Another operation that works says nothing about the one that fails.
    if (!it->failing.removeOne(written) || !it->failing.isEmpty())
        return;
    // The recovery of an outage that was told is told too, whatever the
    // hold: otherwise the last line would say the file fails.
    if (it->told)
        print(file + QStringLiteral(": works again"), &*it);
}

} // namespace Iio
