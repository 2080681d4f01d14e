// SPDX-License-Identifier: GPL-3.0-or-later
//
// iioprobe: asks a board's IIO files (the kernel's, or the simulated
// board's) a fixed list of questions about the ADC's buffer, its trigger and
// the LSM6DS3's devices, and prints one line per question:
//
//   <question>: <answer>
//
// An answer is "ok N" (a write took N bytes), the errno's name, a read's text
// in C quotes, a byte count, or a poll's events. The answers hold no time
// and no sample values, so that two runs, on two boards, diff line by line;
// `iioprobe --compare` does that, leaving out the questions of a list of
// known differences. See --help.

#include "probe.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void usage(FILE *to)
{
    // Goes to standard output when asked for and to standard error after a wrong command line, so
    // that it does not mix with a run's answers.
    std::fprintf(to,
                 "usage: iioprobe [--sysfs DIR] [--dev DIR] [--control FILE] [--rate HZ]\n"
                 "       iioprobe --compare EXPECTED ACTUAL [--known FILE]\n"
                 "\n"
                 "Asks the board's IIO files the same questions every time and prints one line per\n"
                 "question: \"<question>: <answer>\". It changes the ADC's settings, and unbinds and binds\n"
                 "again the ADC's driver: run it on a board nothing else uses.\n"
                 "  --sysfs DIR     the IIO devices' directory (default /sys/bus/iio/devices)\n"
                 "  --dev DIR       where iio:device0 is (default /dev)\n"
                 "  --control FILE  unbind and bind by writing \"unplug NAME\" and \"plug NAME\" (NAME: the ADC's)\n"
                 "                  to the simulated board's control file (default: the ADC's platform\n"
                 "                  driver's unbind and bind files in sysfs)\n"
                 "  --rate HZ       the trigger's rate while the buffer fills (default 1000)\n"
                 "  --compare       prints where ACTUAL's answers differ from EXPECTED's, line by line;\n"
                 "                  questions listed in --known FILE may differ; exits 1 on any other\n");
}

} // namespace

using namespace Probe;

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string compareWith[2], known;
    bool comparing = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // An option that lacks its value matches none of the branches and ends in the last one:
        // usage and status 2.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--sysfs" && hasValue) {
            options.sysfs = args[++i];
        } else if (arg == "--dev" && hasValue) {
            options.dev = args[++i];
        } else if (arg == "--control" && hasValue) {
            options.control = args[++i];
        } else if (arg == "--rate" && hasValue) {
            // atoi gives 0 for a text that is not a number, which the check on the rate below
            // turns away.
            options.rate = std::atoi(args[++i].c_str());
        } else if (arg == "--compare" && i + 2 < args.size()) {
            comparing = true;
            compareWith[0] = args[++i];
            compareWith[1] = args[++i];
        } else if (arg == "--known" && hasValue) {
            known = args[++i];
        } else {
            usage(stderr);
            return 2;
        }
    }
    // Decided before the rate is checked and before any device is touched, so two recorded runs
    // can be compared on a machine without a board.
    if (comparing)
        return compare(compareWith[0], compareWith[1], known);
    if (options.rate <= 0) {
        usage(stderr);
        return 2;
    }
    return probe();
}
