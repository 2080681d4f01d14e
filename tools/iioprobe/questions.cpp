// SPDX-License-Identifier: GPL-3.0-or-later
// The questions, in the order they are asked.
#include "probe.h"

#include "boarddrivers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Probe {

namespace {

// The ADC's directory once it is back with all its files and its character
// device, found by its name; empty when it does not come within 5 s.
std::string adcBack(const std::string &name)
{
    // Each round searches by name afresh, because the ADC may come back under another index. The
    // rounds sleep 250 times 20 ms, which makes the 5 s.
    for (int i = 0; i < 250; ++i) {
        const std::string dir = findByName("iio:device", name);
        // Callers open the files and the character device as soon as this returns, so a matching
        // name is not enough. The node is looked up by the directory's last component:
        // ".../iio:device1" needs "iio:device1" under options.dev.
        if (!dir.empty() && exists(dir + "/buffer/enable")
            && exists(options.dev + "/" + dir.substr(dir.rfind('/') + 1)))
            return dir;
        pause(20);
    }
    return std::string();
}

// Plain string comparison is enough here: findByName() builds its paths from options.sysfs just as
// probe() builds adcDir, which stays at iio:device0 for the whole run.
std::string where(const std::string &dir)
{
    return dir.empty() ? "nowhere" : dir == adcDir ? "at iio:device0" : "at another index";
}

// Has to run before defaults(): the second bind leaves a newly bound ADC that no question has
// configured yet. It is also what should bring the ADC back to iio:device0, since adc() and
// chardev() keep pointing there whatever where() answers.
void unbindAndBindAgain()
{
    // The unbinding meets an enabled buffer, but an empty one, because startBuffer() leaves the
    // trigger at rate 0.
    startBuffer(16, 1);

    // Read now, while the directory exists: adcBack() needs the name after the unbinding has taken
    // the file away.
    const std::string name = value(adc("name"));
    const int attribute = ::open(adc("buffer/length").c_str(), O_RDWR | O_CLOEXEC);
    const int buffer = openBuffer(false);
    say("unbind: kept-open buffer/length opens", openAnswer(attribute));
    say("unbind: kept-open character device opens", openAnswer(buffer));
    // Scratch space only. What lands in it is never printed, just whether the read worked or how
    // many bytes it gave. The reads use pread() at offset 0, so an earlier read on the same
    // descriptor does not shift the next one.
    char text[64];
    say("unbind: kept-open buffer/length reads before",
        ::pread(attribute, text, sizeof text, 0) < 0 ? errnoName(errno) : "ok");

    say("unbind: unbinding the ADC's driver", outcome(unbind()));
    pause(200);
    // exists() uses lstat(), so a symbolic link whose target has gone would still count as
    // present. The question is about the entry itself.
    say("unbind: the ADC's directory", exists(adcDir) ? "present" : "gone");
    say("unbind: the character device's path", exists(chardev()) ? "present" : "gone");
    const ssize_t n = ::pread(attribute, text, sizeof text, 0);
    say("unbind: kept-open buffer/length read", n < 0 ? errnoName(errno) : std::to_string(n) + " bytes");
    const ssize_t w = ::pwrite(attribute, "32", 2, 0);
    say("unbind: kept-open buffer/length write \"32\"", w < 0 ? errnoName(errno) : "ok " + std::to_string(w));
    say("unbind: kept-open character device poll", pollEvents(buffer, 200));
    say("unbind: kept-open character device read of 2 bytes", readBuffer(buffer, 2, false));
    // A new open goes through the path, unlike the kept-open descriptors above, which refer to the
    // old device whatever happens to its name.
    const int again = openBuffer(false);
    say("unbind: character device opened again", openAnswer(again));
    if (again >= 0)
        ::close(again);

    // Bound again while the old device's descriptors are still open: the old
    // device keeps its index until its last user lets go.
    say("bind: binding the ADC's driver again, the old descriptors open", outcome(bind()));
    std::string back = adcBack(name);
    say("bind: the ADC comes back", where(back));
    // A trigger of the ADC's own driver comes back with it, maybe elsewhere.
    triggerDir = findByName("trigger", "tim2_trgo");
    say("bind: a trigger named tim2_trgo", triggerDir.empty() ? "none" : "present");
    // The old descriptors stay tied to the device they were opened on. These two reads tell
    // whether binding a new device changes anything for a client that never reopened its files.
    say("bind: the old kept-open buffer/length read",
        ::pread(attribute, text, sizeof text, 0) < 0 ? errnoName(errno) : "ok");
    say("bind: the old kept-open character device read", readBuffer(buffer, 2, false));
    if (!back.empty()) {
        // Built from the directory just found and not from chardev(), which names iio:device0 even
        // when the ADC came back at another index.
        const std::string path = options.dev + "/" + back.substr(back.rfind('/') + 1);
        const int fresh = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        say("bind: the new character device opens while the old is open", openAnswer(fresh));
        if (fresh >= 0)
            ::close(fresh);
    } else {
        // The question is printed even without a device, so that it has a line in either case and
        // two runs can still be compared.
        say("bind: the new character device opens while the old is open", "no device");
    }
    // Both descriptors must be closed before the next unbinding; one left open could hold the old
    // index and spoil the question of the same index below.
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
    // triggerRate() builds its path from this global, so it has to follow the trigger to its new
    // directory before anything sets a rate again.
    triggerDir = findByName("trigger", "tim2_trgo");
    say("bind: a trigger named tim2_trgo, once more", triggerDir.empty() ? "none" : "present");
    pause(200);
}

// The names in a directory, sorted, comma-separated.
void adcDriver()
{
    // This group only reads and lists, so it can go first without changing the state that later
    // questions start from.
    say("adc: name", read(adc("name")));
    say("adc: scan_elements", listing(adc("scan_elements")));
    say("adc: buffer", listing(adc("buffer")));
    say("adc: trigger", listing(adc("trigger")));
    say("adc: buffer0", listing(adc("buffer0")));
    for (const char *name :
         {"scan_elements/in_voltage5_type", "scan_elements/in_voltage5_index", "in_voltage_scale", "buffer/direction"})
        say(std::string("adc: ") + name, read(adc(name)));
}

// The first reads depend on nothing having been written since the ADC was bound. After them,
// enabling is tried with neither channel nor trigger, with the channel alone, and with the trigger
// alone, so that each missing part gets its own answer.
void defaults()
{
    for (const char *name : {"buffer/length", "buffer/watermark", "buffer/enable", "buffer/data_available",
                             "scan_elements/in_voltage5_en", "trigger/current_trigger"})
        say(std::string("defaults: ") + name, read(adc(name)));
    onBuffer("defaults: a never-configured buffer, read of 2 bytes, non-blocking", false, 2);
    // If this read waits, the alarm set in readBuffer() interrupts it after a second and the
    // answer is EINTR.
    onBuffer("defaults: a never-configured buffer, read of 2 bytes, blocking", true, 2);
    set("defaults: enable with no channel and no trigger", adc("buffer/enable"), "1");
    given("channel", adc("scan_elements/in_voltage5_en"), "1");
    set("defaults: enable with a channel and no trigger", adc("buffer/enable"), "1");
    // The channel is taken back so that the next enable has the trigger and nothing else.
    given("channel", adc("scan_elements/in_voltage5_en"), "0");
    given("trigger", adc("trigger/current_trigger"), "tim2_trgo");
    set("defaults: enable with a trigger and no channel", adc("buffer/enable"), "1");
    set("defaults: enable of a disabled buffer", adc("buffer/enable"), "0");
}

// Before each value in the loops over length, watermark, channel and trigger, a known value is put
// back. What is read afterwards then depends on that one write and not on the one before it.
void disabledWrites()
{
    // The explicit length is needed: built from the literal alone, the string would end at the NUL
    // and be empty. write() sends bytes.size() bytes, so the NUL does reach the file.
    const std::string nul("\0", 1);
    given("enable", adc("buffer/enable"), "0");
    // 4294967295 is the largest unsigned 32-bit number, 4294967296 the first beyond it, and the
    // twenty nines exceed 64 bits too. "020" tells the number base: it reads back as 16 if taken
    // as octal and as 20 if decimal.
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
        // 64 is not among the values tried, so reading 64 afterwards means that the write left the
        // length alone.
        given("length", adc("buffer/length"), "64");
        set("disabled: buffer/length", adc("buffer/length"), bytes);
    }

