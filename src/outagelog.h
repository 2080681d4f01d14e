#ifndef OUTAGELOG_H
#define OUTAGELOG_H

// Tells the user about failing files without flooding stderr: one line when a
// file starts failing, one when it works again, nothing in between.

#include <QLoggingCategory>
#include <QSet>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcIio)

namespace Iio {

class OutageLog
{
public:
    void failed(const QString &file, const QString &reason);
    void worked(const QString &file);
    bool isFailing(const QString &file) const { return m_failing.contains(file); }

private:
    QSet<QString> m_failing;
};

} // namespace Iio

#endif // OUTAGELOG_H
