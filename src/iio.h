#ifndef IIO_H
#define IIO_H

// The kernel's IIO file contract in one place: how attributes are written,
// read, re-read while kept open and parsed, and how their failures are told.
// Every function answers whether it worked; on failure `error` (when given)
// receives the reason, errno's text where the kernel gave one.

#include "outagelog.h"

#include <QByteArray>
#include <QString>

class QFile;

namespace Iio {

// Writes `bytes` to the attribute `path` as they are (no newline, no NUL),
// in one write(2), and closes it. A missing attribute is not created.
bool writeAttribute(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The same through a file object that is kept and reopened for every write:
// opens `file` write-only, writes `bytes` in one write(2) and closes it again.
bool writeAttribute(QFile *file, const QByteArray &bytes, QString *error = nullptr);

// Reads the whole attribute `path` as text, cut at its first NUL byte.
bool readAttribute(const QString &path, QString *text, QString *error = nullptr);

// Re-reads an attribute that is kept open, from offset 0: one line of at most
// 32 bytes, cut at its first NUL byte.
bool rereadAttribute(QFile *file, QString *text, QString *error = nullptr);

// Number parsing of attribute text: the C locale whatever the user's locale,
// white space (the kernel's trailing newline) around the number accepted,
// empty text or anything else not a number refused.
bool parseFloat(const QString &text, float *value);
bool parseInt(const QString &text, int *value);

// Re-reads a kept-open raw attribute and parses it as a base-10 integer. A
// file that failed to open is opened again first, so a device that comes
// back is read again.
bool readRawAttribute(QFile *file, int *value, QString *error = nullptr);

// The scale attribute of one axis: `perAxis` (such as "in_accel_x_scale") in
// `directory` where the driver publishes one, otherwise `shared` (such as
// "in_accel_scale"), which many drivers publish for all axes of a type.
QString scaleAttributePath(const QString &directory, const QString &perAxis, const QString &shared);

// Reads the attribute `path` and parses it as a floating-point number.
bool readFloatAttribute(const QString &path, float *value, QString *error = nullptr);

// Byte-array to text conversion used for everything read from IIO files.
QString textOf(const QByteArray &bytes);

} // namespace Iio

#endif // IIO_H