    given("length", adc("buffer/length"), "16");
    // With length 16, the values 16 and 17 are the last that fits and the first that does not. The
    // 4 put back each time is not in the list, so a refused write shows as 4.
    for (const std::string &bytes :
         {std::string("0"), std::string("1"), std::string("16"), std::string("17"), std::string("8\n"), "8" + nul,
          std::string("8 "), std::string("-1"), std::string("4294967296"), std::string("abc"), std::string("")}) {
        given("watermark", adc("buffer/watermark"), "4");
        set("disabled: buffer/watermark (length 16)", adc("buffer/watermark"), bytes);
    }
    // A watermark above the length that a kfifo would round to.
    given("length", adc("buffer/length"), "3");
    // Shows whether the board reports the 3 as written or a rounded length, which is needed to
    // make sense of the watermark answers that follow.
    say("disabled: buffer/length \"3\" reads", read(adc("buffer/length")));
    set("disabled: buffer/watermark (length 3)", adc("buffer/watermark"), "3");
    set("disabled: buffer/watermark (length 3)", adc("buffer/watermark"), "4");
    // A shorter length takes the watermark down with it.
    given("length", adc("buffer/length"), "16");
    // Written while the length is still 16, since 8 would be above the shorter lengths. The same
    // order, length first and then watermark, is used again before the length 0 question.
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
        // Starting from 0, an accepted "on" shows in the read-back. For the values that mean off,
        // the read is 0 either way and only the write's answer tells them apart.
        given("channel", adc("scan_elements/in_voltage5_en"), "0");
        set("disabled: scan_elements/in_voltage5_en", adc("scan_elements/in_voltage5_en"), bytes);
    }

    for (const std::string &bytes :
         {std::string("tim2_trgo"), std::string("tim2_trgo\n"), "tim2_trgo" + nul, std::string("tim2_trgo "),
          std::string("TIM2_TRGO"), std::string("tim2"), std::string("nosuch"), std::string("\n"), std::string("")}) {
        given("trigger", adc("trigger/current_trigger"), "tim2_trgo");
        set("disabled: trigger/current_trigger", adc("trigger/current_trigger"), bytes);
    }

    // The spellings for on are left to enableValues(), which starts from a complete setup; here
    // the channel and the trigger are whatever the loops above left.
    for (const std::string &bytes :
         {std::string("0"), std::string("n"), std::string("2"), std::string("abc"), std::string("")})
        set("disabled: buffer/enable", adc("buffer/enable"), bytes);
}

