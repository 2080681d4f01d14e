// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef COMMANDLINE_H
#define COMMANDLINE_H

// iio-simboard's command line: the board's options, where to show it and
// what to do with it.

#include "boardmodel.h"

#include <QStringList>

#include <string>

struct CommandLine
{
    BoardModel::Options options;
    std::string root;           // absolute; "" when only printing without one
    std::string front = "auto"; // fuse, files or auto
    std::string log;            // the write log's file, "" for stdout
    bool printLayout = false;   // print where everything is, then exit
    std::string printWrites;    // "startup" or "capture": print what the app writes then, and exit
};

// Parses the process's arguments into `line`. Answers -1 to go on, or the
// exit status to end with (help shown, or a message on stderr).
int parseCommandLine(const QStringList &arguments, CommandLine *line);

#endif // COMMANDLINE_H
