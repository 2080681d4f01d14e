#include "iio.h"

#include <QFile>
#include <QLocale>

namespace Iio {

QString textOf(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
}

bool writeAttribute(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    return writeAttribute(&file, bytes, error);
}

bool writeAttribute(QFile *file, const QByteArray &bytes, QString *error)
{
    // Unbuffered, so that the one write(2) happens here and the kernel's
    // answer (EINVAL, EBUSY, ...) comes back from it rather than from close.
    // An attribute is never created: a missing one is a failure.
    if (file->isOpen())
        file->close();
    file->unsetError();
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::ExistingOnly)) {
        if (error)
            *error = file->errorString();
        return false;
    }
    const qint64 written = file->write(bytes);
    if (written != bytes.size()) {
        if (error)
            *error = written < 0 ? file->errorString()
                                 : QStringLiteral("short write (%1 of %2 bytes)")
                                       .arg(written).arg(bytes.size());
        file->close();
        return false;
    }
    file->close();
    return true;
}

bool readAttribute(const QString &path, QString *text, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *text = textOf(bytes);
    return true;
}

bool rereadAttribute(QFile *file, QString *text, QString *error)
{
    if (!file->isOpen()) {
        if (error)
            *error = QStringLiteral("not open");
        return false;
    }
    file->unsetError();
    if (!file->seek(0)) {
        if (error)
            *error = file->errorString();
        return false;
    }
    char line[33];
    const qint64 got = file->readLine(line, sizeof line);
    if (got < 0 || file->error() != QFileDevice::NoError) {
        if (error)
            *error = file->error() != QFileDevice::NoError ? file->errorString()
                                                           : QStringLiteral("read failed");
        return false;
    }
    *text = textOf(QByteArray(line, int(got)));
    return true;
}

bool parseFloat(const QString &text, float *value)
{
    bool ok = false;
    const float parsed = QLocale::c().toFloat(text.trimmed(), &ok);
    if (ok)
        *value = parsed;
    return ok;
}

bool parseInt(const QString &text, int *value)
{
    bool ok = false;
    const int parsed = QLocale::c().toInt(text.trimmed(), &ok);
    if (ok)
        *value = parsed;
    return ok;
}

bool readRawAttribute(QFile *file, int *value, QString *error)
{
    if (!file->isOpen() && !file->open(QIODevice::ReadOnly)) {
        if (error)
            *error = file->errorString();
        return false;
    }
    QString text;
    if (!rereadAttribute(file, &text, error))
        return false;
    if (!parseInt(text, value)) {
        if (error)
            *error = QStringLiteral("not an integer: \"%1\"").arg(text.trimmed());
        return false;
    }
    return true;
}

QString scaleAttributePath(const QString &directory, const QString &perAxis, const QString &shared)
{
    const QString axisPath = directory + perAxis;
    if (QFile::exists(axisPath) || !QFile::exists(directory + shared))
        return axisPath;
    return directory + shared;
}

bool readFloatAttribute(const QString &path, float *value, QString *error)
{
    QString text;
    if (!readAttribute(path, &text, error))
        return false;
    if (!parseFloat(text, value)) {
        if (error)
            *error = QStringLiteral("not a number: \"%1\"").arg(text.trimmed());
        return false;
    }
    return true;
}

} // namespace Iio