void enableValues()
{
    const std::string nul("\0", 1);
    // Sets channel, trigger, length and watermark again, because disabledWrites() ends with them
    // at whatever its last values made of them.
    startBuffer(16, 4);
    for (const std::string &bytes : {std::string("1"), std::string("y"), std::string("Y"), std::string("on"),
                                     std::string("t"), std::string("1\n"), "1" + nul, std::string("10")}) {
        // Each spelling starts from a disabled buffer, so reading 1 afterwards is the work of that
        // spelling and not of the one before.
        given("enable", adc("buffer/enable"), "0");
        set("enable", adc("buffer/enable"), bytes);
    }
    given("enable", adc("buffer/enable"), "0");
    // disabledWrites() asks whether this length can be written; here the question is what enabling
    // does with it. The buffer is then disabled and the length put back to 16, so that later
    // questions do not inherit it.
    given("length", adc("buffer/length"), "4294967295");
    set("enable with length 4294967295", adc("buffer/enable"), "1");
    given("enable", adc("buffer/enable"), "0");
    given("length", adc("buffer/length"), "16");
}

// Nothing is put back between these writes, unlike in disabledWrites(): a value that is accepted
// stays for the next one.
void enabledWrites()
{
    startBuffer(16, 4);
    // This list and the three after it begin with the value startBuffer() has just set, so that
    // writing the present value again is asked apart from changing it.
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
    say("enabled: buffer/data_available with the trigger stopped", read(adc("buffer/data_available")));
    // shape() turns a successful read into "a text", since the sample differs from run to run, but
    // lets an errno's name through. The same file is asked again below with the buffer disabled.
    say("enabled: in_voltage5_raw", shape(read(adc("in_voltage5_raw"))));
    pollBuffer("enabled: poll of an empty buffer (watermark 4)");
    onBuffer("enabled: an empty buffer, read of 2 bytes, non-blocking", false, 2);
    // The file's flags at the read count, not those of the open: O_NONBLOCK
    // set by fcntl() after a blocking open.
    if (const int fd = openBuffer(true); fd < 0) {
        say("enabled: an empty buffer, opened blocking, then O_NONBLOCK by fcntl, read of 2 bytes",
            "open " + errnoName(errno));
    } else {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        // `true` sets the alarm although the descriptor is non-blocking by now: should the read
        // wait after all, the signal can still end it where signals interrupt reads.
        say("enabled: an empty buffer, opened blocking, then O_NONBLOCK by fcntl, read of 2 bytes",
            readBuffer(fd, 2, true));
        ::close(fd);
    }
    // No blocking read that only a signal ends: on the kernel the alarm ends
    // it with EINTR, but a FUSE board answers a read when it has the bytes,
    // and whether libfuse tells it of the interrupt differs by version
    // (Debian 13's does not), so the read would wait for ever there.
    given("enable", adc("buffer/enable"), "0");
    say("disabled: in_voltage5_raw", shape(read(adc("in_voltage5_raw"))));
}

