#include "outagelog.h"

Q_LOGGING_CATEGORY(lcIio, "iio-dashboard")

namespace Iio {

void OutageLog::failed(const QString &file, const QString &reason)
{
    if (m_failing.contains(file))
        return;
    m_failing.insert(file);
    qCWarning(lcIio).noquote() << file + QStringLiteral(": ") + reason;
}

void OutageLog::worked(const QString &file)
{
    if (m_failing.remove(file))
        qCWarning(lcIio).noquote() << file + QStringLiteral(": works again");
}

} // namespace Iio
