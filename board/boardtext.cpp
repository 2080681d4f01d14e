// SPDX-License-Identifier: GPL-3.0-or-later
#include "boardtext.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace BoardText {

namespace {

// The errors IIO files, their character devices and the calls on them
// answer.
const std::pair<const char *, int> errnoNames[]
    = {{"EPERM", EPERM},     {"ENOENT", ENOENT},   {"EINTR", EINTR},         {"EIO", EIO},
       {"ENXIO", ENXIO},     {"EBADF", EBADF},     {"EAGAIN", EAGAIN},       {"ENOMEM", ENOMEM},
       {"EACCES", EACCES},   {"EFAULT", EFAULT},   {"EBUSY", EBUSY},         {"EEXIST", EEXIST},
       {"ENODEV", ENODEV},   {"ENOTDIR", ENOTDIR}, {"EISDIR", EISDIR},       {"EINVAL", EINVAL},
       {"ENOSPC", ENOSPC},   {"ESPIPE", ESPIPE},   {"EROFS", EROFS},         {"EPIPE", EPIPE},
       {"ERANGE", ERANGE},   {"ENOSYS", ENOSYS},   {"ENOTTY", ENOTTY},       {"ETIMEDOUT", ETIMEDOUT},
       {"ENOTSUP", ENOTSUP}, {"ENODATA", ENODATA}, {"EOVERFLOW", EOVERFLOW}, {"ENOTCONN", ENOTCONN}};

} // namespace

// Searches the table in order, so the first name listed for a value is the one returned. A value
// outside it keeps its number: 200 gives "errno 200".
std::string errnoName(int error)
{
    for (const auto &[name, value] : errnoNames) {
        if (value == error)
            return name;
    }
    return "errno " + std::to_string(error);
}

int errnoOf(const std::string &name)
{
    for (const auto &[text, value] : errnoNames) {
        if (name == text)
            return value;
    }
    // Text that does not start with a number becomes 0 here, and negative numbers are turned into
    // 0 below. "5" gives 5, "errno 5" gives 0.
    const int value = std::atoi(name.c_str());
    return value > 0 ? value : 0;
}

std::string quoted(const std::string &bytes)
{
    std::string text = "\"";
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xff would otherwise be widened to a negative int
        // and print as more than two hex digits.
        const auto u = static_cast<unsigned char>(c);
        // Escaping the backslash itself keeps a literal backslash followed by n apart from a real
        // newline.
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (c == '\n') {
            text += "\\n";
        } else if (u >= 0x20 && u < 0x7f) {
            text += c;
        } else {
            // The escape takes four characters and the terminating NUL; a zero byte comes out as
            // \x00.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            text += hex;
        }
    }
    return text + '"';
}

} // namespace BoardText