// The first descriptor stays open while the second and third are tried, so a device that admits
// one client at a time answers those with an errno.
void openedTwice()
{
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
    // Every earlier descriptor is closed by now, so this tells whether closing gives the device
    // free again.
    const int after = openBuffer(false);
    say("open: again after the first is closed", openAnswer(after));
    if (after >= 0)
        ::close(after);
}

// The counts in the questions assume scans of 2 bytes. Of 16 queued, a 1-byte read can take none,
// 3 bytes take one and 20 bytes take ten: 11 read, 5 left. Then 2 bytes take one and 4 bytes take
// two: 14 read, 2 left. Adding or resizing a read means working out the later labels again.
void dataPath()
{
    startBuffer(16, 8);
    // fill() stops the trigger before it returns, so from here on no scans arrive and the counts
    // change only through the reads.
    fill("scans: length 16, filled");

    int fd = openBuffer(false);
    say("scans: poll, 16 queued, watermark 8", pollEvents(fd, 200));
    say("scans: read of 1 byte", readBuffer(fd, 1, false));
    say("scans: read of 3 bytes", readBuffer(fd, 3, false));
    say("scans: read of 20 bytes", readBuffer(fd, 20, false));
    say("scans: after reading 11", read(adc("buffer/data_available")));
    // Now 5 scans are below the watermark of 8, where the first poll had 16, above it.
    say("scans: poll, 5 queued, watermark 8", pollEvents(fd, 200));
    say("scans: read of 2 bytes, non-blocking", readBuffer(fd, 2, false));
    ::close(fd);
    fd = openBuffer(true);
    // The read wants 2 scans and 4 are queued, yet the watermark is 8. It tells whether a blocking
    // read waits for what it asked for or for the watermark.
    say("scans: read of 4 bytes, blocking, 4 queued, watermark 8", readBuffer(fd, 4, true));
    ::close(fd);
    say("scans: after reading 14", read(adc("buffer/data_available")));

    set("scans: disable with 2 queued", adc("buffer/enable"), "0");
    say("scans: disabled, data_available", read(adc("buffer/data_available")));
    fd = openBuffer(false);
    say("scans: disabled, poll, 2 queued", pollEvents(fd, 200));
    ::close(fd);
    fd = openBuffer(true);
    // Asks for far more than the 2 scans left, 4 bytes, to see whether a disabled buffer gives
    // what it has or keeps the reader waiting.
    say("scans: disabled, read of 100 bytes, blocking, 2 queued", readBuffer(fd, 100, true));
    say("scans: disabled, data_available after the read", read(adc("buffer/data_available")));
    ::close(fd);
    fd = openBuffer(false);
    say("scans: disabled, poll, empty", pollEvents(fd, 200));
    say("scans: disabled, read of 2 bytes, non-blocking, empty", readBuffer(fd, 2, false));
    ::close(fd);

    // Leftovers across a disable and an enable.
    given("enable", adc("buffer/enable"), "1");
    fill("scans: filled again");
    given("enable", adc("buffer/enable"), "0");
    say("scans: disabled with a full buffer, data_available", read(adc("buffer/data_available")));
    // With the trigger stopped, enabling cannot bring new scans, so a count that differs from the
    // one just printed comes from the enabling itself.
    given("enable", adc("buffer/enable"), "1");
    say("scans: enabled again, data_available", read(adc("buffer/data_available")));
    given("enable", adc("buffer/enable"), "0");
    // 40 bytes are room for 20 scans, more than a length of 16, so one read can take all that is
    // left.
    onBuffer("scans: disabled again, read of 40 bytes, non-blocking", false, 40);
    // The same after the length changed (the buffer is made anew).
    given("enable", adc("buffer/enable"), "1");
    fill("scans: filled once more");
    given("enable", adc("buffer/enable"), "0");
    // The buffer is disabled before the length is written, as enabledWrites() asks separately what
    // such a write does while it runs. The count is printed after the write and again after
    // enabling, to show at which step leftovers go.
    given("length", adc("buffer/length"), "32");
    say("scans: length 32 written after a fill, data_available", read(adc("buffer/data_available")));
    given("enable", adc("buffer/enable"), "1");
    say("scans: enabled at length 32, data_available", read(adc("buffer/data_available")));

    // What the buffer holds at lengths a kfifo rounds.
    for (const char *length : {"3", "100", "1", "0"}) {
        // The order matters: disable, then set the length and a watermark of 1, which fits every
        // length here but 0, then enable.
        given("enable", adc("buffer/enable"), "0");
        given("length", adc("buffer/length"), length);
        given("watermark", adc("buffer/watermark"), "1");
        given("enable", adc("buffer/enable"), "1");
        say(std::string("scans: length ") + length + " enabled, reads", read(adc("buffer/length")));
        // fill() stops early only on a steady count other than 0. If nothing is ever queued, as
        // may happen at length 0, it goes through all 1500 rounds of 20 ms, about 30 s.
        fill(std::string("scans: length ") + length + ", filled");
        given("enable", adc("buffer/enable"), "0");
        // A kfifo rounds up to a power of two, so length 100 may keep 128 scans. At 2 bytes each
        // that is 256 bytes, and 512 is enough to empty the buffer at any of these lengths.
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
        // 100 is not among the values tried, so reading 100 afterwards means the write changed
        // nothing.
        given("trigger rate", triggerRate(), "100");
        set("trigger: sampling_frequency", triggerRate(), bytes);
    }
    // One of the rates above may have been accepted, which would leave the trigger running during
    // the later questions.
    given("trigger rate", triggerRate(), "0");
}

