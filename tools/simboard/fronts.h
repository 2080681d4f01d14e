// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef FRONTS_H
#define FRONTS_H

// The two ways the simulated board is shown as files. Each serves until
// SIGINT, SIGTERM or SIGHUP and answers the process's exit status; `ready`
// runs once the tree is in place.

#include "boardmodel.h"

#include <functional>
#include <string>

// A FUSE file system mounted at `mountpoint`: every file operation reaches
// the model, so each write is seen alone and answered as the kernel would.
// Answers -1 with the reason in `why` when it cannot mount (nothing served).
int runFuseFront(BoardModel &model, const std::string &mountpoint, bool allowOther, const std::function<void()> &ready,
                 std::string *why);

// Why FUSE cannot be used here ("" when /dev/fuse opens).
std::string fuseUnusableReason();

// Plain files and directories under `root`, rewritten with the model's
// values while it runs; writes are seen afterwards, through inotify.
int runFileFront(BoardModel &model, const std::string &root, const std::function<void()> &ready);

// What the plain files do not simulate, in one line.
extern const char plainFilesMissing[];

#endif // FRONTS_H
