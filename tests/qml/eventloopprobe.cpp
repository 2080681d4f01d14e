// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into start-up test builds: as soon as the application's event loop
// runs, it prints "event loop ran" and ends the process with status 3, so a
// test can tell whether start-up entered the loop.

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

static void armEventLoopProbe()
{
    QTimer::singleShot(0, [] {
        std::fputs("event loop ran\n", stderr);
        std::fflush(stderr);
        std::_Exit(3);
    });
}

Q_COREAPP_STARTUP_FUNCTION(armEventLoopProbe)
