// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef REFERENCE_H
#define REFERENCE_H

// Strict reference parsers for the harnesses, written apart from Iio's (no
// QLocale): the numbers as the kernel writes them, in plain C++ over the
// bytes of a line.
//
//   integer: white space, an optional sign, one or more ASCII digits, white space
//   float:   white space, an optional sign, digits with an optional point
//            (at least one digit), an optional exponent, white space
//
// White space is what QString::trimmed() removes from Latin-1 text: the
// ASCII controls \t \n \v \f \r, the space, and NEL (0x85) and NO-BREAK
// SPACE (0xa0), since attribute text is read as Latin-1.

#include <QByteArray>

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace Reference {

inline bool isSpace(unsigned char c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0;
}

inline bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The bytes of `text` without the white space around them.
inline QByteArray trimmed(const QByteArray &text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && isSpace(uchar(text.at(begin))))
        ++begin;
    while (end > begin && isSpace(uchar(text.at(end - 1))))
        --end;
    return text.mid(begin, end - begin);
}

// The text as Iio::textOf gives it, in bytes: up to the first NUL.
inline QByteArray cutAtNul(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

inline bool parseInt(const QByteArray &text, int *value)
{
    const QByteArray t = trimmed(text);
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == '+' || t.at(i) == '-'))
        negative = t.at(i++) == '-';
    if (i == t.size())
        return false;
    long long magnitude = 0;
    for (; i < t.size(); ++i) {
        if (!isDigit(uchar(t.at(i))))
            return false;
        magnitude = magnitude * 10 + (t.at(i) - '0');
        if (magnitude > 1LL + INT_MAX)
            return false;
    }
    const long long v = negative ? -magnitude : magnitude;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    *value = int(v);
    return true;
}

enum class FloatResult {
    Refused,    // not a number by the grammar
    Value,      // a number that a float holds (zero, subnormal or normal)
    OutOfRange, // a number beyond the float's range, or one that rounds to zero
};

inline FloatResult parseFloat(const QByteArray &text, float *value)
{
    const QByteArray t = trimmed(text);
    int i = 0;
    if (i < t.size() && (t.at(i) == '+' || t.at(i) == '-'))
        ++i;
    const int numberStart = t.startsWith('+') ? 1 : 0; // from_chars takes '-' but not '+'
    int digits = 0;
    bool nonZero = false;
    while (i < t.size() && isDigit(uchar(t.at(i)))) {
        nonZero = nonZero || t.at(i) != '0';
        ++i, ++digits;
    }
    if (i < t.size() && t.at(i) == '.') {
        ++i;
        while (i < t.size() && isDigit(uchar(t.at(i)))) {
            nonZero = nonZero || t.at(i) != '0';
            ++i, ++digits;
        }
    }
    if (digits == 0)
        return FloatResult::Refused;
    if (i < t.size() && (t.at(i) == 'e' || t.at(i) == 'E')) {
        ++i;
        if (i < t.size() && (t.at(i) == '+' || t.at(i) == '-'))
            ++i;
        int exponentDigits = 0;
        while (i < t.size() && isDigit(uchar(t.at(i))))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return FloatResult::Refused;
    }
    if (i != t.size())
        return FloatResult::Refused;

    double d = 0.0;
    const char *first = t.constData() + numberStart;
    const char *last = t.constData() + t.size();
    const std::from_chars_result r = std::from_chars(first, last, d, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        return FloatResult::OutOfRange;
    if (r.ec != std::errc() || r.ptr != last)
        return FloatResult::Refused; // not reached: the grammar is from_chars' own
    if (std::fabs(d) > double(std::numeric_limits<float>::max()) || (nonZero && float(d) == 0.0f))
        return FloatResult::OutOfRange;
    *value = float(d);
    return FloatResult::Value;
}

} // namespace Reference

#endif // REFERENCE_H
