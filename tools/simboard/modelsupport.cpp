// SPDX-License-Identifier: GPL-3.0-or-later
#include "modelsupport.h"

#include "boardlayout.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace ModelSupport {

// Turns the bytes written to the simulated board into values, with small string helpers shared by
// the rest of the model. The number and switch parsers copy the kernel's acceptance rules and hand
// results back through pointers, which they set only on success, so a caller must check the return
// value first. Nothing here keeps state between calls, so the functions can be called in any
// order.
const char controlFile[] = "control";
const char layoutFile[] = "layout";
const std::string devicesDir = BoardLayout::devicesDirectory;

std::string text(const QString &string)
{
    return string.toStdString();
}

std::string text(const QByteArray &bytes)
{
    return bytes.toStdString();
}

std::string unescaped(const std::string &text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it stands.
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n')
            bytes += '\n';
        else if (c == 't')
            bytes += '\t';
        else if (c == 'x' && i + 2 < text.size()) {
            // Exactly two characters are taken after the x, so \x414 gives the byte 0x41 followed
            // by a plain 4.
            bytes += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            bytes += c;
    }
    return bytes;
}

bool parseBool(const std::string &text, bool *value)
{
    if (text.empty())
        return false;
    switch (text[0]) {
    case '1':
    case 'y':
    case 'Y':
    case 't':
    case 'T': *value = true; return true;
    case '0':
    case 'n':
    case 'N':
    case 'f':
    case 'F': *value = false; return true;
    case 'o':
    case 'O':
        // An o alone decides nothing, so the second letter is needed; whatever follows it is
        // ignored, as it is after the other first letters.
        if (text.size() > 1 && (text[1] == 'n' || text[1] == 'N')) {
            *value = true;
            return true;
        }
        if (text.size() > 1 && (text[1] == 'f' || text[1] == 'F')) {
            *value = false;
            return true;
        }
        return false;
    default: return false;
    }
}

int parseUnsigned(std::string text, unsigned *value)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return -EINVAL;
    // Leading zeros go before the length check so they don't count as digits. The min keeps one
    // digit when all are zeros: 000 becomes 0, not an empty string.
    text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
    // Ten digits is the length of UINT_MAX, and the cap also keeps strtoull from overflowing;
    // 4294967296 passes here and is refused by the comparison below.
    if (text.size() > 10)
        return -ERANGE;
    const unsigned long long parsed = std::strtoull(text.c_str(), nullptr, 10);
    if (parsed > 0xffffffffULL)
        return -ERANGE;
    *value = unsigned(parsed);
    return 0;
}

int parseFixpoint(const std::string &text, int fractMult, int *integer, int *fract)
{
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        at = 1;
    int whole = 0, part = 0;
    bool integerPart = true;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            if (integerPart) {
                whole = whole * 10 + (c - '0');
            } else {
                part += fractMult * (c - '0');
                // The weight reaches 0 once the precision is used up, so further digits are still
                // checked but add nothing. Starting from 100000, .25 gives 200000 + 50000.
                fractMult /= 10;
            }
        } else if (c == '\n') {
            if (at + 1 == text.size())
                break;
            return -EINVAL;
        } else if (c == '.' && integerPart) {
            integerPart = false;
        } else {
            return -EINVAL;
        }
    }
    if (negative) {
        // An integer 0 can't carry a sign, so the fraction takes it: with 100000, -0.5 gives 0 and
        // -500000, while -1.5 gives -1 and 500000.
        if (whole)
            whole = -whole;
        else
            part = -part;
    }
    *integer = whole;
    *fract = part;
    return 0;
}

std::string trimmedLine(std::string text)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

bool endsWith(const std::string &text, const std::string &tail)
{
    // The size check must come first, since the unsigned subtraction would wrap for a tail longer
    // than the text.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The number in "iio:device3", "trigger1" or "3"; -1 for anything else.
int parseIndex(const std::string &place, const std::string &prefix)
{
    std::string digits = place;
    if (digits.compare(0, prefix.size(), prefix) == 0)
        digits.erase(0, prefix.size());
    // The four-digit limit keeps atoi well within int.
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(digits.c_str());
}

int64_t kfifoScans(unsigned length)
{
    int64_t scans = 1;
    // A length that is already a power of two is returned unchanged: 8 gives 8, 9 gives 16, and 0
    // gives 1. The 64-bit type leaves room for 2^32, needed for lengths above 2^31.
    while (scans < int64_t(length))
        scans *= 2;
    return scans;
}

const char *roleName(int kind)
{
    // The kind is used directly as the index, so it must be 0 to 3 and the order of the names
    // matters.
    static const char *const names[] = {"adc", "gyroscope", "accelerometer", "trigger"};
    return names[kind];
}

} // namespace ModelSupport
