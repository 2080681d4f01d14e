// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MODELSUPPORT_H
#define MODELSUPPORT_H

// What the parts of the board's model share: its fixed places, and the
// kernel's own parsers of what a write holds, written out as the kernel
// takes the bytes.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

namespace ModelSupport {

extern const char controlFile[];     // "control": the board's command file
extern const char layoutFile[];      // "layout": where everything is now
extern const std::string devicesDir; // "sys/bus/iio/devices/"
constexpr double pi = 3.14159265358979;
constexpr double gravity = 9.80665;

std::string text(const QString &string);
std::string text(const QByteArray &bytes);

// C escapes (\n, \t, \\, \xHH) in a control command's bytes.
std::string unescaped(const std::string &text);

// The kernel's kstrtobool(): the first character decides ("1yYtT" / "0nNfF"),
// "on" and "off" as well.
bool parseBool(const std::string &text, bool *value);

// The kernel's kstrtouint(s, 10): digits, an optional leading '+', one
// trailing newline at most; 0, -EINVAL, or -ERANGE for a number above
// UINT_MAX.
int parseUnsigned(std::string text, unsigned *value);

// The IIO core's __iio_str_to_fixpoint(): an optional sign, digits, an
// optional fraction of which `fractMult` (100000 for micro, 100000000 for
// nano) weighs the first digit, one trailing newline at most; 0 or -EINVAL.
int parseFixpoint(const std::string &text, int fractMult, int *integer, int *fract);

std::string trimmedLine(std::string text);
bool endsWith(const std::string &text, const std::string &tail);

// The number in "iio:device3", "trigger1" or "3"; -1 for anything else.
int parseIndex(const std::string &place, const std::string &prefix);

// The scans a kfifo of `length` holds: the next power of two.
int64_t kfifoScans(unsigned length);

// "adc", "gyroscope", "accelerometer", "trigger" by the device's kind.
const char *roleName(int kind);

} // namespace ModelSupport

#endif // MODELSUPPORT_H
