// SPDX-License-Identifier: GPL-3.0-or-later
// iio-simboard: the board's IIO devices, simulated, for running and testing
// the dashboard on machines without the hardware.

#include "boardlayout.h"
#include "boardmodel.h"
#include "commandline.h"
#include "fronts.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

#include <unistd.h>

namespace {

// Runs what the command line asks for: it prints a layout or a list of writes and exits, or it
// serves one simulated board until a signal ends it. For serving, the directory and the log come
// first, then the model, then the FUSE front, with plain files as the fallback. The model and both
// fronts' ready callbacks log through report(), whose lock keeps lines from different threads
// apart.
std::mutex outputMutex;
// Changed only in main(), before the model exists, so no front's thread can see it change.
std::FILE *logFile = stdout;

void report(const std::string &line)
{
    std::lock_guard<std::mutex> lock(outputMutex);
    std::fprintf(logFile, "%s\n", line.c_str());
    // Flushed line by line, because a pipe or file is otherwise buffered and a program waiting for
    // "ready" would not see it.
    std::fflush(logFile);
}

// allow_other needs root, or user_allow_other in /etc/fuse.conf.
bool mayAllowOther()
{
    if (::geteuid() == 0)
        return true;
    std::ifstream config("/etc/fuse.conf");
    std::string line;
    while (std::getline(config, line)) {
        // The word must start the line, so a commented "#user_allow_other" does not count. If the
        // file cannot be opened, the answer is false.
        if (line.find("user_allow_other") == 0)
            return true;
    }
    return false;
}

// A board running at ROOT prints where its devices are now; otherwise a
// board with these options is asked where they would be.
int printLayout(const CommandLine &line)
{
    std::ifstream running(line.root + "/layout");
    // Without a ROOT the path above would be "/layout", so the root is tested too.
    if (!line.root.empty() && running) {
        std::cout << running.rdbuf();
        return 0;
    }
    // This model only answers the question; it gets an empty reporter and is not served.
    std::cout << BoardModel(line.options, BoardModel::Reporter()).layout();
    return 0;
}

// The app's writes as the log shows them: PATH "TEXT".
int printWrites(const std::string &which, const BoardModel::Options &options)
{
    // Start-up writes depend on the accelerometer and the trigger order; a capture's do not.
    const QVector<BoardLayout::Write> writes
        = which == "startup" ? BoardLayout::startupWrites(options.accelerometer, BoardModel::triggerOrder(options))
                             : BoardLayout::captureWrites();
    for (const BoardLayout::Write &write : writes) {
        std::cout << BoardModel::appPath(BoardLayout::devicesDirectory + write.path.toStdString()) << " \""
                  << write.text.toStdString() << "\"\n";
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("iio-simboard"));

    CommandLine line;
    const int status = parseCommandLine(app.arguments(), &line);
    if (status >= 0)
        return status;
    if (line.printLayout)
        return printLayout(line);
    if (!line.printWrites.empty())
        return printWrites(line.printWrites, line.options);

    const std::string &root = line.root;
    if (!QDir().mkpath(QString::fromStdString(root))) {
        std::fprintf(stderr, "iio-simboard: cannot make %s\n", root.c_str());
        return 1;
    }
    if (!line.log.empty()) {
        // Opened before the model is built, so its first report already lands there. An existing
        // log is emptied.
        logFile = std::fopen(line.log.c_str(), "w");
        if (!logFile) {
            std::fprintf(stderr, "iio-simboard: cannot write %s\n", line.log.c_str());
            return 1;
        }
    }

    BoardModel model(line.options, report);
    if (line.front != "files") {
        std::string why = fuseUnusableReason();
        if (why.empty()) {
            // A negative answer means nothing was served, and `why` then holds the reason.
            // Otherwise the board has run to its end, and plain files must not follow.
            const int served = runFuseFront(
                model, root, mayAllowOther(), [&] { report("ready " + root + " fuse"); }, &why);
            if (served >= 0)
                return served;
        }
        // "fuse" insists on FUSE and fails here, while "auto" goes on to plain files with the same
        // model.
        if (line.front == "fuse") {
            std::fprintf(stderr, "iio-simboard: %s\n", why.c_str());
            return 1;
        }
        std::fprintf(stderr, "iio-simboard: no FUSE here (%s): plain files instead, which do not simulate %s\n",
                     why.c_str(), plainFilesMissing);
    } else {
        std::fprintf(stderr, "iio-simboard: plain files (--front files), which do not simulate %s\n",
                     plainFilesMissing);
    }
    return runFileFront(model, root, [&] { report("ready " + root + " files"); });
}
