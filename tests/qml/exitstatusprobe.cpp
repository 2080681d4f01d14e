// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into a start-up test build: as soon as the application's event loop
// runs, it prints "event loop ran" and ends the loop with the status
// PROBE_EXIT_STATUS, so a test can tell that start-up returns the loop's
// result, whatever it is, and takes the clean way out.

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

static void armExitStatusProbe()
{
    QTimer::singleShot(0, [] {
        std::fputs("event loop ran\n", stderr);
        std::fflush(stderr);
        QCoreApplication::exit(PROBE_EXIT_STATUS);
    });
}

Q_COREAPP_STARTUP_FUNCTION(armExitStatusProbe)