// `what` starts each question and `type` is the part of the file names that differs: "accel" gives
// in_accel_x_scale, "anglvel" gives in_anglvel_x_scale. It writes the sampling rate, so it must
// come after driverAnswers(), which wants the rate as the driver first set it.
void sensor(const std::string &what, const std::string &dir, const std::string &type)
{
    // probe() goes on without these sensors, so a missing one gets a single line here instead of
    // ending the run.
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
        given(what + " rate", dir + "/sampling_frequency", "26");
        set(what + ": sampling_frequency", dir + "/sampling_frequency", bytes);
    }
    given(what + " rate", dir + "/sampling_frequency", "416");
    for (const char *axis : {"x", "y", "z"}) {
        // read() returns quoted text, in which the newline is a backslash and an n. For "-12\n"
        // that makes 7 characters, the last three being the escape and the closing quote; the
        // first character from index 1 that is no digit or sign must be at 7 - 3 = 4. A size above
        // 4 ensures that something stands before the newline. Anything else is printed as it is.
        const std::string text = read(dir + "/in_" + type + "_" + axis + "_raw");
        // A signed integer and a newline; its value is the sensor's.
        const bool integer = text.size() > 4 && text.compare(text.size() - 3, 3, "\\n\"") == 0
                             && text.find_first_not_of("-0123456789", 1) == text.size() - 3;
        say(what + ": in_" + type + "_" + axis + "_raw", integer ? "an integer and a newline" : text);
    }
}

