// SPDX-License-Identifier: GPL-3.0-or-later
#include "outagelog.h"

#include <QElapsedTimer>

#include <algorithm>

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

void OutageLog::failed(const QString &file, const QString &reason, const QByteArray &written, const QString &why)
{
    fail(file, file + QStringLiteral(": ") + reason, written, why.isEmpty() ? reason : why, !written.isEmpty());
}

void OutageLog::worked(const QString &file, const QByteArray &written)
{
    // Called on every read that works: a file with nothing to tell costs
    // one look-up and no allocation.
    if (quiet(file))
        return;
    recover(file, written, file + QStringLiteral(": works again"));
}

void OutageLog::causeFailed(const QString &cause, const QString &line)
{
    fail(cause, line, QByteArray(), line, true);
}

void OutageLog::causeWorked(const QString &cause, const QString &recovered)
{
    if (quiet(cause))
        return;
    recover(cause, QByteArray(), recovered);
}

void OutageLog::fail(const QString &key, const QString &line, const QByteArray &operation, const QString &why,
                     bool news)
{
    State &state = m_files[key];
    const bool wasFailing = !state.failing.isEmpty();
    const auto same = [&operation](const Operation &op) { return op.written == operation; };
    const auto it = std::find_if(state.failing.begin(), state.failing.end(), same);
    if (it == state.failing.end())
        state.failing.append({operation, why});
    else
        it->why = why;
    if (wasFailing) {
        // An outage held back that lasts past the hold period is told now,
        // so that the last line about a cause never says it works while it
        // does not.
        if (!state.told && !holding(state)) {
            print(QStringLiteral("%1 (failing again; %2 outages held back)").arg(line).arg(state.held), &state);
            state.told = true;
            state.held = 0;
            state.toldWhy = QStringList{why};
        } else if (state.told && news && !state.toldWhy.contains(why)) {
            // A write refused for another reason within the outage that was
            // told, or a device lost in another way: the last line names
            // what fails now. (A read's reasons differ in detail, a byte
            // count, and are one outage.)
            print(line, &state);
            state.toldWhy.append(why);
        }
        return;
    }
    if (holding(state)) {
        state.told = false;
        ++state.held;
        return;
    }
    print(state.held ? QStringLiteral("%1 (%2 more outages held back before this one)").arg(line).arg(state.held)
                     : line,
          &state);
    state.told = true;
    state.held = 0;
    state.toldWhy = QStringList{why};
}

void OutageLog::recover(const QString &key, const QByteArray &operation, const QString &line)
{
    const auto it = m_files.find(key);
    if (it == m_files.end())
        return;
    State &state = *it;
    if (state.failing.isEmpty()) {
        // Well for a whole hold period after outages that were held back:
        // their count is told, and where the cause came back if that is
        // news, so the last line holds.
        if (state.held && !holding(state)) {
            print(QStringLiteral("%1 (%2 outages held back)").arg(line).arg(state.held), &state);
            state.held = 0;
            state.lastRecovered = line;
        }
        return;
    }
    // Another operation that works says nothing about the one that fails.
    const auto same = [&operation](const Operation &op) { return op.written == operation; };
    const auto op = std::find_if(state.failing.begin(), state.failing.end(), same);
    if (op == state.failing.end())
        return;
    state.failing.erase(op);
    if (!state.failing.isEmpty())
        return;
    state.toldWhy.clear();
    // The recovery of an outage that was told is told too, whatever the
    // hold: otherwise the last line would say the cause fails. So is one
    // held back that says something new (a device back in another place).
    if (state.told || (!state.lastRecovered.isEmpty() && line != state.lastRecovered)) {
        print(state.told || !state.held ? line : QStringLiteral("%1 (%2 outages held back)").arg(line).arg(state.held),
              &state);
        if (!state.told)
            state.held = 0;
        state.lastRecovered = line;
    }
}

} // namespace Iio
