// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef BOARDTEXT_H
#define BOARDTEXT_H

// How the board's tools write down what a file answered: errno names and
// bytes in C quotes. Plain C++ (no Qt), so that the conformance probe, which
// runs on bare kernels too, shares them with the simulated board.

#include <string>

namespace BoardText {

// "EBUSY", "EINVAL", ... for the errors a board's files answer; "errno N"
// for any other.
std::string errnoName(int error);

// The errno of such a name, or of a number ("5"); 0 for neither.
int errnoOf(const std::string &name);

// Bytes as a C string literal, everything unprintable escaped ("\n", "\xHH"),
// so that a trailing newline or NUL shows.
std::string quoted(const std::string &bytes);

} // namespace BoardText

#endif // BOARDTEXT_H
