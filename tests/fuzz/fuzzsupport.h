// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

// What every harness shares: the one QCoreApplication the QObjects and
// timers need, a message handler that drops the application's own reports
// (a fuzzer makes files fail on almost every input, and thousands of
// "iio-dashboard" lines a second would bury libFuzzer's output), and the
// trap that turns a broken property into a finding.

#include <QByteArray>

class IioTree;

namespace Fuzz {

// Creates the application object and installs the quiet message handler;
// called from LLVMFuzzerInitialize.
void initialize(int *argc, char ***argv);

// Prints "property failed: <what>" with the input's size and aborts, which
// libFuzzer reports as a crash and saves the input as its reproducer.
[[noreturn]] void fail(const char *what, const QByteArray &detail = QByteArray());

// A temporary IIO tree for the whole run, removed when the run ends.
IioTree *temporaryTree();

} // namespace Fuzz

#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            Fuzz::fail(#condition, detail);                                                                            \
    } while (0)

#endif // FUZZSUPPORT_H
