// SPDX-License-Identifier: GPL-3.0-or-later
// The FUSE front's place in a build without libfuse3.

#include "fronts.h"

std::string fuseUnusableReason()
{
    return "built without libfuse3 (package libfuse3-dev)";
}

int runFuseFront(BoardModel &, const std::string &, bool, const std::function<void()> &, std::string *why)
{
    *why = fuseUnusableReason();
    return -1;
}
