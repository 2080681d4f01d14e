// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IIO_H
#define IIO_H

// The kernel's IIO file contract in one place: how attributes are opened,
// written, read, re-read while kept open and parsed. Every function answers
// whether it worked; on failure `error` (when given) receives the reason,
// errno's text where the kernel gave one.
//
// Attributes are opened non-blocking, which changes nothing for sysfs files
// but keeps a file that is not one (a FIFO with no peer) from stalling the
// GUI thread; and no read takes more than one page, the most a sysfs
// attribute holds.

#include "outagelog.h"

#include <QByteArray>
#include <QString>

class QFile;

namespace Iio {

// The most an attribute read takes; anything beyond is treated as absent.
constexpr int attributeMaxBytes = 4096;

// Writes `bytes` to the attribute `path` as they are (no newline, no NUL),
// in one write(2), and closes it. A missing attribute is not created.
bool writeAttribute(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The same for a path already in the file system's encoding, which a caller
// that writes the same attribute often keeps (so a write allocates nothing).
bool writeAttribute(const char *path, const QByteArray &bytes, QString *error = nullptr);

// Reads the attribute `path` (at most one page) as text, cut at its first NUL byte.
bool readAttribute(const QString &path, QString *text, QString *error = nullptr);

// Opens an attribute that is kept open for re-reads.
bool openAttribute(QFile *file, QString *error = nullptr);

// Re-reads an attribute that is kept open, from offset 0 in one read: its
// first line, cut at its first NUL byte. A line that does not end within the
// page read is refused as too long.
bool rereadAttribute(QFile *file, QString *text, QString *error = nullptr);

// Number parsing of attribute text: the C locale whatever the user's locale,
// white space (the kernel's trailing newline) around the number accepted;
// empty text, group separators, non-finite values and anything else not a
// number refused.
bool parseFloat(const QString &text, float *value);
bool parseInt(const QString &text, int *value);

// Re-reads a kept-open raw attribute and parses it as a base-10 integer. A
// file that is not open (it failed to open, or its last read failed or did
// not parse) is
// opened again first, so a device that comes back, or is bound again with
// new files, is read again.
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
