// SPDX-License-Identifier: GPL-3.0-or-later
#include "quitsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace QuitSignals {

namespace {
sigset_t quitSignals()
{
    sigset_t quitSet;
    sigemptyset(&quitSet);
    sigaddset(&quitSet, SIGTERM);
    sigaddset(&quitSet, SIGINT);
    return quitSet;
}
} // namespace

int block()
{
    const sigset_t quitSet = quitSignals();
    // Without the block, the default action would end the process before the descriptor could
    // deliver the signal.
    if (pthread_sigmask(SIG_BLOCK, &quitSet, nullptr) != 0)
        return -1;
    const int fd = signalfd(-1, &quitSet, SFD_NONBLOCK | SFD_CLOEXEC);
    // Left blocked with nothing to read them, SIGTERM and SIGINT would stay pending and no longer
    // end the process.
    if (fd < 0)
        pthread_sigmask(SIG_UNBLOCK, &quitSet, nullptr);
    return fd;
}

void quitOn(int fd, QObject *context)
{
    if (fd < 0)
        return;
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [fd] {
        signalfd_siginfo info;
        // The read consumes the signal; left unread, it would keep the descriptor readable and the
        // notifier firing.
        if (::read(fd, &info, sizeof info) == ssize_t(sizeof info))
            QCoreApplication::quit();
    });
}

} // namespace QuitSignals
