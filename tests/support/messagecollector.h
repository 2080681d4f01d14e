// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MESSAGECOLLECTOR_H
#define MESSAGECOLLECTOR_H

// Collects what the code under test prints through Qt's message handler
// while it exists: the application's own reports (its "iio-dashboard"
// category) and, apart, everything else, so that a test can also tell that
// nothing but those reports was printed.

#include <QString>
#include <QStringList>

class MessageCollector
{
public:
    MessageCollector();
    ~MessageCollector();
    MessageCollector(const MessageCollector &) = delete;
    MessageCollector &operator=(const MessageCollector &) = delete;

    // The application's reports, one per line, without the category prefix.
    QStringList lines() const;
    // How many of them contain `substring`.
    int count(const QString &substring) const;
    // Every other message, as "category: message".
    QStringList others() const;
    void clear();
};

#endif // MESSAGECOLLECTOR_H