void attributeFiles()
{
    // The question drops options.sysfs and the slash after it, so that runs with different --sysfs
    // directories print the same questions.
    for (const std::string &path :
         {adc("buffer/length"), adc("buffer/data_available"), adc("name"), adc("scan_elements/in_voltage5_en"),
          triggerRate(), accelDir + "/in_accel_x_raw", accelDir + "/sampling_frequency"})
        say("files: " + path.substr(options.sysfs.size() + 1) + " stat", mode(path));
    const std::string name = accelDir + "/name";
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    // An offset of -1 makes readAt() continue from the descriptor's position. For the name
    // lsm6ds3_accel the first read gives "lsm6", the next one the rest, and the third has nothing
    // left.
    say("files: name read of 4 bytes", readAt(fd, 4, -1));
    say("files: name read on", readAt(fd, 100, -1));
    say("files: name read at its end", readAt(fd, 100, -1));
    ::lseek(fd, 0, SEEK_SET);
    say("files: name read after a seek to 0", readAt(fd, 100, -1));
    ::close(fd);
    // Opened anew so that the read at offset 5 is the first on its descriptor, with no read from
    // the start before it. In lsm6ds3_accel offset 5 begins at "s3_accel"; offset 100 is well past
    // the end.
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    say("files: name read at offset 5 first", readAt(fd, 100, 5));
    say("files: name read at offset 100", readAt(fd, 100, 100));
    ::close(fd);

    given("enable", adc("buffer/enable"), "0");
    given("length", adc("buffer/length"), "16");
    // One descriptor for both directions, because its position is the point: reading "16\n" moves
    // it to 3, so the "32" is written at offset 3 and not at 0.
    fd = ::open(adc("buffer/length").c_str(), O_RDWR | O_CLOEXEC);
    say("files: buffer/length read", readAt(fd, 100, -1));
    const ssize_t n = ::write(fd, "32", 2);
    say("files: buffer/length write \"32\" after the read", n < 0 ? errnoName(errno) : "ok " + std::to_string(n));
    ::lseek(fd, 0, SEEK_SET);
    say("files: buffer/length read after a seek to 0", readAt(fd, 100, -1));
    ::close(fd);
    given("length", adc("buffer/length"), "16");
}

// The accelerometer's driver unbound while its raw file is kept open, as the
// app keeps it, and bound again.
void accelerometerUnbound()
{
    const std::string rawName = "/in_accel_x_raw";
    // Taken before the unbinding, as the name and the driver's path are found through the
    // directory that is about to go.
    const Binding binding = bindingOf(accelDir);
    // The empty directory needs its own check: with a control file, bindable() is true whatever
    // the binding holds.
    if (accelDir.empty() || !bindable(binding)) {
        say("accelerometer unbind", accelDir.empty() ? "no accelerometer" : "no driver to unbind");
        return;
    }
    const std::string before = accelDir;
    char text[64];
    const int raw = ::open((accelDir + rawName).c_str(), O_RDONLY | O_CLOEXEC);
    say("accelerometer unbind: kept-open raw file reads before",
        ::pread(raw, text, sizeof text, 0) < 0 ? errnoName(errno) : "ok");
    // The binding has to be passed here and to bind() below; left out, the default would unbind
    // the ADC.
    say("accelerometer unbind: unbinding its driver", outcome(unbind(binding)));
    pause(200);
    say("accelerometer unbind: its directory", exists(before) ? "present" : "gone");
    say("accelerometer unbind: kept-open raw file read",
        ::pread(raw, text, sizeof text, 0) < 0 ? errnoName(errno) : "ok");
    say("accelerometer bind: binding its driver again, the raw file kept open", outcome(bind(binding)));
    std::string back;
    // adcBack() does not fit, since it waits for a buffer and a character device. What is needed
    // here is the raw file, for which this waits up to the same 5 s.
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
    say("accelerometer bind: the old kept-open raw file read",
        ::pread(raw, text, sizeof text, 0) < 0 ? errnoName(errno) : "ok");
    ::close(raw);
    if (!back.empty()) {
        // driverAnswers() and sensor() reach the accelerometer through this global, so it must
        // follow the device to a new index. If the device did not come back, the old path stays.
        accelDir = back;
        say("accelerometer bind: sampling_frequency", read(accelDir + "/sampling_frequency"));
    }
}

