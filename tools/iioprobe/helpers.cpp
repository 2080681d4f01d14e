// SPDX-License-Identifier: GPL-3.0-or-later
// How the probe asks a file and writes its answer down.
#include "probe.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Probe {

Options options;
std::string adcDir, triggerDir, accelDir, gyroDir;
Binding adcBinding;

void say(const std::string &question, const std::string &answer)
{
    std::printf("%s: %s\n", question.c_str(), answer.c_str());
    std::fflush(stdout);
}

// One write of `bytes` on a fresh open, as a client configures a device.
std::string write(const std::string &path, const std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return "open " + errnoName(errno);
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    const int error = errno;
    ::close(fd);
    return n < 0 ? errnoName(error) : "ok " + std::to_string(n);
}

// A whole read on a fresh open: the text, or the errno's name.
std::string read(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "open " + errnoName(errno);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return errnoName(error);
        }
        if (n == 0)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return quoted(text);
}

// The text of an attribute without its newline, for the probe's own use.
std::string value(const std::string &path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// A read's answer with the value left out: whether it gave a text.
std::string shape(const std::string &answer)
{
    return answer.compare(0, 1, "\"") == 0 ? "a text" : answer;
}

bool exists(const std::string &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string adc(const std::string &name)
{
    return adcDir + "/" + name;
}
std::string chardev()
{
    return options.dev + "/iio:device0";
}
std::string triggerRate()
{
    return triggerDir + "/sampling_frequency";
}

// Writes and prints the answer, then what the attribute reads.
void set(const std::string &question, const std::string &path, const std::string &bytes, bool readBack)
{
    say(question + " " + quoted(bytes), write(path, bytes));
    if (readBack)
        say(question + " " + quoted(bytes) + " then reads", read(path));
}

// The probe's own settings between questions: printed too, so that a
// setting a board refuses shows where it happens.
void given(const std::string &what, const std::string &path, const std::string &bytes)
{
    say("given " + what + " " + quoted(bytes), write(path, bytes));
}

// The device's directory by its "name" among iio:deviceN or triggerN.
std::string findByName(const std::string &prefix, const std::string &name)
{
    std::vector<std::string> found;
    if (DIR *dir = ::opendir(options.sysfs.c_str())) {
        while (const dirent *entry = ::readdir(dir)) {
            const std::string entryName = entry->d_name;
            if (entryName.compare(0, prefix.size(), prefix) == 0
                && value(options.sysfs + "/" + entryName + "/name") == name)
                found.push_back(options.sysfs + "/" + entryName);
        }
        ::closedir(dir);
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.back();
}

// --- the character device ---------------------------------------------

void onAlarm(int) { }

// A read of `size` bytes; a blocking one is given up after a second (the
// alarm interrupts it: EINTR), so that "it waits" is an answer too.
std::string readBuffer(int fd, size_t size, bool blocking)
{
    std::vector<char> bytes(std::max<size_t>(size, 1));
    if (blocking)
        ::alarm(1);
    const ssize_t n = ::read(fd, bytes.data(), size);
    const int error = errno;
    if (blocking)
        ::alarm(0);
    return n < 0 ? errnoName(error) : std::to_string(n) + " bytes";
}

std::string pollEvents(int fd, int timeoutMs)
{
    pollfd entry{fd, POLLIN, 0};
    const int n = ::poll(&entry, 1, timeoutMs);
    if (n < 0)
        return errnoName(errno);
    if (n == 0)
        return "none";
    std::string names;
    const std::pair<short, const char *> known[]
        = {{POLLIN, "POLLIN"},   {POLLRDNORM, "POLLRDNORM"}, {POLLPRI, "POLLPRI"},  {POLLOUT, "POLLOUT"},
           {POLLERR, "POLLERR"}, {POLLHUP, "POLLHUP"},       {POLLNVAL, "POLLNVAL"}};
    for (const auto &[bit, name] : known) {
        if (entry.revents & bit)
            names += (names.empty() ? "" : "|") + std::string(name);
    }
    return names;
}

int openBuffer(bool blocking)
{
    return ::open(chardev().c_str(), O_RDONLY | O_CLOEXEC | (blocking ? 0 : O_NONBLOCK));
}

std::string openAnswer(int fd)
{
    return fd < 0 ? errnoName(errno) : "ok";
}

// Questions on a freshly opened character device.
void onBuffer(const std::string &question, bool blocking, size_t size)
{
    const int fd = openBuffer(blocking);
    if (fd < 0) {
        say(question, "open " + errnoName(errno));
        return;
    }
    say(question, readBuffer(fd, size, blocking));
    ::close(fd);
}

void pollBuffer(const std::string &question)
{
    const int fd = openBuffer(false);
    if (fd < 0) {
        say(question, "open " + errnoName(errno));
        return;
    }
    say(question, pollEvents(fd, 200));
    ::close(fd);
}

void startBuffer(unsigned length, unsigned watermark)
{
    given("enable", adc("buffer/enable"), "0");
    given("channel", adc("scan_elements/in_voltage5_en"), "1");
    given("trigger", adc("trigger/current_trigger"), "tim2_trgo");
    given("trigger rate", triggerRate(), "0");
    given("length", adc("buffer/length"), std::to_string(length));
    given("watermark", adc("buffer/watermark"), std::to_string(watermark));
    given("enable", adc("buffer/enable"), "1");
}

// Lets the trigger fill the enabled buffer until it holds what it can (the
// count stops growing), then stops the trigger. Counts, not times, are
// the answer: how many scans the buffer kept.
void fill(const std::string &question)
{
    given("trigger rate", triggerRate(), std::to_string(options.rate));
    std::string last;
    int steady = 0;
    // Half a second without a new scan: full (a busy machine may pause the
    // trigger now and then, but not for that long).
    for (int i = 0; i < 1500 && steady < 25; ++i) {
        pause(20);
        const std::string now = value(adc("buffer/data_available"));
        steady = now == last && now != "0" ? steady + 1 : 0;
        last = now;
    }
    given("trigger rate", triggerRate(), "0");
    pause(100);
    say(question + " data_available", read(adc("buffer/data_available")));
}

// --- unbinding --------------------------------------------------------

// What unbinding one IIO device's driver takes: on the simulated board its
// name in a control command, on the kernel the platform device above it and
// that device's driver.

Binding bindingOf(const std::string &iioDir)
{
    Binding binding{value(iioDir + "/name"), std::string(), std::string()};
    char resolved[PATH_MAX];
    if (options.control.empty() && ::realpath((iioDir + "/..").c_str(), resolved)) {
        binding.device = resolved;
        if (::realpath((binding.device + "/driver").c_str(), resolved))
            binding.driver = resolved;
    }
    return binding;
}

bool bindable(const Binding &binding)
{
    return !options.control.empty() || !binding.driver.empty();
}

std::string unbind(const Binding &binding)
{
    if (!options.control.empty())
        return write(options.control, "unplug " + binding.name + "\n");
    return write(binding.driver + "/unbind", binding.device.substr(binding.device.rfind('/') + 1));
}

std::string bind(const Binding &binding)
{
    if (!options.control.empty())
        return write(options.control, "plug " + binding.name + "\n");
    return write(binding.driver + "/bind", binding.device.substr(binding.device.rfind('/') + 1));
}

// "ok" alone: the byte counts of the two ways differ and say nothing.
std::string outcome(const std::string &answer)
{
    return answer.compare(0, 3, "ok ") == 0 ? "ok" : answer;
}

std::string listing(const std::string &path)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(path.c_str());
    if (!dir)
        return "open " + errnoName(errno);
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string &name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

// What the ADC's driver declares: its name, its channels and their format.
std::string mode(const std::string &path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return errnoName(errno);
    char text[64];
    std::snprintf(text, sizeof text, "%s %04o size %lld", S_ISREG(status.st_mode) ? "regular" : "not regular",
                  unsigned(status.st_mode & 07777), static_cast<long long>(status.st_size));
    return text;
}

std::string readAt(int fd, size_t size, off_t offset)
{
    std::vector<char> bytes(size);
    const ssize_t n = offset < 0 ? ::read(fd, bytes.data(), size) : ::pread(fd, bytes.data(), size, offset);
    return n < 0 ? errnoName(errno) : quoted(std::string(bytes.data(), size_t(n)));
}

// How an attribute file behaves as a file: its mode and size, reads in
// pieces and at offsets, a write at a later offset.
} // namespace Probe
