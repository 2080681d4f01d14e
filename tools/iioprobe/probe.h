// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PROBE_H
#define PROBE_H

// The probe's parts: the helpers that ask a file and write the answer down
// (helpers.cpp), the questions (questions.cpp) and the comparison of two
// runs (compare.cpp).

#include "boardtext.h"

#include <cstddef>
#include <string>

#include <sys/types.h>

namespace Probe {

using BoardText::errnoName;
using BoardText::quoted;

struct Options
{
    std::string sysfs = "/sys/bus/iio/devices";
    std::string dev = "/dev";
    std::string control; // the simulated board's control file; empty: the kernel's driver unbind
    int rate = 1000;     // the trigger's rate while the buffer fills
};

extern Options options;
extern std::string adcDir, triggerDir, accelDir, gyroDir;

// --- answers ------------------------------------------------------------

void say(const std::string &question, const std::string &answer);
// One write of `bytes` on a fresh open, as a client configures a device.
std::string write(const std::string &path, const std::string &bytes);
// A whole read on a fresh open: the text, or the errno's name.
std::string read(const std::string &path);
// The text of an attribute without its newline, for the probe's own use.
std::string value(const std::string &path);
// A read's answer with the value left out: whether it gave a text.
std::string shape(const std::string &answer);
bool exists(const std::string &path);
void pause(int ms);
std::string adc(const std::string &name);
std::string chardev();
std::string triggerRate();
// Writes and prints the answer, then what the attribute reads.
void set(const std::string &question, const std::string &path, const std::string &bytes, bool readBack = true);
// The probe's own settings between questions: printed too, so that a
// setting a board refuses shows where it happens.
void given(const std::string &what, const std::string &path, const std::string &bytes);
// The device's directory by its "name" among iio:deviceN or triggerN.
std::string findByName(const std::string &prefix, const std::string &name);
// The names in a directory, sorted, comma-separated.
std::string listing(const std::string &path);
// A file's type, mode and size.
std::string mode(const std::string &path);
// A read of `size` bytes at `offset` (-1: where the file is).
std::string readAt(int fd, size_t size, off_t offset);

// --- the character device -----------------------------------------------

void onAlarm(int);
// A read of `size` bytes; a blocking one is given up after a second.
std::string readBuffer(int fd, size_t size, bool blocking);
std::string pollEvents(int fd, int timeoutMs);
int openBuffer(bool blocking);
std::string openAnswer(int fd);
// Questions on a freshly opened character device.
void onBuffer(const std::string &question, bool blocking, size_t size);
void pollBuffer(const std::string &question);
// The ADC's buffer stopped, then set up for in_voltage5 on tim2_trgo (the
// trigger stopped) with this length and watermark, and started.
void startBuffer(unsigned length, unsigned watermark);
// Lets the trigger fill the enabled buffer until it holds what it can.
void fill(const std::string &question);

// --- unbinding ----------------------------------------------------------

// What unbinding one IIO device's driver takes: on the simulated board its
// name in a control command, on the kernel the platform device above it and
// that device's driver.
struct Binding
{
    std::string name;
    std::string device, driver;
};
extern Binding adcBinding;
Binding bindingOf(const std::string &iioDir);
bool bindable(const Binding &binding);
std::string unbind(const Binding &binding = adcBinding);
std::string bind(const Binding &binding = adcBinding);
// "ok" alone: the byte counts of the two ways differ and say nothing.
std::string outcome(const std::string &answer);

// --- the questions and the comparison -----------------------------------

// Asks every question; 0, or 2 when the board lacks what the probe needs.
int probe();
// Prints where ACTUAL's answers differ from EXPECTED's; 0, 1 or 2.
int compare(const std::string &expectedPath, const std::string &actualPath, const std::string &knownPath);

} // namespace Probe

#endif // PROBE_H