// The board's drivers' own answers, row by row as their table has them
// (board/boarddrivers.*), asked right after the accelerometer was bound
// again (its rate is its driver's first). The triggers' names, sorted.
void driverAnswers()
{
    given("enable", adc("buffer/enable"), "0");
    // Reads the globals at each call, so it gives the directories as the unbindings left them. A
    // device name other than the three listed means the trigger.
    const auto directory = [](const std::string &device) {
        return device == "adc"             ? adcDir
               : device == "accelerometer" ? accelDir
               : device == "gyroscope"     ? gyroDir
                                           : triggerDir;
    };
    // Rows are asked in table order because a row that writes can change what a later one reads.
    // Answers are printed only; nothing is checked against the table here.
    for (const BoardDrivers::Answer &row : BoardDrivers::answers()) {
        const std::string dir = directory(row.device);
        // When the shared scale file is missing, "_x" goes in before the last six characters:
        // in_accel_scale becomes in_accel_x_scale. A board that has the shared file is asked for
        // that one.
        std::string file = row.file;
        // A per-axis scale stands for the type's one.
        if ((row.device == "accelerometer" || row.device == "gyroscope") && !exists(dir + "/" + file) && file.size() > 6
            && file.compare(file.size() - 6, 6, "_scale") == 0)
            file.insert(file.size() - 6, "_x");
        const std::string path = dir + "/" + file;
        const std::string question = BoardDrivers::question(row);
        if (!row.mode.empty()) {
            struct stat status;
            // Stays empty when stat() fails, which is how the answer below knows to give the
            // errno's name instead of the permission bits.
            char text[16] = "";
            if (::stat(path.c_str(), &status) == 0)
                std::snprintf(text, sizeof text, "%04o", unsigned(status.st_mode & 07777));
            say(question, text[0] ? std::string(text) : errnoName(errno));
        } else if (!row.writes) {
            say(question, read(path));
        } else {
            say(question, outcome(write(path, row.write)));
            if (!row.reads.empty())
                say(question + " then reads", read(path));
        }
    }
    // Names are collected and sorted instead of listing directories, so the order in which the
    // triggers got their numbers does not show.
    std::vector<std::string> names;
    if (DIR *dir = ::opendir(options.sysfs.c_str())) {
        while (const dirent *entry = ::readdir(dir)) {
            if (std::string(entry->d_name).compare(0, 7, "trigger") == 0)
                names.push_back(value(options.sysfs + "/" + entry->d_name + "/name"));
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string &name : names)
        text += (text.empty() ? "" : ",") + name;
    say("driver: the triggers' names", text);
}

} // namespace

// Both ways to return 2 come before the first question, so a board that lacks something gets a
// message on stderr and no answers. The order of the calls below is part of the questions, as
// several groups rely on the state an earlier one leaves.
int probe()
{
    struct sigaction action = {};
    // The handler does nothing, but it must be installed: by default SIGALRM would end the whole
    // process instead of just the read.
    action.sa_handler = onAlarm; // no SA_RESTART: an alarm ends a blocking read
    ::sigaction(SIGALRM, &action, nullptr);
    // A caller may hand down SIGALRM blocked (some session managers and
    // container tools do): a blocked alarm would leave a blocking read waiting.
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);

    // The ADC is taken by its index because chardev() is fixed to iio:device0 as well; the trigger
    // and the sensors may have any number and are found by name.
    adcDir = options.sysfs + "/iio:device0";
    triggerDir = findByName("trigger", "tim2_trgo");
    accelDir = findByName("iio:device", "lsm6ds3_accel");
    gyroDir = findByName("iio:device", "lsm6ds3_gyro");
    if (!exists(adcDir) || triggerDir.empty()) {
        std::fprintf(stderr, "iioprobe: no ADC at %s or no trigger named tim2_trgo\n", adcDir.c_str());
        return 2;
    }
    // Has to come after adcDir is set and before anything is unbound. This one result serves both
    // rounds of unbinding and binding, as the default argument of unbind() and bind().
    adcBinding = bindingOf(adcDir);
    if (!bindable(adcBinding)) {
        std::fprintf(stderr, "iioprobe: no platform driver above %s to unbind\n", adcDir.c_str());
        return 2;
    }

    adcDriver();
    unbindAndBindAgain();
    defaults();
    disabledWrites();
    enableValues();
    enabledWrites();
    openedTwice();
    dataPath();
    triggerControl();
    attributeFiles();
    accelerometerUnbound();
    driverAnswers();
    sensor("accelerometer", accelDir, "accel");
    sensor("gyroscope", gyroDir, "anglvel");
    return 0;
}
} // namespace Probe
