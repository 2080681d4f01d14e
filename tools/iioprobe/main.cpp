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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the probe looks for the board and how fast it fills the buffer. main sets the fields from
// the command line before probe() runs; after that they are only read. A comparison of two files
// uses none of them.
struct Options
{
    std::string sysfs = "/sys/bus/iio/devices";
    std::string dev = "/dev";
    std::string control; // the simulated board's control file; empty: the kernel's driver unbind
    // Must be above zero, and main refuses anything else: 0 is what stops the trigger, so fill()
    // would get no scans to wait for.
    int rate = 1000;     // the trigger's rate while the buffer fills
};

Options options;
// probe() sets these before the first question. adcDir stays iio:device0 for the whole run,
// triggerDir is looked up again after the ADC's driver is bound, and accelDir moves to the
// accelerometer's new directory if it comes back elsewhere.
std::string adcDir, triggerDir, accelDir, gyroDir;

// The symbolic name, such as EINVAL, does not change with the locale as strerror's text can. glibc
// returns null for a number it does not know, so that number is printed instead.
std::string errorName(int error)
{
    const char *name = strerrorname_np(error);
    return name ? name : "errno " + std::to_string(error);
}

// Bytes as a C string literal: what a read gave, or what a write sends.
std::string quoted(const std::string &bytes)
{
    std::string text = "\"";
    for (const char c : bytes) {
        // Without the cast, where char is signed, the byte 0xff would be -1 and "%02x" would print
        // it as eight f's, not as "\xff".
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (c == '\n') {
            text += "\\n";
        } else if (u >= 0x20 && u < 0x7f) {
            text += c;
        } else {
            // Everything else is spelled in hex, so that a NUL, which would otherwise cut the line
            // short, shows as \x00: "16" and a NUL print as "16\x00".
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            text += hex;
        }
    }
    return text + '"';
}

void say(const std::string &question, const std::string &answer)
{
    std::printf("%s: %s\n", question.c_str(), answer.c_str());
    // Flushed after each answer, so that a run that hangs or dies still shows how far it came,
    // even with its output in a file.
    std::fflush(stdout);
}

// One write of `bytes` on a fresh open, as a client configures a device.
std::string write(const std::string &path, const std::string &bytes)
{
    // The leading :: picks the system call, as this helper has the same name. Without O_CREAT a
    // missing attribute is an error and not a new file, and "open " in front tells a refused open
    // from a refused write.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return "open " + errorName(errno);
    // One call and no loop over a short count: the count is the answer. An empty string is still
    // sent, as a write of 0 bytes.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // Kept before close(), which may set errno itself.
    const int error = errno;
    ::close(fd);
    return n < 0 ? errorName(error) : "ok " + std::to_string(n);
}

