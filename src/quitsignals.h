// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QUITSIGNALS_H
#define QUITSIGNALS_H

// Ends the event loop on SIGTERM (systemd's stop) and SIGINT (Ctrl-C), so
// that start-up returns and destroys its objects in order instead of the
// process dying wherever the signal finds it.

class QObject;

namespace QuitSignals {

// Blocks the two signals in the calling thread, before any other thread
// starts so that every thread inherits the mask, and opens a descriptor that
// receives them. Returns the descriptor, or -1 (the signals then keep their
// default action) when the kernel gives none.
int block();

// Quits the application's event loop when a signal arrives on `fd`; the
// watcher lives as long as `context`.
void quitOn(int fd, QObject *context);

} // namespace QuitSignals

#endif // QUITSIGNALS_H
