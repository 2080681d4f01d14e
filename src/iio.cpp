// SPDX-License-Identifier: GPL-3.0-or-later
#include "iio.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Iio {

namespace {

void setError(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}

QString errnoText(int code)
{
    return qt_error_string(code);
}

// open(2) with O_NONBLOCK: a FIFO without a writer opens for reading at once,
// one without a reader fails to open for writing (ENXIO) instead of waiting.
int openNonBlocking(const char *path, int flags, QString *error)
{
    const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        setError(error, errnoText(errno));
    return fd;
}

} // namespace

bool writeAttribute(const char *path, const QByteArray &bytes, QString *error)
{
    // No O_CREAT: a missing attribute is a failure, never a new file.
    // O_TRUNC as a shell's redirection does: sysfs ignores it, and a plain
    // file standing for an attribute then holds exactly the value written.
    const int fd = openNonBlocking(path, O_WRONLY | O_TRUNC, error);
    if (fd < 0)
        return false;
    // One write(2), so that the kernel sees the value whole and its answer
    // (EINVAL, EBUSY, ...) comes back from it.
    const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (written < 0) {
        setError(error, errnoText(writeErrno));
        return false;
    }
    if (written != bytes.size()) {
        setError(error, QStringLiteral("short write (%1 of %2 bytes)").arg(written).arg(bytes.size()));
        return false;
    }
    if (!closed) {
        setError(error, errnoText(errno));
        return false;
    }
    return true;
}

namespace {

QLocale numberLocale()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c;
}

} // namespace

QString textOf(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
}

bool writeAttribute(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeAttribute(QFile::encodeName(path).constData(), bytes, error);
}

bool readAttribute(const QString &path, QString *text, QString *error)
{
    const int fd = openNonBlocking(QFile::encodeName(path).constData(), O_RDONLY, error);
    if (fd < 0)
        return false;
    char bytes[attributeMaxBytes];
    int got = 0;
    while (got < attributeMaxBytes) {
        const ssize_t n = ::read(fd, bytes + got, size_t(attributeMaxBytes - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            setError(error,
                     errno == EAGAIN ? QStringLiteral("no value to read (the file would block)") : errnoText(errno));
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        got += int(n);
    }
    ::close(fd);
    *text = textOf(QByteArray(bytes, got));
    return true;
}

bool openAttribute(QFile *file, QString *error)
{
    if (file->isOpen())
        return true;
    // Sysfs attributes are regular files; a FIFO or a socket in their place
    // would make open() wait for a peer, so it is refused instead.
    struct stat status;
    if (::stat(QFile::encodeName(file->fileName()).constData(), &status) == 0
        && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))) {
        setError(error, QStringLiteral("not an attribute (a FIFO or socket)"));
        return false;
    }
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        setError(error, file->errorString());
        return false;
    }
    return true;
}

bool rereadAttribute(QFile *file, QString *text, QString *error)
{
    if (!file->isOpen()) {
        setError(error, QStringLiteral("not open"));
        return false;
    }
    // A read at offset 0 asks the driver for a fresh value, all of it at
    // once: no seek, and no second read that would only find the end.
    char bytes[attributeMaxBytes];
    ssize_t got;
    do
        got = ::pread(file->handle(), bytes, sizeof bytes, 0);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        setError(error, errnoText(errno));
        return false;
    }
    QByteArray line(bytes, int(got));
    const int end = line.indexOf('\n');
    if (end >= 0)
        line.truncate(end + 1);
    else if (got == qint64(sizeof bytes)) {
        setError(error, QStringLiteral("line too long (no end within %1 bytes)").arg(sizeof bytes));
        return false;
    }
    *text = textOf(line);
    return true;
}

bool parseFloat(const QString &text, float *value)
{
    bool ok = false;
    const float parsed = numberLocale().toFloat(text.trimmed(), &ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

bool parseInt(const QString &text, int *value)
{
    bool ok = false;
    const int parsed = numberLocale().toInt(text.trimmed(), &ok);
    if (ok)
        *value = parsed;
    return ok;
}

bool readRawAttribute(QFile *file, int *value, QString *error)
{
    if (!openAttribute(file, error))
        return false;
    QString text;
    if (!rereadAttribute(file, &text, error)) {
        // A descriptor that fails may never work again (an unbound driver's
        // files answer ENODEV for ever): the next read opens the path anew.
        file->close();
        return false;
    }
    if (!parseInt(text, value)) {
        setError(error, QStringLiteral("not an integer: \"%1\"").arg(text.trimmed().left(40)));
        // Opened anew too: a file bound again in between is then the new one.
        file->close();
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
        setError(error, QStringLiteral("not a number: \"%1\"").arg(text.trimmed().left(40)));
        return false;
    }
    return true;
}

} // namespace Iio