// A whole read on a fresh open: the text, or the errno's name.
std::string read(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "open " + errorName(errno);
    std::string text;
    char buffer[4096];
    // Reads until the end of the file, so a text that comes in pieces is put together. An error
    // after some pieces gives the error alone; what was read before it is dropped.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return errorName(error);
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
    // A file that cannot be opened gives an empty string, the same as an empty file; callers that
    // must tell the two apart use read() instead.
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// A read's answer with the value left out: whether it gave a text.
std::string shape(const std::string &answer)
{
    // quoted() starts a text with a quote and no error name starts with one, so the first
    // character decides. It keeps sample values, which change from run to run, out of the output.
    return answer.compare(0, 1, "\"") == 0 ? "a text" : answer;
}

bool exists(const std::string &path)
{
    struct stat status;
    // lstat does not follow links: an entry that is a symbolic link counts as present even when
    // its target is gone. A failure of any kind counts as absent.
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
void set(const std::string &question, const std::string &path, const std::string &bytes, bool readBack = true)
{
    // The bytes sent are part of the question, so each value tried gets a line of its own, for
    // example: disabled: buffer/length "16\n". The write is done before its line is printed, and
    // the read-back comes after both.
    say(question + " " + quoted(bytes), write(path, bytes));
    if (readBack)
        say(question + " " + quoted(bytes) + " then reads", read(path));
}

// The probe's own settings between questions: printed too, so that a
// setting a board refuses shows where it happens.
void given(const std::string &what, const std::string &path, const std::string &bytes)
{
    // These lines go through say() like the questions, so a comparison checks them as well.
    say("given " + what + " " + quoted(bytes), write(path, bytes));
}

// The device's directory by its "name" among iio:deviceN or triggerN.
std::string findByName(const std::string &prefix, const std::string &name)
{
    std::vector<std::string> found;
    if (DIR *dir = ::opendir(options.sysfs.c_str())) {
        while (const dirent *entry = ::readdir(dir)) {
            const std::string entryName = entry->d_name;
            // Devices and triggers share one directory, so the prefix separates them. The name
            // must match as a whole, without its newline.
            if (entryName.compare(0, prefix.size(), prefix) == 0
                && value(options.sysfs + "/" + entryName + "/name") == name)
                found.push_back(options.sysfs + "/" + entryName);
        }
        ::closedir(dir);
    }
    // readdir gives the entries in no fixed order. Sorting them as text makes the choice among
    // several devices of one name repeatable: the last one is taken.
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.back();
}

// --- the character device ---------------------------------------------

void onAlarm(int) { }

// A read of `size` bytes; a blocking one is given up after a second (the
// alarm interrupts it: EINTR), so that "it waits" is an answer too.
std::string readBuffer(int fd, size_t size, bool blocking)
{
    // At least one byte, because data() of an empty vector may be null; the read still asks for
    // `size` bytes.
    std::vector<char> bytes(std::max<size_t>(size, 1));
    // The flag only arms the alarm. Whether the read waits depends on how fd was opened, so
    // callers must pass the same choice to openBuffer().
    if (blocking)
        ::alarm(1);
    const ssize_t n = ::read(fd, bytes.data(), size);
    // Kept before alarm(0), which also takes back an alarm that has not fired, so that it cannot
    // interrupt a later call.
    const int error = errno;
    if (blocking)
        ::alarm(0);
    return n < 0 ? errorName(error) : std::to_string(n) + " bytes";
}

std::string pollEvents(int fd, int timeoutMs)
{
    // Only POLLIN is asked for, but the kernel reports POLLERR, POLLHUP and POLLNVAL unasked. A
    // negative fd is skipped by poll(), so a device that did not open gives "none" once the time
    // is up.
    pollfd entry{fd, POLLIN, 0};
    const int n = ::poll(&entry, 1, timeoutMs);
    if (n < 0)
        return errorName(errno);
    if (n == 0)
        return "none";
    std::string names;
    // The table's order is the order of the names in the answer, so the same events give the same
    // text, for example POLLIN|POLLERR.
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
    // O_NONBLOCK belongs to the open descriptor, so a question about the other way of reading
    // needs another open.
    return ::open(chardev().c_str(), O_RDONLY | O_CLOEXEC | (blocking ? 0 : O_NONBLOCK));
}

std::string openAnswer(int fd)
{
    return fd < 0 ? errorName(errno) : "ok";
}

// Questions on a freshly opened character device.
void onBuffer(const std::string &question, bool blocking, size_t size)
{
    // Opened and closed for this one question: a board that allows one open at a time can then
    // still answer the next.
    const int fd = openBuffer(blocking);
    if (fd < 0) {
        say(question, "open " + errorName(errno));
        return;
    }
    say(question, readBuffer(fd, size, blocking));
    ::close(fd);
}

void pollBuffer(const std::string &question)
{
    const int fd = openBuffer(false);
    if (fd < 0) {
        say(question, "open " + errorName(errno));
        return;
    }
    // Waits up to 200 ms, so that "none" means no event came in that time and not merely that none
    // was there at once.
    say(question, pollEvents(fd, 200));
    ::close(fd);
}

// Lets the trigger fill the enabled buffer until it holds what it can (the
// count stops growing), then stops the trigger. Counts, not times, are
// the answer: how many scans the buffer kept.
void fill(const std::string &question)
{
    given("trigger rate", triggerRate(), std::to_string(options.rate));
    std::string last;
    // Counts the rounds in a row that found the same number of scans: 25 rounds of 20 ms make the
    // half second.
    int steady = 0;
    // Half a second without a new scan: full (a busy machine may pause the
    // trigger now and then, but not for that long).
    for (int i = 0; i < 1500 && steady < 25; ++i) {
        // At most 1500 rounds of 20 ms, 30 seconds of pauses, after which the question is answered
        // with whatever count there is.
        pause(20);
        const std::string now = value(adc("buffer/data_available"));
        // A count of 0 is never steady, so a trigger slow to start is not taken for a full buffer:
        // 0, 0, 7, 16, 16 gives 0, 0, 0, 0, 1. A buffer that keeps nothing therefore takes all the
        // rounds, while an unreadable file, an empty text each time, ends the wait after 25.
        steady = now == last && now != "0" ? steady + 1 : 0;
        last = now;
    }
    // Stopped before the count is read for the answer; the pause below leaves time for a scan
    // already under way to arrive.
    given("trigger rate", triggerRate(), "0");
    pause(100);
    say(question + " data_available", read(adc("buffer/data_available")));
}

// --- unbinding --------------------------------------------------------

// What unbinding one IIO device's driver takes: on the simulated board its
// name in a control command, on the kernel the platform device above it and
// that device's driver.
struct Binding
{
    std::string name;
    // Full paths with links resolved. Both stay empty when a control file is given, and driver is
    // also empty when no driver is bound.
    std::string device, driver;
};

Binding bindingOf(const std::string &iioDir)
{
    Binding binding{value(iioDir + "/name"), std::string(), std::string()};
    char resolved[PATH_MAX];
    // The system follows a link before it applies "..", so for a linked iioDir this gives the
    // parent in the real device tree and not the directory the link lies in.
    if (options.control.empty() && ::realpath((iioDir + "/..").c_str(), resolved)) {
        binding.device = resolved;
        // The "driver" link is there only while a driver is bound, so a binding must be taken
        // before the first unbind. `resolved` can be used again because the device's path has been
        // copied.
        if (::realpath((binding.device + "/driver").c_str(), resolved))
            binding.driver = resolved;
    }
    return binding;
}

// Has to hold before unbind() or bind() is called: without a control file and with an empty
// driver, they would write to "/unbind" and "/bind" at the root.
bool bindable(const Binding &binding)
{
    return !options.control.empty() || !binding.driver.empty();
}

// The default argument of unbind() and bind(). probe() fills it while the ADC's driver is still
// bound.
Binding adcBinding;

std::string unbind(const Binding &binding = adcBinding)
{
    if (!options.control.empty())
        return write(options.control, "unplug " + binding.name + "\n");
    // A driver's unbind file takes the device's name on its bus, which is the last part of its
    // path: .../platform/foo gives "foo".
    return write(binding.driver + "/unbind", binding.device.substr(binding.device.rfind('/') + 1));
}

std::string bind(const Binding &binding = adcBinding)
{
    if (!options.control.empty())
        return write(options.control, "plug " + binding.name + "\n");
    // Works from the paths taken earlier, since the device no longer has a driver link at this
    // point; the driver's own directory outlives the unbinding.
    return write(binding.driver + "/bind", binding.device.substr(binding.device.rfind('/') + 1));
}

// "ok" alone: the byte counts of the two ways differ and say nothing.
std::string outcome(const std::string &answer)
{
    // The space matters: "ok 12" becomes "ok", while "open ENOENT" is passed on whole.
    return answer.compare(0, 3, "ok ") == 0 ? "ok" : answer;
}

// --- the questions ------------------------------------------------------

// The ADC's directory once it is back with all its files and its character
// device, found by its name; empty when it does not come within 5 s.
std::string adcBack(const std::string &name)
{
    for (int i = 0; i < 250; ++i) {
        // Looked up afresh each round, because the device may come back under another number.
        const std::string dir = findByName("iio:device", name);
        // The directory, the files in it and the node in the device directory need not appear at
        // the same moment, so all three must be there before the caller opens anything.
        if (!dir.empty() && exists(dir + "/buffer/enable")
            && exists(options.dev + "/" + dir.substr(dir.rfind('/') + 1)))
            return dir;
        pause(20);
    }
    return std::string();
}

std::string where(const std::string &dir)
{
    // Says only whether the index is the one the run began with. The number itself is left out, as
    // it may differ between two boards that otherwise behave alike.
    return dir.empty() ? "nowhere" : dir == adcDir ? "at iio:device0" : "at another index";
}

void unbindAndBindAgain()
{
    // Disabled before the settings are made, as a board may refuse them while the buffer runs, and
    // enabled last, so that the driver is unbound from a buffer in use. The trigger's rate of 0
    // keeps scans out of the answers.
    given("enable", adc("buffer/enable"), "0");
    given("channel", adc("scan_elements/in_voltage5_en"), "1");
    given("trigger", adc("trigger/current_trigger"), "tim2_trgo");
    given("trigger rate", triggerRate(), "0");
    given("length", adc("buffer/length"), "16");
    given("enable", adc("buffer/enable"), "1");

    // Read now because the name's file goes away with the device, and adcBack() needs the name to
    // find it again.
    const std::string name = value(adc("name"));
    // Open for both directions, so that one kept descriptor can be read and written after the
    // unbinding.
    const int attribute = ::open(adc("buffer/length").c_str(), O_RDWR | O_CLOEXEC);
    // Non-blocking, so that a read after the unbinding returns at once whatever the board does.
    const int buffer = openBuffer(false);
    say("unbind: kept-open buffer/length opens", openAnswer(attribute));
    say("unbind: kept-open character device opens", openAnswer(buffer));
    char text[64];
    // Asked before the unbinding, so that a later failure can be put down to the unbinding. pread
    // at offset 0 starts over each time without a seek.
    say("unbind: kept-open buffer/length reads before",
        ::pread(attribute, text, sizeof text, 0) < 0 ? errorName(errno) : "ok");

    say("unbind: unbinding the ADC's driver", outcome(unbind()));
    // Gives the board time to take its files away before their paths are looked at.
    pause(200);
    say("unbind: the ADC's directory", exists(adcDir) ? "present" : "gone");
    say("unbind: the character device's path", exists(chardev()) ? "present" : "gone");
    const ssize_t n = ::pread(attribute, text, sizeof text, 0);
    say("unbind: kept-open buffer/length read", n < 0 ? errorName(errno) : std::to_string(n) + " bytes");
    const ssize_t w = ::pwrite(attribute, "32", 2, 0);
    say("unbind: kept-open buffer/length write \"32\"", w < 0 ? errorName(errno) : "ok " + std::to_string(w));
    say("unbind: kept-open character device poll", pollEvents(buffer, 200));
    say("unbind: kept-open character device read of 2 bytes", readBuffer(buffer, 2, false));
    const int again = openBuffer(false);
    say("unbind: character device opened again", openAnswer(again));
    if (again >= 0)
        ::close(again);

    // Bound again while the old device's descriptors are still open: the old
    // device keeps its index until its last user lets go.
    say("bind: binding the ADC's driver again, the old descriptors open", outcome(bind()));
    // Empty when the ADC has not come back in time; the questions that need its new device then
    // answer "no device", so the line is printed either way.
    std::string back = adcBack(name);
    say("bind: the ADC comes back", where(back));
    // A trigger of the ADC's own driver comes back with it, maybe elsewhere.
    triggerDir = findByName("trigger", "tim2_trgo");
    say("bind: a trigger named tim2_trgo", triggerDir.empty() ? "none" : "present");
    say("bind: the old kept-open buffer/length read",
        ::pread(attribute, text, sizeof text, 0) < 0 ? errorName(errno) : "ok");
    say("bind: the old kept-open character device read", readBuffer(buffer, 2, false));
    if (!back.empty()) {
        // Built from the directory found and not from chardev(), which names index 0: with the old
        // device still held, the new one may have another number.
        const std::string path = options.dev + "/" + back.substr(back.rfind('/') + 1);
        const int fresh = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        say("bind: the new character device opens while the old is open", openAnswer(fresh));
        if (fresh >= 0)
            ::close(fresh);
    } else {
        say("bind: the new character device opens while the old is open", "no device");
    }
    // The old descriptors are let go only here, after the last question about them and before the
    // second round, which needs nothing held.
    if (attribute >= 0)
        ::close(attribute);
    if (buffer >= 0)
        ::close(buffer);

    // Once more with nothing kept open: back at the same index.
    say("bind: unbinding once more, nothing kept open", outcome(unbind()));
    pause(200);
    say("bind: binding once more", outcome(bind()));
    back = adcBack(name);
    say("bind: the ADC comes back, nothing kept open", where(back));
    triggerDir = findByName("trigger", "tim2_trgo");
    say("bind: a trigger named tim2_trgo, once more", triggerDir.empty() ? "none" : "present");
    // A last wait before defaults(), which reads the settings of the ADC as it has just come back.
    pause(200);
}

// The names in a directory, sorted, comma-separated.
std::string listing(const std::string &path)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(path.c_str());
    if (!dir)
        return "open " + errorName(errno);
    while (const dirent *entry = ::readdir(dir)) {
        // Leaves out "." and "..", along with other names that start with a dot. An empty
        // directory gives an empty answer, whereas one that cannot be opened gives its error.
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
void adcDriver()
{
    // Asked before any setting is written, so these lines describe the driver as it was found.
    say("adc: name", read(adc("name")));
    say("adc: scan_elements", listing(adc("scan_elements")));
    say("adc: buffer", listing(adc("buffer")));
    say("adc: trigger", listing(adc("trigger")));
    for (const char *name :
         {"scan_elements/in_voltage5_type", "scan_elements/in_voltage5_index", "in_voltage_scale", "buffer/direction"})
        say(std::string("adc: ") + name, read(adc(name)));
}

void defaults()
{
    // Counts on unbindAndBindAgain() having run just before: the ADC was bound anew and nothing
    // has been set since. Run after one of the other groups, it would print their leftovers.
    for (const char *name : {"buffer/length", "buffer/watermark", "buffer/enable", "buffer/data_available",
                             "scan_elements/in_voltage5_en", "trigger/current_trigger"})
        say(std::string("defaults: ") + name, read(adc(name)));
    onBuffer("defaults: a never-configured buffer, read of 2 bytes, non-blocking", false, 2);
    onBuffer("defaults: a never-configured buffer, read of 2 bytes, blocking", true, 2);
    set("defaults: enable with no channel and no trigger", adc("buffer/enable"), "1");
    // Channel and trigger are tried apart: first neither, then the channel alone, then the trigger
    // alone. The channel has to be switched off again before the last case.
    given("channel", adc("scan_elements/in_voltage5_en"), "1");
    set("defaults: enable with a channel and no trigger", adc("buffer/enable"), "1");
    given("channel", adc("scan_elements/in_voltage5_en"), "0");
    given("trigger", adc("trigger/current_trigger"), "tim2_trgo");
    set("defaults: enable with a trigger and no channel", adc("buffer/enable"), "1");
    set("defaults: enable of a disabled buffer", adc("buffer/enable"), "0");
}

void disabledWrites()
{
    // The length is given because a string made from "\0" alone would stop at the NUL and be
    // empty.
    const std::string nul("\0", 1);
    given("enable", adc("buffer/enable"), "0");
    // Plain numbers first, then the edges: 4294967295 is the largest 32-bit value, 4294967296 is
    // one more, and twenty nines do not fit 64 bits. The rest try line ends, blanks, signs and
    // other notations: "020" is 20 read as decimal but 16 read as octal.
    for (const std::string &bytes : {std::string("0"),
                                     std::string("1"),
                                     std::string("3"),
                                     std::string("100"),
                                     std::string("256"),
                                     std::string("4294967295"),
                                     std::string("4294967296"),
                                     std::string("99999999999999999999"),
                                     std::string("-1"),
                                     std::string("16\n"),
                                     "16" + nul,
                                     "16" + nul + "x",
                                     std::string("16\n\n"),
                                     std::string("16 "),
                                     std::string(" 16"),
                                     std::string("+16"),
                                     std::string("0x10"),
                                     std::string("020"),
                                     std::string("16.0"),
                                     std::string("1e3"),
                                     std::string("abc"),
                                     std::string(""),
                                     std::string("\n")}) {
        // 64 is not among the values tried, so a read-back of 64 shows that the length was left
        // alone, and one value's result does not carry over to the next.
        given("length", adc("buffer/length"), "64");
        set("disabled: buffer/length", adc("buffer/length"), bytes);
    }

    given("length", adc("buffer/length"), "16");
    // With a length of 16, the values 16 and 17 lie on either side of the limit.
    for (const std::string &bytes :
         {std::string("0"), std::string("1"), std::string("16"), std::string("17"), std::string("8\n"), "8" + nul,
          std::string("8 "), std::string("-1"), std::string("4294967296"), std::string("abc"), std::string("")}) {
        // Back to 4, which is not in the list, so an unchanged watermark can be told from one that
        // was taken.
        given("watermark", adc("buffer/watermark"), "4");
        set("disabled: buffer/watermark (length 16)", adc("buffer/watermark"), bytes);
    }
    // A watermark above the length that a kfifo would round to.
    given("length", adc("buffer/length"), "3");
    // Shows whether the length is kept as written or rounded. A kfifo's size is a power of two, so
    // 3 becomes 4 there, and a watermark of 4 is above the length written but not above the size
    // made.
    say("disabled: buffer/length \"3\" reads", read(adc("buffer/length")));
    set("disabled: buffer/watermark (length 3)", adc("buffer/watermark"), "3");
    set("disabled: buffer/watermark (length 3)", adc("buffer/watermark"), "4");
    // A shorter length takes the watermark down with it.
    given("length", adc("buffer/length"), "16");
    // Each length below is smaller than the watermark before it: 4 after 8, then 3 after 4, and
    // lastly 0 after 8. The length goes back to 16 before 8 is written again, so that 8 fits.
    given("watermark", adc("buffer/watermark"), "8");
    given("length", adc("buffer/length"), "4");
    say("disabled: length 4 after watermark 8: watermark reads", read(adc("buffer/watermark")));
    given("length", adc("buffer/length"), "3");
    say("disabled: length 3 after watermark 4: watermark reads", read(adc("buffer/watermark")));
    given("length", adc("buffer/length"), "16");
    given("watermark", adc("buffer/watermark"), "8");
    given("length", adc("buffer/length"), "0");
    say("disabled: length 0 after watermark 8: watermark reads", read(adc("buffer/watermark")));

    for (const std::string &bytes :
         {std::string("1"), std::string("0"), std::string("2"), std::string("y"), std::string("n"), std::string("on"),
          std::string("off"), std::string("1\n"), "1" + nul, std::string("01"), std::string("abc"), std::string("")}) {
        // Starts from 0, so a value taken as true reads back as 1. For "0", "n" and "off" the
        // read-back is 0 in either case, and the write's own answer is what tells.
        given("channel", adc("scan_elements/in_voltage5_en"), "0");
        set("disabled: scan_elements/in_voltage5_en", adc("scan_elements/in_voltage5_en"), bytes);
    }

    for (const std::string &bytes :
         {std::string("tim2_trgo"), std::string("tim2_trgo\n"), "tim2_trgo" + nul, std::string("tim2_trgo "),
          std::string("TIM2_TRGO"), std::string("tim2"), std::string("nosuch"), std::string("\n"), std::string("")}) {
        // Set again before each value, so that the read-back shows whether this value replaced the
        // trigger, removed it or changed nothing.
        given("trigger", adc("trigger/current_trigger"), "tim2_trgo");
        set("disabled: trigger/current_trigger", adc("trigger/current_trigger"), bytes);
    }

    // "1" is not in this list: what enabling takes is asked in enableValues(), with a channel and
    // a trigger set.
    for (const std::string &bytes :
         {std::string("0"), std::string("n"), std::string("2"), std::string("abc"), std::string("")})
        set("disabled: buffer/enable", adc("buffer/enable"), bytes);
}

void enableValues()
{
    const std::string nul("\0", 1);
    given("channel", adc("scan_elements/in_voltage5_en"), "1");
    given("trigger", adc("trigger/current_trigger"), "tim2_trgo");
    // The buffer is enabled many times below; a stopped trigger keeps scans from coming in
    // meanwhile.
    given("trigger rate", triggerRate(), "0");
    given("length", adc("buffer/length"), "16");
    given("watermark", adc("buffer/watermark"), "4");
    for (const std::string &bytes : {std::string("1"), std::string("y"), std::string("Y"), std::string("on"),
                                     std::string("t"), std::string("1\n"), "1" + nul, std::string("10")}) {
        // Disabled before each value, so that a read-back of 1 comes from this value and not from
        // the one before.
        given("enable", adc("buffer/enable"), "0");
        set("enable", adc("buffer/enable"), bytes);
    }
    given("enable", adc("buffer/enable"), "0");
    // The length is written first and enabling is the question: room for that many scans of two
    // bytes would be about 8 GB, so a board that took the length may still fail here.
    given("length", adc("buffer/length"), "4294967295");
    set("enable with length 4294967295", adc("buffer/enable"), "1");
    given("enable", adc("buffer/enable"), "0");
    // Brought back to a small length, so that the groups that follow do not enable with the huge
    // one.
    given("length", adc("buffer/length"), "16");
}

void enabledWrites()
{
    given("enable", adc("buffer/enable"), "0");
    given("channel", adc("scan_elements/in_voltage5_en"), "1");
    given("trigger", adc("trigger/current_trigger"), "tim2_trgo");
    given("trigger rate", triggerRate(), "0");
    given("length", adc("buffer/length"), "16");
    given("watermark", adc("buffer/watermark"), "4");
    // Last, because the channel, the trigger and the sizes have to be in place when the buffer
    // starts.
    given("enable", adc("buffer/enable"), "1");
    // Nothing is set back between these values, unlike in disabledWrites(): each read-back shows
    // the state left by all the writes so far.
    for (const std::string &bytes :
         {std::string("16"), std::string("32"), std::string("0"), std::string("abc"), std::string("16\n")})
        set("enabled: buffer/length", adc("buffer/length"), bytes);
    for (const std::string &bytes :
         {std::string("4"), std::string("8"), std::string("0"), std::string("17"), std::string("abc")})
        set("enabled: buffer/watermark", adc("buffer/watermark"), bytes);
    for (const std::string &bytes : {std::string("1"), std::string("0"), std::string("abc")})
        set("enabled: scan_elements/in_voltage5_en", adc("scan_elements/in_voltage5_en"), bytes);
    for (const std::string &bytes : {std::string("tim2_trgo"), std::string(""), std::string("nosuch")})
        set("enabled: trigger/current_trigger", adc("trigger/current_trigger"), bytes);
    set("enabled: buffer/enable", adc("buffer/enable"), "1");
    set("enabled: trigger sampling_frequency", triggerRate(), "0");
    // The rate is 0 at this point, and the poll and the read below are asked on the same resting
    // buffer.
    say("enabled: buffer/data_available with the trigger stopped", read(adc("buffer/data_available")));
    say("enabled: in_voltage5_raw", shape(read(adc("in_voltage5_raw"))));
    pollBuffer("enabled: poll of an empty buffer (watermark 4)");
    onBuffer("enabled: an empty buffer, read of 2 bytes, non-blocking", false, 2);
    // No blocking read that only a signal ends: on the kernel the alarm ends
    // it with EINTR, but a FUSE board answers a read when it has the bytes,
    // and whether libfuse tells it of the interrupt differs by version
    // (Debian 13's does not), so the read would wait for ever there.
    given("enable", adc("buffer/enable"), "0");
    // The same question as above with the buffer off, so that the two lines show whether a single
    // reading depends on the buffer.
    say("disabled: in_voltage5_raw", shape(read(adc("in_voltage5_raw"))));
}

void openedTwice()
{
    // Stays open through the second and third attempts, so that they show what a board does with a
    // device already in use. It is closed before the last attempt, which shows whether closing it
    // frees the device.
    const int first = openBuffer(false);
    say("open: the character device", openAnswer(first));
    const int second = openBuffer(false);
    say("open: the character device a second time", openAnswer(second));
    if (second >= 0)
        ::close(second);
    const int blocking = openBuffer(true);
    say("open: a third time, blocking", openAnswer(blocking));
    if (blocking >= 0)
        ::close(blocking);
    if (first >= 0)
        ::close(first);
    const int after = openBuffer(false);
    say("open: again after the first is closed", openAnswer(after));
    if (after >= 0)
        ::close(after);
}

void dataPath()
{
    given("enable", adc("buffer/enable"), "0");
    given("channel", adc("scan_elements/in_voltage5_en"), "1");
    given("trigger", adc("trigger/current_trigger"), "tim2_trgo");
    given("trigger rate", triggerRate(), "0");
    given("length", adc("buffer/length"), "16");
    given("watermark", adc("buffer/watermark"), "8");
    given("enable", adc("buffer/enable"), "1");
    // The questions below are in scans of two bytes, and their wording assumes 16 queued here. The
    // counts read back show whether a board really gets there.
    fill("scans: length 16, filled");

    int fd = openBuffer(false);
    say("scans: poll, 16 queued, watermark 8", pollEvents(fd, 200));
    // Less than one scan. The next read, 3 bytes, has room for one scan and half of another, and
    // shows whether scans are ever split.
    say("scans: read of 1 byte", readBuffer(fd, 1, false));
    say("scans: read of 3 bytes", readBuffer(fd, 3, false));
    // Room for 10 scans. With the one from the 3-byte read, 11 of 16 are gone and 5 are left,
    // fewer than the watermark of 8, which is what the next poll is about.
    say("scans: read of 20 bytes", readBuffer(fd, 20, false));
    say("scans: after reading 11", read(adc("buffer/data_available")));
    say("scans: poll, 5 queued, watermark 8", pollEvents(fd, 200));
    // Takes one more scan if the read is answered below the watermark, and leaves 4.
    say("scans: read of 2 bytes, non-blocking", readBuffer(fd, 2, false));
    ::close(fd);
    fd = openBuffer(true);
    // Asks whether a blocking read waits for the watermark or is content with the bytes it asked
    // for: 4 bytes are 2 of the 4 scans left. That makes 14 read and 2 queued for the questions
    // after the disable.
    say("scans: read of 4 bytes, blocking, 4 queued, watermark 8", readBuffer(fd, 4, true));
    ::close(fd);
    say("scans: after reading 14", read(adc("buffer/data_available")));

    set("scans: disable with 2 queued", adc("buffer/enable"), "0");
    say("scans: disabled, data_available", read(adc("buffer/data_available")));
    fd = openBuffer(false);
    say("scans: disabled, poll, 2 queued", pollEvents(fd, 200));
    ::close(fd);
    fd = openBuffer(true);
    // Room for 50 scans with 2 queued: shows whether a read from a stopped buffer gives what is
    // left or waits for more, in which case the alarm ends it.
    say("scans: disabled, read of 100 bytes, blocking, 2 queued", readBuffer(fd, 100, true));
    say("scans: disabled, data_available after the read", read(adc("buffer/data_available")));
    ::close(fd);
    fd = openBuffer(false);
    // Asked after the read above, so that the buffer has been emptied first and the answers can be
    // held against those with 2 queued.
    say("scans: disabled, poll, empty", pollEvents(fd, 200));
    say("scans: disabled, read of 2 bytes, non-blocking, empty", readBuffer(fd, 2, false));
    ::close(fd);

    // Leftovers across a disable and an enable.
    given("enable", adc("buffer/enable"), "1");
    fill("scans: filled again");
    given("enable", adc("buffer/enable"), "0");
    // The count is read after the disable and again after the next enable, so that the output
    // shows at which of the two steps leftovers are dropped, if they are.
    say("scans: disabled with a full buffer, data_available", read(adc("buffer/data_available")));
    given("enable", adc("buffer/enable"), "1");
    say("scans: enabled again, data_available", read(adc("buffer/data_available")));
    given("enable", adc("buffer/enable"), "0");
    // 40 bytes hold 20 scans, more than the length of 16, so one read takes whatever survived.
    onBuffer("scans: disabled again, read of 40 bytes, non-blocking", false, 40);
    // The same after the length changed (the buffer is made anew).
    given("enable", adc("buffer/enable"), "1");
    fill("scans: filled once more");
    given("enable", adc("buffer/enable"), "0");
    // Written while the buffer is disabled but still holds scans. The count is read before and
    // after enabling, to show which step empties it.
    given("length", adc("buffer/length"), "32");
    say("scans: length 32 written after a fill, data_available", read(adc("buffer/data_available")));
    given("enable", adc("buffer/enable"), "1");
    say("scans: enabled at length 32, data_available", read(adc("buffer/data_available")));

    // What the buffer holds at lengths a kfifo rounds.
    for (const char *length : {"3", "100", "1", "0"}) {
        // Disabled first so that the new length can be set; enabling then makes a buffer of that
        // length.
        given("enable", adc("buffer/enable"), "0");
        given("length", adc("buffer/length"), length);
        // 1 is the largest watermark that is not above any of the lengths 3, 100 and 1.
        given("watermark", adc("buffer/watermark"), "1");
        given("enable", adc("buffer/enable"), "1");
        say(std::string("scans: length ") + length + " enabled, reads", read(adc("buffer/length")));
        fill(std::string("scans: length ") + length + ", filled");
        given("enable", adc("buffer/enable"), "0");
        // Room for 256 scans, more than the 128 that a length of 100 rounds up to, so a single
        // read can empty the buffer and its byte count confirms the number of scans kept.
        onBuffer(std::string("scans: length ") + length + ", filled, read of 512 bytes", false, 512);
    }
    given("enable", adc("buffer/enable"), "0");
    given("length", adc("buffer/length"), "16");
}

void triggerControl()
{
    say("trigger: name", read(triggerDir + "/name"));
    const std::string nul("\0", 1);
    for (const std::string &bytes :
         {std::string("0"), std::string("1"), std::string("1000"), std::string("1000\n"), "1000" + nul,
          std::string("12.5"), std::string("1e3"), std::string("-1"), std::string("abc"), std::string(""),
          std::string(" 1000"), std::string("4294967296")}) {
        // 100 is not among the values tried, so a read-back of 100 shows that the rate did not
        // change.
        given("trigger rate", triggerRate(), "100");
        set("trigger: sampling_frequency", triggerRate(), bytes);
    }
    // Leaves the trigger stopped for the questions that follow.
    given("trigger rate", triggerRate(), "0");
}

void sensor(const std::string &what, const std::string &dir, const std::string &type)
{
    // One line in place of a row of open errors when the board has no such sensor.
    if (dir.empty()) {
        say(what, "not found");
        return;
    }
    const std::string nul("\0", 1);
    say(what + ": name", read(dir + "/name"));
    say(what + ": sampling_frequency_available", read(dir + "/sampling_frequency_available"));
    for (const char *axis : {"x", "y", "z"})
        say(what + ": in_" + type + "_" + axis + "_scale", read(dir + "/in_" + type + "_" + axis + "_scale"));
    for (const std::string &bytes :
         {std::string("104"), std::string("12.5"), std::string("13"), std::string("20"), std::string("416"),
          std::string("417"), std::string("1000"), std::string("0"), std::string("-1"), std::string("abc"),
          std::string("104\n"), "104" + nul, std::string("")}) {
        // 26 is not in the list. The write's answer and the read-back belong together: they tell a
        // refused rate from one the driver rounded to another.
        given(what + " rate", dir + "/sampling_frequency", "26");
        set(what + ": sampling_frequency", dir + "/sampling_frequency", bytes);
    }
    given(what + " rate", dir + "/sampling_frequency", "416");
    for (const char *axis : {"x", "y", "z"}) {
        const std::string text = read(dir + "/in_" + type + "_" + axis + "_raw");
        // A signed integer and a newline; its value is the sensor's.
        const bool integer = text.size() > 4 && text.compare(text.size() - 3, 3, "\\n\"") == 0
                             && text.find_first_not_of("-0123456789", 1) == text.size() - 3;
        // Anything else is printed as it is, so that an error or an odd format shows in a
        // comparison.
        say(what + ": in_" + type + "_" + axis + "_raw", integer ? "an integer and a newline" : text);
    }
}

std::string mode(const std::string &path)
{
    struct stat status;
    // stat follows links, unlike the lstat in exists(), because the file behind the path is what
    // is asked about.
    if (::stat(path.c_str(), &status) != 0)
        return errorName(errno);
    char text[64];
    // The size is the one the file system reports, which for an attribute need not be the length
    // of its text. The cast makes it fit %lld whatever the width of off_t.
    std::snprintf(text, sizeof text, "%s %04o size %lld", S_ISREG(status.st_mode) ? "regular" : "not regular",
                  unsigned(status.st_mode & 07777), static_cast<long long>(status.st_size));
    return text;
}

std::string readAt(int fd, size_t size, off_t offset)
{
    std::vector<char> bytes(size);
    // A negative offset means "go on from where the descriptor stands", and moves it. pread reads
    // at the given offset and leaves the position alone.
    const ssize_t n = offset < 0 ? ::read(fd, bytes.data(), size) : ::pread(fd, bytes.data(), size, offset);
    return n < 0 ? errorName(errno) : quoted(std::string(bytes.data(), size_t(n)));
}

// How an attribute file behaves as a file: its mode and size, reads in
// pieces and at offsets, a write at a later offset.
void attributeFiles()
{
    // The part up to and including the slash after the sysfs directory is cut off, so that runs
    // with different --sysfs values print the same question: .../devices/iio:device0/name becomes
    // iio:device0/name.
    for (const std::string &path :
         {adc("buffer/length"), adc("buffer/data_available"), adc("name"), adc("scan_elements/in_voltage5_en"),
          triggerRate(), accelDir + "/in_accel_x_raw", accelDir + "/sampling_frequency"})
        say("files: " + path.substr(options.sysfs.size() + 1) + " stat", mode(path));
    // Reads on one descriptor continue each other: of "lsm6ds3_accel\n" the first takes "lsm6",
    // the second "ds3_accel\n" and the third finds the end, an empty text.
    const std::string name = accelDir + "/name";
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    say("files: name read of 4 bytes", readAt(fd, 4, -1));
    say("files: name read on", readAt(fd, 100, -1));
    say("files: name read at its end", readAt(fd, 100, -1));
    ::lseek(fd, 0, SEEK_SET);
    say("files: name read after a seek to 0", readAt(fd, 100, -1));
    ::close(fd);
    // A fresh descriptor, so that the first read of all is one at an offset: of "lsm6ds3_accel\n",
    // offset 5 leaves "s3_accel\n". Offset 100 lies past the end.
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    say("files: name read at offset 5 first", readAt(fd, 100, 5));
    say("files: name read at offset 100", readAt(fd, 100, 100));
    ::close(fd);

    given("enable", adc("buffer/enable"), "0");
    given("length", adc("buffer/length"), "16");
    fd = ::open(adc("buffer/length").c_str(), O_RDWR | O_CLOEXEC);
    say("files: buffer/length read", readAt(fd, 100, -1));
    // Comes after a read on the same descriptor, so it goes out at the position that read left, 3
    // after "16\n". The answer shows whether the attribute minds the offset.
    const ssize_t n = ::write(fd, "32", 2);
    say("files: buffer/length write \"32\" after the read", n < 0 ? errorName(errno) : "ok " + std::to_string(n));
    ::lseek(fd, 0, SEEK_SET);
    // The seek before this is needed to see the text again: the position is otherwise past what
    // was read and written.
    say("files: buffer/length read after a seek to 0", readAt(fd, 100, -1));
    ::close(fd);
    given("length", adc("buffer/length"), "16");
}

// The accelerometer's driver unbound while its raw file is kept open, as the
// app keeps it, and bound again.
void accelerometerUnbound()
{
    const std::string rawName = "/in_accel_x_raw";
    // Taken while the driver is bound, as the paths to it cannot be found afterwards.
    const Binding binding = bindingOf(accelDir);
    if (accelDir.empty() || !bindable(binding)) {
        say("accelerometer unbind", accelDir.empty() ? "no accelerometer" : "no driver to unbind");
        return;
    }
    // Kept for the comparison below, since accelDir may be changed at the end.
    const std::string before = accelDir;
    char text[64];
    const int raw = ::open((accelDir + rawName).c_str(), O_RDONLY | O_CLOEXEC);
    say("accelerometer unbind: kept-open raw file reads before",
        ::pread(raw, text, sizeof text, 0) < 0 ? errorName(errno) : "ok");
    say("accelerometer unbind: unbinding its driver", outcome(unbind(binding)));
    pause(200);
    say("accelerometer unbind: its directory", exists(before) ? "present" : "gone");
    // The contents are thrown away and only success or the error is printed, because the value is
    // a sample.
    say("accelerometer unbind: kept-open raw file read",
        ::pread(raw, text, sizeof text, 0) < 0 ? errorName(errno) : "ok");
    say("accelerometer bind: binding its driver again, the raw file kept open", outcome(bind(binding)));
    std::string back;
    // The same wait of up to 250 rounds of 20 ms as in adcBack(), but for the raw file, as this
    // device is asked for no buffer.
    for (int i = 0; i < 250 && back.empty(); ++i) {
        const std::string dir = findByName("iio:device", "lsm6ds3_accel");
        if (!dir.empty() && exists(dir + rawName))
            back = dir;
        else
            pause(20);
    }
    say("accelerometer bind: it comes back", back.empty()     ? "nowhere"
                                             : back == before ? "at the same index"
                                                              : "at another index");
    // The descriptor was opened on the device as it was before the unbinding; this shows whether
    // it comes back to life or has to be opened anew.
    say("accelerometer bind: the old kept-open raw file read",
        ::pread(raw, text, sizeof text, 0) < 0 ? errorName(errno) : "ok");
    ::close(raw);
    if (!back.empty()) {
        // sensor() is called after this with accelDir, so it has to name the directory in use now.
        // If the device stays away, the old path is kept.
        accelDir = back;
        say("accelerometer bind: sampling_frequency", read(accelDir + "/sampling_frequency"));
    }
}

int probe()
{
    struct sigaction action = {};
    // The handler does nothing but has to be there: by default SIGALRM ends the process, and an
    // ignored signal would not interrupt the read.
    action.sa_handler = onAlarm; // no SA_RESTART: an alarm ends a blocking read
    ::sigaction(SIGALRM, &action, nullptr);
    // A caller may hand down SIGALRM blocked (some session managers and
    // container tools do): a blocked alarm would leave a blocking read waiting.
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);

    adcDir = options.sysfs + "/iio:device0";
    triggerDir = findByName("trigger", "tim2_trgo");
    accelDir = findByName("iio:device", "lsm6ds3_accel");
    gyroDir = findByName("iio:device", "lsm6ds3_gyro");
    // Checked before the first write, so a wrong directory ends the run with status 2 and nothing
    // changed.
    if (!exists(adcDir) || triggerDir.empty()) {
        std::fprintf(stderr, "iioprobe: no ADC at %s or no trigger named tim2_trgo\n", adcDir.c_str());
        return 2;
    }
    // Every later unbind and bind of the ADC uses these paths, so they are taken while its driver
    // is bound.
    adcBinding = bindingOf(adcDir);
    if (!bindable(adcBinding)) {
        std::fprintf(stderr, "iioprobe: no platform driver above %s to unbind\n", adcDir.c_str());
        return 2;
    }

    adcDriver();
    // The order matters from here on: defaults() needs the ADC just bound, and the groups after it
    // start from settings of their own.
    unbindAndBindAgain();
    defaults();
    disabledWrites();
    enableValues();
    enabledWrites();
    openedTwice();
    dataPath();
    triggerControl();
    attributeFiles();
    // Before the sensor questions, so that they are put to the accelerometer under the directory
    // it came back with.
    accelerometerUnbound();
    sensor("accelerometer", accelDir, "accel");
    sensor("gyroscope", gyroDir, "anglvel");
    // Errors among the answers do not change the status: they are results, to be judged by a
    // comparison.
    return 0;
}

// --- comparing two runs -------------------------------------------------

std::vector<std::pair<std::string, std::string>> answers(const std::string &path, bool *ok)
{
    // A list of pairs and not a map, because some questions are asked more than once and compare()
    // goes by position.
    std::vector<std::pair<std::string, std::string>> lines;
    std::ifstream file(path);
    *ok = bool(file);
    std::string line;
    while (std::getline(file, line)) {
        // "#" starts a comment (a recorded file's header); the question ends
        // at the last ": ", as answers hold none.
        if (!line.empty() && line[0] == '#')
            continue;
        // For "unbind: the ADC's directory: gone" the question is "unbind: the ADC's directory"
        // and the answer "gone". A line without ": " is left out.
        const size_t at = line.rfind(": ");
        if (at != std::string::npos)
            lines.emplace_back(line.substr(0, at), line.substr(at + 2));
    }
    return lines;
}

// The known differences: one question a line, exactly as the probe prints
// it, or a prefix ending in "*"; "#" starts a comment.
std::vector<std::string> knownList(const std::string &path, bool *ok)
{
    std::vector<std::string> known;
    std::ifstream file(path);
    *ok = bool(file);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Kept as it stands, blanks at the end included, because isKnown() compares whole strings.
        known.push_back(line);
    }
    return known;
}

bool isKnown(const std::vector<std::string> &known, const std::string &question)
{
    for (const std::string &entry : known) {
        if (entry == question)
            return true;
        // "scans:*" covers each question that starts with "scans:", and "*" alone covers them all.
        // A star elsewhere in the entry is an ordinary character. A question shorter than the
        // prefix does not match.
        if (!entry.empty() && entry.back() == '*'
            && question.compare(0, entry.size() - 1, entry, 0, entry.size() - 1) == 0)
            return true;
    }
    return false;
}

int compare(const std::string &expectedPath, const std::string &actualPath, const std::string &knownPath)
{
    // ok3 starts as true because the list of known differences is optional: without a path nothing
    // is read that could fail.
    bool ok1 = false, ok2 = false, ok3 = true;
    const auto expected = answers(expectedPath, &ok1);
    const auto actual = answers(actualPath, &ok2);
    const auto known = knownPath.empty() ? std::vector<std::string>() : knownList(knownPath, &ok3);
    if (!ok1 || !ok2 || !ok3) {
        std::fprintf(stderr, "iioprobe: cannot read %s\n",
                     (!ok1   ? expectedPath
                      : !ok2 ? actualPath
                             : knownPath)
                         .c_str());
        return 2;
    }
    int same = 0, knownDiffering = 0, differing = 0;
    // Up to the longer of the two, so that lines one run lacks at its end show as "(none)" and
    // count as differences.
    const size_t count = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < count; ++i) {
        // The lines are paired by position, not looked up by question: one extra line in a run
        // shifts all that follow it.
        const std::string e = i < expected.size() ? expected[i].first + ": " + expected[i].second : "(none)";
        const std::string a = i < actual.size() ? actual[i].first + ": " + actual[i].second : "(none)";
        if (e == a) {
            ++same;
            continue;
        }
        // A known difference excuses another answer to the same question, never a missing line or
        // another question at that place.
        const bool sameQuestion = i < expected.size() && i < actual.size() && expected[i].first == actual[i].first;
        if (sameQuestion && isKnown(known, expected[i].first)) {
            ++knownDiffering;
            std::printf("known  %s\n       %s\n", e.c_str(), a.c_str());
            continue;
        }
        ++differing;
        std::printf("- %s\n+ %s\n", e.c_str(), a.c_str());
    }
    std::printf("iioprobe: %d answers the same, %d known differences, %d other differences\n", same, knownDiffering,
                differing);
    // Known differences leave the status at 0; 1 means that others were found, and 2, above, that
    // a file could not be read.
    return differing ? 1 : 0;
}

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
