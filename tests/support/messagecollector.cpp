// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagecollector.h"

#include <QtGlobal>

namespace {
// Qt's handler is a plain function without an object, so the lists live at file level and all
// collectors share them.
QStringList reports;
QStringList otherMessages;
QtMessageHandler previous = nullptr;

// Messages are stored and not passed on to the previous handler, so they are not printed while a
// collector exists.
void collect(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "iio-dashboard") == 0)
        reports << message;
    else
        otherMessages << QString::fromLatin1(context.category ? context.category : "default") + QStringLiteral(": ")
                             + message;
}
} // namespace

MessageCollector::MessageCollector()
{
    // The lists outlive a collector, so one must drop what an earlier one left.
    clear();
    previous = qInstallMessageHandler(collect);
}

MessageCollector::~MessageCollector()
{
    qInstallMessageHandler(previous);
}

QStringList MessageCollector::lines() const
{
    return reports;
}

int MessageCollector::count(const QString &substring) const
{
    return reports.filter(substring).size();
}

QStringList MessageCollector::others() const
{
    return otherMessages;
}

void MessageCollector::clear()
{
    reports.clear();
    otherMessages.clear();
}
