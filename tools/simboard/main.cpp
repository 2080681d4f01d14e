// iio-simboard: the board's IIO devices, simulated, for running and testing
// the dashboard on machines without the hardware.

#include "boardmodel.h"
#include "commandline.h"
#include "fronts.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>

#include <unistd.h>

namespace {

std::mutex outputMutex;
std::FILE *logFile = stdout;

void report(const std::string &line)
{
    std::lock_guard<std::mutex> lock(outputMutex);
    std::fprintf(logFile, "%s\n", line.c_str());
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
        if (line.find("user_allow_other") == 0)
            return true;
    }
    return false;
}

int printLayout(const CommandLine &line)
{
    BoardModel model(line.options, BoardModel::Reporter());
    if (!line.root.empty())
        std::printf("root=%s\n", line.root.c_str());
    for (const auto &[name, value] : model.layout()) {
        if (name == "control" && !line.root.empty())
            std::printf("control=%s/%s\n", line.root.c_str(), value.c_str());
        else if (name != "control")
            std::printf("%s=%s\n", name.c_str(), value.c_str());
    }
    std::printf("log=%s\n", line.log.empty() ? "-" : line.log.c_str());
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

    const std::string &root = line.root;
    if (!QDir().mkpath(QString::fromStdString(root))) {
        std::fprintf(stderr, "iio-simboard: cannot make %s\n", root.c_str());
        return 1;
    }
    if (!line.log.empty()) {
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
            const int served = runFuseFront(model, root, mayAllowOther(),
                                            [&] { report("ready " + root + " fuse"); }, &why);
            if (served >= 0)
                return served;
        }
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
