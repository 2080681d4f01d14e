// SPDX-License-Identifier: GPL-3.0-or-later
#include "boardmodel.h"

#include "boardlayout.h"
#include "le16frame.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include <fcntl.h>

namespace {

// Names of the two nodes at the root of the tree. They belong to no device, so rebuild() adds them
// whichever devices are present, and read() uses the path to tell the layout from the command
// help.
const char controlFile[] = "control";
const char layoutFile[] = "layout";

std::string text(const QString &string)
{
    return string.toStdString();
}

std::string text(const QByteArray &bytes)
{
    return bytes.toStdString();
}

const std::string devicesDir = BoardLayout::devicesDirectory;
const double pi = 3.14159265358979;
const double gravity = 9.80665;

// Bytes as a quoted string with everything unprintable escaped, so that a
// trailing newline or NUL in a write shows.
std::string quoted(const std::string &bytes)
{
    // Used for the log only. For example, the three bytes 5, 0 and newline come out as "50\n" with
    // the newline spelled as a backslash and an n, so one write stays on one log line.
    std::string text = "\"";
    for (const char c : bytes) {
        // Plain char may be signed. Without the cast a byte such as 0xff would be negative, and
        // %02x would print it sign-extended as ffffffff and cut it short in the small buffer.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (u >= 0x20 && u < 0x7f) {
            text += c;
        } else if (c == '\n') {
            text += "\\n";
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            text += hex;
        }
    }
    return text + '"';
}

// C escapes (\n, \t, \\, \xHH) in a control command's bytes.
std::string unescaped(const std::string &text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that is the very last byte has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n')
            bytes += '\n';
        else if (c == 't')
            bytes += '\t';
        else if (c == 'x' && i + 2 < text.size()) {
            // Both digits must be there, which the condition above checks: i stands on the x, so i
            // + 2 has to be inside the text. "\x41" gives the one byte A. With fewer than two
            // characters left, the x itself is taken literally by the last branch.
            bytes += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            bytes += c;
    }
    return bytes;
}

std::string errnoName(int error)
{
    // Used for the answers in the log. A number outside this list still shows, as "errno 110"
    // would for a value without a case.
    switch (error) {
    case EBUSY: return "EBUSY";
    case EINVAL: return "EINVAL";
    case ENODEV: return "ENODEV";
    case ENOENT: return "ENOENT";
    case EACCES: return "EACCES";
    case EPERM: return "EPERM";
    case EIO: return "EIO";
    case EAGAIN: return "EAGAIN";
    case ETIMEDOUT: return "ETIMEDOUT";
    case ENXIO: return "ENXIO";
    case ERANGE: return "ERANGE";
    default: return "errno " + std::to_string(error);
    }
}

int errnoOf(const std::string &name)
{
    static const std::pair<const char *, int> names[]
        = {{"EBUSY", EBUSY}, {"EINVAL", EINVAL}, {"ENODEV", ENODEV}, {"ENOENT", ENOENT},       {"EACCES", EACCES},
           {"EPERM", EPERM}, {"EIO", EIO},       {"EAGAIN", EAGAIN}, {"ETIMEDOUT", ETIMEDOUT}, {"ENXIO", ENXIO}};
    for (const auto &[text, value] : names) {
        if (name == text)
            return value;
    }
    // Not a listed name, so it may be a plain number: "5" gives 5. Text that is no number makes
    // atoi() return 0, and 0 tells commandFail() to refuse.
    const int value = std::atoi(name.c_str());
    return value > 0 ? value : 0;
}

// The kernel's kstrtobool(): the first character decides ("1yYtT" / "0nNfF"),
// "on" and "off" as well.
bool parseBool(const std::string &text, bool *value)
{
    if (text.empty())
        return false;
    switch (text[0]) {
    case '1':
    case 'y':
    case 'Y':
    case 't':
    case 'T': *value = true; return true;
    case '0':
    case 'n':
    case 'N':
    case 'f':
    case 'F': *value = false; return true;
    // One letter is not enough here, since "on" and "off" share it. "of" already counts as off
    // because only the second character is looked at.
    case 'o':
    case 'O':
        if (text.size() > 1 && (text[1] == 'n' || text[1] == 'N')) {
            *value = true;
            return true;
        }
        if (text.size() > 1 && (text[1] == 'f' || text[1] == 'F')) {
            *value = false;
            return true;
        }
        return false;
    default: return false;
    }
}

// The kernel's kstrtouint(s, 10): digits, an optional leading '+', one
// trailing newline at most; 0, -EINVAL, or -ERANGE for a number above
// UINT_MAX.
int parseUnsigned(std::string text, unsigned *value)
{
    // Only one newline goes. A second one is left in the text and fails the digits check below, as
    // does an empty value or a sign on its own.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return -EINVAL;
    // Leading zeros go so that the length check counts significant digits only. The min() keeps
    // one digit when all are zeros: "007" becomes "7" and "000" becomes "0".
    text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
    // UINT_MAX has ten digits, so more than ten cannot fit. What is left is at most 9999999999,
    // which unsigned long long holds, so the comparison below sees the true number.
    if (text.size() > 10)
        return -ERANGE;
    const unsigned long long parsed = std::strtoull(text.c_str(), nullptr, 10);
    if (parsed > 0xffffffffULL)
        return -ERANGE;
    *value = unsigned(parsed);
    return 0;
}

// A fixed-point number as iio_str_to_fixpoint() takes it: digits, an
// optional fraction, one trailing newline at most.
bool parseFixed(std::string text, double *value)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    // strtod() alone would also take signs, exponents, "inf" and trailing junk, so the characters
    // are checked first. "12.5" and ".5" pass; "-1", "1e3" and a lone dot do not.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos
        || std::count(text.begin(), text.end(), '.') > 1 || text == ".")
        return false;
    *value = std::strtod(text.c_str(), nullptr);
    return true;
}

std::string trimmedLine(std::string text)
{
    // Removes one newline and no more, so that a name written by echo equals the stored one while
    // a name followed by two newlines still differs.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

bool endsWith(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The number in "iio:device3", "trigger1" or "3"; -1 for anything else.
int parseIndex(const std::string &place, const std::string &prefix)
{
    // The prefix may be left out, but a different one is not removed and fails the digits check.
    // With prefix "iio:device", "iio:device3" and "3" give 3, and "trigger3" gives -1. At most
    // four digits are taken, which keeps atoi() within int.
    std::string digits = place;
    if (digits.compare(0, prefix.size(), prefix) == 0)
        digits.erase(0, prefix.size());
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(digits.c_str());
}

// The scans a kfifo of `length` holds: the next power of two.
int64_t kfifoScans(unsigned length)
{
    // A length of 5 gives 8, 8 stays 8, and 0 gives 1. The sum is done in 64 bits because a length
    // just above 2^31 rounds up to 2^32, which an unsigned int cannot hold.
    int64_t scans = 1;
    while (scans < int64_t(length))
        scans *= 2;
    return scans;
}

// "plug DEVICE... [at INDEX] [scale TEXT]": the names, and the place and
// scale when given (-1, "" otherwise).
std::string parsePlugWords(std::istringstream &words, std::vector<std::string> *names, std::string *place,
                           std::string *scale)
{
    // The keywords may stand anywhere among the names, and each takes exactly the one word after
    // it. When a keyword is given twice, the later value wins. A device cannot be addressed by the
    // name "at" or "scale".
    for (std::string word; words >> word;) {
        if (word == "at" && !(words >> *place))
            return "at wants an index such as iio:device3";
        if (word == "scale" && !(words >> *scale))
            return "scale wants the scale's text";
        if (word != "at" && word != "scale")
            names->push_back(word);
    }
    return names->empty() ? "plug wants a device" : std::string();
}

const char *roleName(int kind)
{
    static const char *const names[] = {"adc", "gyroscope", "accelerometer", "trigger"};
    // The order of the names must follow the values of DeviceKind, which layoutText() casts to int
    // to index this table. A new kind needs its entry at the same position.
    return names[kind];
}

} // namespace

// Builds the devices from the layout, then the tree of nodes from the devices. After this, open()
// turns a node into a handle, read() and write() go through that handle to show() and store(), and
// command() changes devices and faults underneath. The ADC's scans are not made by a timer:
// queueScans() works out from the clock how many are due whenever somebody asks. The public calls
// take the mutex, while the private helpers expect it to be held already.
BoardModel::BoardModel(const Options &options, Reporter reporter)
    : options(options), reporter(std::move(reporter)), started(Clock::now())
{
    for (const BoardLayout::Device &described : BoardLayout::board(true, options.sharedScale))
        addDevice(described);
    std::istringstream rates(BoardLayout::sensorRates);
    for (int rate; rates >> rate;)
        sensorRates.push_back(rate);
    // Each device is probed, even an accelerometer that starts out absent, so that its state is
    // defined before a later plug. Presence has to be settled before rebuild(), which lays out
    // nodes for present devices only.
    for (Device &device : devices) {
        probe(device);
        if (device.kind == DeviceKind::Accel)
            device.present = options.accelerometer;
    }
    adcRunning = !options.silentAdc;
    rebuild();
}

// Splits a directory such as "iio:device0/" into the prefix "iio:device" and the index 0, so that
// a plug can give the same device another number. The devices are added here and nowhere later,
// which is why references into the vector and the positions in adc and trigger stay valid.
void BoardModel::addDevice(const BoardLayout::Device &described)
{
    static const std::map<QString, DeviceKind> kinds = {{QStringLiteral("adc"), DeviceKind::Adc},
                                                        {QStringLiteral("gyroscope"), DeviceKind::Gyro},
                                                        {QStringLiteral("accelerometer"), DeviceKind::Accel},
                                                        {QStringLiteral("trigger"), DeviceKind::Trigger}};
    Device device;
    device.kind = kinds.at(described.role);
    // A role missing from the table makes at() throw before this line, so a new kind of device
    // must be added to the table as well.
    const std::string directory = text(described.directory);
    const size_t digits = directory.find_first_of("0123456789");
    device.prefix = directory.substr(0, digits);
    device.index = std::atoi(directory.c_str() + digits);
    const QVector<BoardLayout::Write> writes = BoardLayout::startupWrites();
    for (const BoardLayout::File &file : described.files) {
        const QString path = described.directory + file.name;
        // Marks the files that the application writes at its start. With a group configured, these
        // are the ones that addDeviceNodes() opens to that group.
        const bool written = std::any_of(writes.begin(), writes.end(),
                                         [&path](const BoardLayout::Write &write) { return write.path == path; });
        device.files.push_back(
            File{text(file.name), text(file.contents), file.role, text(file.key), file.axis, written});
        if (file.name == QLatin1String("name"))
            device.name = trimmedLine(text(file.contents));
    }
    devices.push_back(device);
    if (device.kind == DeviceKind::Adc)
        adc = int(devices.size()) - 1;
    else if (device.kind == DeviceKind::Trigger)
        trigger = int(devices.size()) - 1;
}

void BoardModel::report(const std::string &line)
{
    if (reporter)
        reporter(line);
}

std::string BoardModel::directoryOf(const Device &device) const
{
    // Built from the current index on each call. After a plug at another place the same device
    // therefore answers under a new directory, and paths must not be kept across a plug.
    return devicesDir + device.prefix + std::to_string(device.index) + "/";
}

std::string BoardModel::characterDeviceOf(const Device &device) const
{
    return "dev/" + device.prefix + std::to_string(device.index);
}

// Lays the nodes out again from the devices that are present; called at the
// start and on every unplug and plug.
void BoardModel::rebuild()
{
    // Starting from nothing drops the paths of devices that went away or changed their index. Open
    // handles are not affected: each carries its own copy of its node, and gone() decides whether
    // it still works.
    nodes.clear();
    // Adds each parent on the way down. For "sys/bus/iio/devices/" these are "sys", "sys/bus",
    // "sys/bus/iio" and "sys/bus/iio/devices". The tree's root is the empty path.
    for (size_t at = devicesDir.find('/'); at != std::string::npos; at = devicesDir.find('/', at + 1))
        addDirectory(devicesDir.substr(0, at));
    addDirectory("");
    addDirectory("dev");
    nodes[controlFile] = Node{Kind::Control, -1, Role::Fixed, 0, 0600, options.owner, 0, std::string()};
    nodes[layoutFile] = Node{Kind::Control, -1, Role::Fixed, 0, 0444, options.owner, 0, std::string()};
    for (int i = 0; i < int(devices.size()); ++i) {
        if (devices[size_t(i)].present)
            addDeviceNodes(i);
    }
}

void BoardModel::addDirectory(const std::string &path)
{
    nodes[path] = Node{Kind::Directory, -1, Role::Fixed, 0, 0755, 0, 0, std::string()};
}

void BoardModel::addDeviceNodes(int i)
{
    const Device &device = devices[size_t(i)];
    const std::string directory = directoryOf(device);
    // Directories are stored without the trailing slash, the form in which lookup() and list()
    // search for them, so it is cut off here.
    addDirectory(directory.substr(0, directory.size() - 1));
    for (const File &file : device.files) {
        // A file name may have directories in it, and each of them needs its own node or list()
        // could not reach the file. A name like "buffer/enable" adds "buffer" first. Adding the
        // same directory again for the next file just stores the same node.
        for (size_t at = file.name.find('/'); at != std::string::npos; at = file.name.find('/', at + 1))
            addDirectory(directory + file.name.substr(0, at));
        Node node{
            Kind::Attribute, i, file.role, file.axis, mode_t(BoardLayout::writable(file.role) ? 0644 : 0444), 0, 0,
            file.contents};
        // What the package's udev rule gives the attributes the app writes.
        if (options.group && file.groupWritable) {
            node.mode = 0664;
            node.gid = *options.group;
        }
        nodes[directory + file.name] = node;
    }
    if (device.kind == DeviceKind::Adc) {
        const bool group = options.group.has_value();
        // The character device is the only node of kind Buffer, and open() lets one handle at a
        // time have it. Without a group only its owner, root, gets permission bits; with one, the
        // group may read and write as well.
        nodes[characterDeviceOf(device)]
            = Node{Kind::Buffer, i, Role::Fixed, 0, mode_t(group ? 0660 : 0600), 0, group ? *options.group : 0, {}};
    }
}

int BoardModel::lookup(const std::string &path, Entry *entry)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = nodes.find(path);
    if (found == nodes.end())
        return -ENOENT;
    const Node &node = found->second;
    *entry = Entry{node.kind, node.mode, node.uid, node.gid};
    return 0;
}

int BoardModel::list(const std::string &path, std::vector<std::string> *names)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = nodes.find(path);
    if (found == nodes.end())
        return -ENOENT;
    if (found->second.kind != Kind::Directory)
        return -ENOTDIR;
    // The slash at the end keeps "iio:device1" from also matching what lies below "iio:device10".
    const std::string prefix = path.empty() ? std::string() : path + "/";
    // The map is sorted, so everything under the prefix lies in one run that starts at
    // lower_bound() and ends at the first name without the prefix. The run holds deeper
    // descendants as well; a further slash after the prefix marks those, and they are left out.
    // For "dev", the entry "dev/iio:device0" is listed as "iio:device0".
    for (auto it = nodes.lower_bound(prefix); it != nodes.end(); ++it) {
        const std::string &name = it->first;
        if (name.compare(0, prefix.size(), prefix) != 0)
            break;
        if (name.size() > prefix.size() && name.find('/', prefix.size()) == std::string::npos)
            names->push_back(name.substr(prefix.size()));
    }
    return 0;
}

bool BoardModel::permitted(const Node &node, int flags, const Credentials &who) const
{
    // O_RDONLY, O_WRONLY and O_RDWR are values of a masked field and not separate bits, so the
    // access has to be compared and cannot be tested with a plain and.
    const int access = flags & O_ACCMODE;
    const bool wantRead = access == O_RDONLY || access == O_RDWR;
    const bool wantWrite = access == O_WRONLY || access == O_RDWR;
    // A sysfs file without a show() or store() refuses even root.
    if ((wantRead && !(node.mode & 0444)) || (wantWrite && !(node.mode & 0222)))
        return false;
    // Besides root, the user who runs the board gets past the ownership bits, though not past the
    // check above: a read-only attribute stays read-only for them too.
    if (who.uid == 0 || who.uid == options.owner)
        return true;
    // One class applies, the first that matches, as in Unix permissions. With mode 0664 a caller
    // in the node's group gets 6 and may write, while a stranger gets 4 and may only read.
    mode_t bits = node.mode & 07;
    if (who.uid == node.uid)
        bits = (node.mode >> 6) & 07;
    else if (who.gid == node.gid || std::find(who.groups.begin(), who.groups.end(), node.gid) != who.groups.end())
        bits = (node.mode >> 3) & 07;
    return (!wantRead || (bits & 04)) && (!wantWrite || (bits & 02));
}

int BoardModel::open(const std::string &path, int flags, const Credentials &who, uint64_t *handle)
{
    std::unique_lock<std::mutex> lock(mutex);
    const auto found = nodes.find(path);
    if (found == nodes.end())
        return -ENOENT;
    // A copy: the wait below lets go of the lock, and an unplug meanwhile
    // takes the device's nodes away.
    const Node node = found->second;
    if (node.kind == Kind::Directory)
        return -EISDIR;
    if (!permitted(node, flags, who))
        return -EACCES;
    if (node.kind == Kind::Buffer) {
        // One user at a time, as the IIO core allows. A close() returns
        // before FUSE tells the board of it: a holder that is closing gets a
        // moment to go, so that a close and an open in a row succeed as they
        // do on the kernel, where the release is part of the close.
        const auto held = [this] {
            // A handle whose device was unplugged does not count as a holder, so a stale
            // descriptor does not keep the newly plugged device from being opened.
            for (const auto &[id, other] : handles) {
                if (other.node.kind == Kind::Buffer && !gone(other))
                    return true;
            }
            return false;
        };
        // Waiting lets go of the mutex, which release() needs in order to erase the old handle and
        // signal. The condition is checked again after each wake-up, and a holder that is still
        // there after 200 ms gets EBUSY.
        if (held() && !released.wait_for(lock, std::chrono::milliseconds(200), [&] { return !held(); }))
            return -EBUSY;
    }
    // Remembers which plugging of the device this handle belongs to; plug() counts generation up,
    // and gone() compares the two. The control files have device -1, and for them the number is
    // not looked at.
    const int generation = node.device >= 0 ? devices[node.device].generation : 0;
    *handle = nextHandle++;
    handles[*handle] = Handle{path, node, generation, flags, std::string(), false};
    return 0;
}

void BoardModel::release(uint64_t handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    handles.erase(handle);
    // Wakes an open() that waits for the buffer to become free. The handle must be erased before
    // that, or the waiter would still find it held.
    released.notify_all();
}

bool BoardModel::gone(const Handle &handle) const
{
    // Control files outlive any unplug. For the rest, presence alone is not enough: after an
    // unplug and a plug the device is present again, but a handle from before must keep failing,
    // and the generation tells the two apart.
    if (handle.node.device < 0)
        return false;
    const Device &device = devices[handle.node.device];
    return !device.present || device.generation != handle.generation;
}

int BoardModel::rawDelayMs(const Device &device) const
{
    // A configured 0 counts too and means no delay; a negative value selects the calculation
    // below. At an odr of 104 that is 3000 / 104, so 28 ms. The max() avoids a division by zero.
    if (options.rawReadMs >= 0)
        return options.rawReadMs;
    // The driver powers the sensor up and sleeps three output periods.
    return 3 * 1000 / std::max(device.odr, 1);
}

// The driver's sleep before a raw value, with nothing locked meanwhile.
// Answers 0, or a negative errno when the handle or its device went away.
long BoardModel::waitRawRead(uint64_t id, std::unique_lock<std::mutex> &lock)
{
    const Handle &handle = handles.at(id);
    const int delay = rawDelayMs(devices[size_t(handle.node.device)]);
    // Copied because the handle may be erased while the lock is released. The reference above must
    // not be used after the unlock, and the handle is looked up again further down.
    const std::string path = handle.path;
    const Clock::time_point begun = Clock::now();
    lock.unlock();
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    if (options.logRawReads) {
        const auto since = [this](Clock::time_point t) {
            return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(t - started).count());
        };
        report("read " + appPath(path) + " from " + since(begun) + " us to " + since(Clock::now()) + " us");
    }
    // Locked again before anything shared is looked at. During the sleep the file may have been
    // closed (EBADF) or the device unplugged (ENODEV), so the caller has to fetch its handle anew
    // as well.
    lock.lock();
    const auto found = handles.find(id);
    if (found == handles.end())
        return -EBADF;
    return gone(found->second) ? -ENODEV : 0;
}

long BoardModel::read(uint64_t id, char *buffer, size_t size, off_t offset, const std::function<bool()> &interrupted)
{
    std::unique_lock<std::mutex> lock(mutex);
    const auto found = handles.find(id);
    if (found == handles.end())
        return -EBADF;
    Handle &handle = found->second;
    if (gone(handle))
        return -ENODEV;
    // Buffers are streams: offset plays no part, and this call may block, letting go of the lock
    // while it waits.
    if (handle.node.kind == Kind::Buffer)
        return readBuffer(handle, buffer, size, lock, interrupted);
    // The control file reads as its help, the layout file as the layout.
    if (handle.node.kind == Kind::Control)
        return copyText(handle.path == layoutFile ? layoutText() : commandHelp(), buffer, size, offset);
    // A read at offset 0 asks the driver; later offsets give the rest of
    // that text, then the end of the file.
    if (offset == 0 || !handle.hasShown) {
        const long asked = showAfresh(id, lock);
        if (asked < 0)
            return asked;
    }
    // Looked up again because showAfresh() may have released the lock. Since the text is kept per
    // handle, a reader that takes it in small pieces gets parts of one value even when the sensor
    // moves on in between.
    return copyText(handles.at(id).shown, buffer, size, offset);
}

long BoardModel::copyText(const std::string &text, char *buffer, size_t size, off_t offset)
{
    // An offset at or past the end gives 0, the end of the file. For a text of 10 bytes, offset 6
    // with a large buffer copies the last 4. The check also keeps the subtraction below from
    // wrapping around.
    if (offset >= off_t(text.size()))
        return 0;
    const size_t n = std::min(size, text.size() - size_t(offset));
    std::memcpy(buffer, text.data() + offset, n);
    return long(n);
}

// The attribute's text now, kept in the handle for later offsets: a fault
// on command, or the driver's show() (after its sleep for a raw value).
long BoardModel::showAfresh(uint64_t id, std::unique_lock<std::mutex> &lock)
{
    // A planned error is answered at once, without the sensor's sleep. Planned bytes do not skip
    // it, so such a read takes as long as a real one.
    if (handles.at(id).node.role == Role::AxisRaw && faultError(handles.at(id).path) == 0) {
        const long waited = waitRawRead(id, lock);
        if (waited < 0)
            return waited;
    }
    Handle &handle = handles.at(id);
    // Asked a second time because a fail or heal command may have come in while the lock was
    // released during the sleep.
    if (const int error = faultError(handle.path))
        return -error;
    std::string text;
    // Planned bytes replace the driver's answer, even when they are empty: the optional tells
    // "return nothing" apart from "nothing planned".
    const auto fault = faults.find(handle.path);
    if (fault != faults.end() && fault->second.bytes)
        text = *fault->second.bytes;
    else if (const long shown = show(handle, &text); shown < 0)
        return shown;
    // One read gives a page at most, as in sysfs. The handle changes only after success, so a
    // failed read leaves the earlier text in place.
    handle.shown = text.substr(0, 4096);
    handle.hasShown = true;
    return 0;
}

int BoardModel::faultError(const std::string &path) const
{
    const auto fault = faults.find(path);
    return fault != faults.end() ? fault->second.error : 0;
}

long BoardModel::show(const Handle &handle, std::string *shown)
{
    // The handle must belong to a device, since its index is used unchecked. read() sends control
    // files and buffers elsewhere before it comes here.
    Device &device = devices[size_t(handle.node.device)];
    const auto number = [](long value) { return std::to_string(value) + "\n"; };
    switch (handle.node.role) {
    case Role::Fixed: *shown = handle.node.fixed; break;
    case Role::AxisRaw:
        *shown = number(device.kind == DeviceKind::Accel ? accelRaw(handle.node.axis) : gyroRaw(handle.node.axis));
        break;
    case Role::SamplingFrequency: *shown = number(device.odr); break;
    case Role::VoltageRaw:
        // The converter is the buffer's while it captures.
        if (device.enabled)
            return -EBUSY;
        *shown = number(adcSample(device.sampleIndex, std::max(devices[size_t(trigger)].rate, 1)));
        break;
    case Role::ScanEnable: *shown = number(device.channel); break;
    // No trigger reads as nothing at all, not an empty line.
    case Role::CurrentTrigger: *shown = device.trigger.empty() ? "" : device.trigger + "\n"; break;
    case Role::BufferWatermark: *shown = number(device.watermark); break;
    // The IIO core prints the length as a signed int ("%d").
    case Role::BufferLength: *shown = number(int32_t(device.length)); break;
    case Role::BufferEnable: *shown = number(device.enabled); break;
    case Role::DataAvailable:
        // The queue is filled only on demand, so the scans due until now have to be added before
        // they are counted.
        queueScans(device, Clock::now());
        *shown = number(long(device.queue.size()));
        break;
    case Role::TriggerFrequency: *shown = number(device.rate); break;
    }
    return 0;
}

std::string BoardModel::record(const std::string &path, const std::string &bytes, off_t offset)
{
    // Logs the write at once and hands back the start of the answer line, which the caller
    // completes when the result is known. That way the write stands in the log ahead of anything
    // that carrying it out reports, such as a new sampling rate.
    report("write " + appPath(path) + " " + quoted(bytes));
    return "answer " + appPath(path) + " offset " + std::to_string(offset) + ": ";
}

long BoardModel::write(uint64_t id, const char *bytes, size_t size, off_t offset)
{
    // A control command is copied out here and run after the block has ended. command() takes the
    // mutex itself, and std::mutex cannot be locked twice by one thread.
    std::string command;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = handles.find(id);
        if (found == handles.end())
            return -EBADF;
        const Handle &handle = found->second;
        const std::string data(bytes, size);
        if (handle.node.kind == Kind::Control) {
            command = data;
        } else {
            // Every write is reported alone, with its answer on the next line.
            const std::string answer = record(handle.path, data, offset);
            long result;
            // The order decides which answer wins: an unplugged device comes before a planned
            // error, and a planned error before the driver. Only an error counts here; bytes
            // planned by a return command change reads and leave writes alone.
            const auto fault = faults.find(handle.path);
            if (gone(handle))
                result = -ENODEV;
            else if (handle.node.kind == Kind::Buffer)
                result = -EPERM; // an input buffer takes no data
            else if (fault != faults.end() && fault->second.error)
                result = -fault->second.error;
            else if (size == 0)
                result = 0;
            else
                result = store(handle, data.substr(0, 4096));
            report(answer + (result < 0 ? errnoName(int(-result)) : "ok " + std::to_string(result) + " bytes"));
            return result;
        }
    }
    // A control write: one or more commands, one a line.
    std::istringstream lines(command);
    std::string line, failure;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        // A failing line does not stop the ones after it. The write as a whole then answers
        // EINVAL, even though the other commands have taken effect, and the log tells which line
        // failed and why.
        const std::string error = this->command(line);
        if (!error.empty())
            failure = error;
    }
    return failure.empty() ? long(size) : -EINVAL;
}

long BoardModel::store(const Handle &handle, const std::string &bytes)
{
    static const std::map<Role, Store> stores = {{Role::SamplingFrequency, &BoardModel::storeSensorRate},
                                                 {Role::TriggerFrequency, &BoardModel::storeTriggerRate},
                                                 {Role::ScanEnable, &BoardModel::storeScanEnable},
                                                 {Role::CurrentTrigger, &BoardModel::storeCurrentTrigger},
                                                 {Role::BufferWatermark, &BoardModel::storeWatermark},
                                                 {Role::BufferLength, &BoardModel::storeLength},
                                                 {Role::BufferEnable, &BoardModel::storeEnable}};
    // The role picks the member function that parses and checks the value. Each of them answers 0
    // or a negative errno and leaves the device unchanged on error.
    const auto found = stores.find(handle.node.role);
    // Channel values that have no store(): the IIO core's answer.
    if (found == stores.end())
        return -EINVAL;
    // The attribute gets the bytes as a C string: a NUL ends the value.
    const int result = (this->*found->second)(devices[size_t(handle.node.device)], bytes.substr(0, bytes.find('\0')));
    // Success reports all the bytes as taken, also those after a NUL. Writing "1", a NUL and four
    // more bytes stores "1" and answers 6, so the writer does not try to send a rest.
    return result < 0 ? result : long(bytes.size());
}

// The next supported rate at or above the one asked for.
int BoardModel::storeSensorRate(Device &device, const std::string &value)
{
    double asked = 0;
    if (!parseFixed(value, &asked))
        return -EINVAL;
    // Takes the first rate that is high enough, so sensorRates has to be in ascending order. The
    // tiny allowance absorbs rounding in the parsed number. A request above the highest rate falls
    // out of the loop and is refused.
    for (const int rate : sensorRates) {
        // The lowest, shown as 13, is 12.5 Hz.
        if (rate >= asked - 1e-9 || (rate == sensorRates.front() && asked <= 12.5)) {
            device.odr = rate;
            return 0;
        }
    }
    return -EINVAL;
}

int BoardModel::storeTriggerRate(Device &device, const std::string &value)
{
    unsigned rate = 0;
    if (const int error = parseUnsigned(value, &rate))
        return error;
    // The ticks up to now happened at the old rate and must be queued before it changes; otherwise
    // the whole time since the last call would be counted at the new one.
    queueScans(devices[size_t(adc)], Clock::now());
    if (int(rate) != device.rate)
        report("adc sampling at " + std::to_string(rate) + " Hz");
    device.rate = int(rate);
    return 0;
}

int BoardModel::storeScanEnable(Device &device, const std::string &value)
{
    bool on = false;
    // The value is parsed before the buffer's state is looked at, so nonsense gets EINVAL even
    // during a capture, and only a valid value gets EBUSY.
    if (!parseBool(value, &on))
        return -EINVAL;
    if (device.enabled)
        return -EBUSY;
    device.channel = on;
    return 0;
}

// A name no trigger has selects none, as the IIO core does.
int BoardModel::storeCurrentTrigger(Device &device, const std::string &value)
{
    // Unlike the other settings, this one asks for the capture first: while the buffer is enabled
    // even an unknown name gets EBUSY.
    if (device.enabled)
        return -EBUSY;
    const std::string name = trimmedLine(value);
    const Device &timer = devices[size_t(trigger)];
    device.trigger = name == timer.name && timer.present ? name : std::string();
    return 0;
}

int BoardModel::storeWatermark(Device &device, const std::string &value)
{
    unsigned scans = 0;
    if (const int error = parseUnsigned(value, &scans))
        return error;
    // A watermark above the length could not be reached reliably, and one of 0 would mean waiting
    // for nothing. With a length of 128, the values 1 to 128 are accepted.
    if (scans == 0 || scans > device.length)
        return -EINVAL;
    if (device.enabled)
        return -EBUSY;
    device.watermark = scans;
    return 0;
}

// The length as written, 2 at least (the kfifo rounds its room up to a
// power of two); a watermark above it comes down to it.
int BoardModel::storeLength(Device &device, const std::string &value)
{
    unsigned scans = 0;
    if (const int error = parseUnsigned(value, &scans))
        return error;
    // Writing the length it already has succeeds even while the buffer is enabled; only a real
    // change is refused then.
    if (scans == device.length)
        return 0;
    if (device.enabled)
        return -EBUSY;
    // For example, with a watermark of 64, writing a length of 16 lowers the watermark to 16,
    // which keeps the rule that storeWatermark() checks.
    device.length = std::max(scans, 2u);
    device.watermark = std::min(device.watermark, device.length);
    return 0;
}

// Writing the state it has does nothing; each start empties the buffer.
int BoardModel::storeEnable(Device &device, const std::string &value)
{
    bool on = false;
    if (!parseBool(value, &on))
        return -EINVAL;
    if (on == device.enabled)
        return 0;
    // A start needs the channel switched on and a trigger chosen, so both must be written before
    // the enable.
    if (on && (!device.channel || device.trigger.empty()))
        return -EINVAL;
    // The kfifo refuses a room whose bytes would not fit in an unsigned int.
    if (on && kfifoScans(device.length) > int64_t(0xffffffffU / 2))
        return -EINVAL;
    // Before a stop this collects the last scans that were due, and they stay readable afterwards.
    // It must run while enabled still has its old value.
    queueScans(device, Clock::now());
    if (on) {
        device.queue.clear();
        // A scan is one 16-bit sample. Until the first start this is 0, set by probe(), and
        // readBuffer() then answers the end of the file. It keeps its value after a stop so that
        // the remaining scans can be read.
        device.bytesPerDatum = 2;
    }
    device.enabled = on;
    // Ticks are counted from here on. With an older time the first read would find scans for a
    // period in which nothing was captured.
    device.scanClock = Clock::now();
    scansQueued.notify_all();
    return 0;
}

bool BoardModel::bufferReady(const Device &device) const
{
    // A disabled buffer is drained scan by scan.
    const size_t wanted = device.enabled ? size_t(std::max(device.watermark, 1u)) : 1;
    return device.queue.size() >= wanted;
}

long BoardModel::readBuffer(Handle &handle, char *buffer, size_t size, std::unique_lock<std::mutex> &lock,
                            const std::function<bool()> &interrupted)
{
    Device &device = devices[handle.node.device];
    // Nothing was captured since the device was plugged in, so there is no scan size to divide by.
    if (device.bytesPerDatum == 0)
        return 0;
    const size_t datum = size_t(device.bytesPerDatum);
    if (size < datum)
        return -EINVAL;
    // Both are copied because the wait below releases the lock, and the handle may be closed
    // meanwhile. The loop uses only these copies and the device, which stays in its vector even
    // when unplugged.
    const int generation = handle.generation;
    const bool nonBlocking = handle.flags & O_NONBLOCK;
    for (;;) {
        if (!device.present || device.generation != generation)
            return -ENODEV;
        queueScans(device, Clock::now());
        // With a buffer of 512 bytes, 2 bytes a scan and a watermark of 64, wanted is min(256, 64)
        // = 64. The read waits for 64 scans but then takes up to 256. A non-blocking read, or one
        // on a stopped buffer, takes whatever is there.
        if (!device.queue.empty()) {
            // A blocking read waits for min(requested, watermark) scans.
            const size_t wanted = std::min(size / datum, size_t(std::max(device.watermark, 1u)));
            if (nonBlocking || !device.enabled || device.queue.size() >= wanted)
                break;
        } else if (nonBlocking) {
            return -EAGAIN;
        }
        if (interrupted && interrupted())
            return -EINTR;
        // The wait is short because no other thread has to produce the scans: this loop makes them
        // itself through queueScans() on each round. A notification only ends the wait earlier,
        // and each round also looks for an unplug and an interruption.
        scansQueued.wait_for(lock, std::chrono::milliseconds(5));
    }
    // Only whole scans are handed out. A request for 5 bytes at 2 bytes a scan gives 4, and the
    // scans not taken stay at the front of the queue for the next read.
    const size_t scans = std::min(size / datum, device.queue.size());
    std::vector<uint16_t> words(device.queue.begin(), device.queue.begin() + long(scans));
    device.queue.erase(device.queue.begin(), device.queue.begin() + long(scans));
    Le16::encode(words.data(), int(scans), reinterpret_cast<unsigned char *>(buffer));
    return long(scans * datum);
}

bool BoardModel::readable(uint64_t id)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = handles.find(id);
    // A device that went away is not readable here, while pollChanged() answers true for it.
    if (found == handles.end() || found->second.node.kind != Kind::Buffer || gone(found->second))
        return false;
    Device &device = devices[found->second.node.device];
    queueScans(device, Clock::now());
    return bufferReady(device);
}

bool BoardModel::pollChanged(uint64_t id)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = handles.find(id);
    // A closed or unplugged handle counts as changed, so that whoever polls it wakes up and learns
    // of the error from the next read.
    if (found == handles.end() || gone(found->second))
        return true;
    if (found->second.node.kind != Kind::Buffer)
        return true;
    Device &device = devices[found->second.node.device];
    queueScans(device, Clock::now());
    return bufferReady(device);
}

void BoardModel::advance()
{
    std::lock_guard<std::mutex> lock(mutex);
    // The size before is kept so that waiting readers are woken only when scans were really added,
    // not when none were due or the buffer was already full.
    const size_t before = devices[adc].queue.size();
    queueScans(devices[adc], Clock::now());
    if (devices[adc].queue.size() != before)
        scansQueued.notify_all();
}

// The trigger's ticks since the last call, each a scan into the buffer
// while it is enabled; the buffer keeps its first scans and drops new ones
// once full, as the kernel's kfifo does, which holds `length` rounded up to
// a power of two.
void BoardModel::queueScans(Device &device, Clock::time_point now)
{
    const Device &timer = devices[trigger];
    const bool flowing
        = device.present && device.enabled && adcRunning && timer.present && timer.rate > 0 && !device.trigger.empty();
    if (!flowing) {
        // Moving the clock along while nothing flows means the pause is not made up for later:
        // when the data flows again, counting begins at the last call and not at the start of the
        // pause.
        device.scanClock = now;
        return;
    }
    const auto period = std::chrono::nanoseconds(1000000000LL / timer.rate);
    // Whole ticks only. At 3200 Hz the period is 312500 ns, so 1 ms after the last tick 3 are due.
    const int64_t due = (now - device.scanClock) / period;
    if (due <= 0)
        return;
    // Moves by the counted ticks and not to now. In the example above that is 937500 ns, and the
    // remaining 62500 ns count towards the next tick. Setting it to now would lose that part on
    // every call and make the rate too low.
    device.scanClock += due * period;
    const int64_t room = std::max<int64_t>(0, kfifoScans(device.length) - int64_t(device.queue.size()));
    const int64_t kept = std::min(due, room);
    for (int64_t i = 0; i < kept; ++i)
        device.queue.push_back(adcSample(device.sampleIndex++, timer.rate));
    // Dropped scans use up their sample numbers too. The signal goes on in time while the buffer
    // is full, so a reader sees a gap in the tone and not a tone that stood still.
    device.sampleIndex += due - kept;
}

// Sample `index` of the ADC at `rate`: the held pure tone (a whole number of
// periods in every 256 consecutive samples), or three tones on the
// mid-scale offset with a little noise.
uint16_t BoardModel::adcSample(int64_t index, int rate)
{
    // The sample depends on its index and not on the clock, so a tone runs on smoothly however
    // irregularly queueScans() is called.
    double value = BoardLayout::adcMidScale;
    if (options.heldTone) {
        // Because a whole number of periods fits in the frame, reducing the index does not move
        // the phase, and the angle stays small and exact however long the board runs. A bin of 8
        // repeats every 32 samples; bin 0 is a constant offset by the amplitude.
        value += options.heldTone->second
                 * std::cos(2 * pi * options.heldTone->first * double(index % BoardLayout::frameSamples)
                            / BoardLayout::frameSamples);
    } else {
        std::normal_distribution<double> noise(0.0, 2.0);
        const double t = double(index) / rate;
        value += 700 * std::sin(2 * pi * 50 * t)
                 + 350 * (1 + 0.5 * std::sin(2 * pi * t / 9)) * std::sin(2 * pi * 130 * t)
                 + 200 * std::sin(2 * pi * 310 * t) + noise(random);
    }
    // The clamp comes before the cast, since a large amplitude can push the value below 0 or above
    // full scale, and uint16_t would wrap it around.
    return uint16_t(std::clamp(int(std::lround(value)), 0, BoardLayout::adcFullScale));
}

// Gravity seen by a board that rolls over once every 40 s while it pitches
// back and forth, with a little sensor noise.
int BoardModel::accelRaw(int axis)
{
    if (options.heldAccelRaw)
        return (*options.heldAccelRaw)[size_t(axis)];
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const double roll = 2 * pi * seconds / 40;
    const double pitch = 0.7 * std::sin(2 * pi * seconds / 23);
    std::normal_distribution<double> noise(0.0, 0.03);
    // Without the noise the three parts make a vector of length gravity at any angle, because the
    // squares of sine and cosine add up to 1. At the start both angles are 0 and all of it lies on
    // the third axis. Dividing by the scale turns it into the raw count that the driver would
    // show.
    const double value[] = {-gravity * std::sin(pitch), gravity * std::sin(roll) * std::cos(pitch),
                            gravity * std::cos(roll) * std::cos(pitch)};
    return int(std::lround((value[axis] + noise(random)) / BoardLayout::accelScale));
}

// The gyroscope sees the same turn.
int BoardModel::gyroRaw(int axis)
{
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::normal_distribution<double> noise(0.0, 0.003);
    // These are the time derivatives of the roll and pitch angles in accelRaw(): a steady 2 * pi /
    // 40, about 0.157, and a swing of up to 0.7 * 2 * pi / 23, about 0.191. The periods 40 and 23
    // and the factor 0.7 must be changed in both methods together.
    const double value[] = {2 * pi / 40, 0.7 * 2 * pi / 23 * std::cos(2 * pi * seconds / 23), 0.0};
    return int(std::lround((value[axis] + noise(random)) / BoardLayout::gyroScale));
}

// A probed device starts from its driver's defaults: the layout's texts.
void BoardModel::probe(Device &device)
{
    // Takes the first file with the role, and 0 when the device has none. A sensor without a
    // trigger frequency thus gets a rate of 0.
    const auto initial = [&device](Role role) {
        for (const File &file : device.files) {
            if (file.role == role)
                return std::atoi(file.contents.c_str());
        }
        return 0;
    };
    device.odr = initial(Role::SamplingFrequency);
    device.rate = initial(Role::TriggerFrequency);
    device.channel = false;
    device.trigger.clear();
    device.length = unsigned(initial(Role::BufferLength));
    device.watermark = unsigned(initial(Role::BufferWatermark));
    device.enabled = false;
    // Marks the device as not started since its probe, so that readBuffer() gives the end of the
    // file until the first enable.
    device.bytesPerDatum = 0;
    device.queue.clear();
}

// A device by its directory ("iio:device2", present ones first) or its name
// ("lsm6ds3_accel").
BoardModel::Device *BoardModel::deviceNamed(const std::string &name)
{
    const auto directoryIs
        = [this, &name](const Device &device) { return directoryOf(device) == devicesDir + name + "/"; };
    // A device that is gone keeps its last index, which another one may have by now. Present
    // devices are therefore searched by directory first, or "iio:device0" could pick the absent
    // one. The second round finds devices by name, and absent ones by their old directory, which a
    // plug needs.
    for (Device &device : devices) {
        if (device.present && directoryIs(device))
            return &device;
    }
    for (Device &device : devices) {
        if (device.name == name || directoryIs(device))
            return &device;
    }
    return nullptr;
}

// Whether a present device other than `except` has "<prefix>N", or a gone
// one still holds it: the IIO core frees a device's index only with its last
// reference, which a descriptor kept open on its character device holds.
bool BoardModel::taken(const std::string &prefix, int index, const Device *except) const
{
    // Must be spelled as characterDeviceOf() does it, since it is compared with the path stored in
    // the handle at open.
    const std::string heldOpen = "dev/" + prefix + std::to_string(index);
    return std::any_of(devices.begin(), devices.end(),
                       [&](const Device &device) {
                           return &device != except && device.present && device.prefix == prefix
                                  && device.index == index;
                       })
           || std::any_of(handles.begin(), handles.end(), [&](const auto &entry) {
                  return entry.second.node.kind == Kind::Buffer && entry.second.path == heldOpen && gone(entry.second);
              });
}

// The lowest index no present device has, as the kernel gives them.
int BoardModel::freeIndex(const std::string &prefix) const
{
    int index = 0;
    // For example, the ADC was iio:device0 and is unplugged while its character device is still
    // open, with 1 and 2 in use. The old handle holds 0, so a plug gives 3. Once that handle is
    // closed, 0 would be free again.
    while (taken(prefix, index, nullptr))
        ++index;
    return index;
}

const char *BoardModel::commandHelp()
{
    return "unplug DEVICE...          the devices go away (iio:device0, iio:device1, iio:device2, trigger0,\n"
           "                          or a name such as lsm6ds3_accel): their directories vanish, kept-open\n"
           "                          descriptors fail with ENODEV (for the ADC also dev/iio:deviceN)\n"
           "plug DEVICE... [at INDEX] [scale TEXT]\n"
           "                          they come back as new devices with new files, at driver defaults, at\n"
           "                          the lowest free index as the kernel gives them (INDEX: iio:device3 or 3,\n"
           "                          one device, refused when taken); TEXT: the scale files' new text\n"
           "move DEVICE INDEX [scale TEXT]\n"
           "                          unplug and plug at INDEX in one step (a rebind elsewhere)\n"
           "fail PATH ERRNO           reads and writes of one attribute fail (EIO, ETIMEDOUT, 5, ...)\n"
           "return PATH BYTES         reads of one attribute return BYTES (C escapes: \\n \\t \\xHH)\n"
           "heal PATH                 the attribute answers normally again\n"
           "adc stop | adc start      the ADC's data stops or flows again (the buffer stays enabled)\n"
           "tone BIN,AMPLITUDE        the ADC holds this pure tone from now on\n"
           "PATH is relative to /sys/bus/iio/devices (iio:device2/in_accel_x_raw) or the app's own path.\n"
           "ROOT/layout reads as --print-layout prints, with the devices where they are now.\n";
}

std::string BoardModel::command(const std::string &line)
{
    static const std::map<std::string, Command> verbs
        = {{"unplug", &BoardModel::commandUnplug}, {"plug", &BoardModel::commandPlug},
           {"move", &BoardModel::commandMove},     {"fail", &BoardModel::commandFail},
           {"return", &BoardModel::commandReturn}, {"heal", &BoardModel::commandHeal},
           {"tone", &BoardModel::commandTone},     {"adc", &BoardModel::commandAdc}};
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::string error;
    {
        // The lock covers the whole command, so that a reader does not see a move half done. The
        // command methods rely on it and must not lock again themselves.
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = verbs.find(verb);
        error = found == verbs.end() ? "unknown command \"" + verb + "\"" : (this->*found->second)(words);
    }
    report("control " + line + ": " + (error.empty() ? "done" : error));
    return error;
}

std::string BoardModel::commandUnplug(std::istringstream &words)
{
    std::string name, error;
    bool any = false;
    // Stops at the first name that fails, but those before it are already unplugged. That is why
    // the nodes are laid out again below even when there is an error.
    while (error.empty() && words >> name) {
        any = true;
        Device *device = deviceNamed(name);
        error = device ? unplug(*device, name) : "no device " + name;
    }
    rebuild();
    // Wakes blocked buffer reads, which then find the device gone and answer ENODEV without
    // waiting out their interval.
    scansQueued.notify_all();
    return any ? error : "unplug wants a device";
}

std::string BoardModel::commandPlug(std::istringstream &words)
{
    std::vector<std::string> names;
    std::string place, scale;
    std::string error = parsePlugWords(words, &names, &place, &scale);
    // Two devices cannot have one index, so a place is refused for several names before any of
    // them is plugged.
    if (error.empty() && !place.empty() && names.size() > 1)
        error = "at takes one device";
    for (size_t i = 0; error.empty() && i < names.size(); ++i) {
        Device *device = deviceNamed(names[i]);
        error = device ? plug(*device, names[i], place, scale) : "no device " + names[i];
    }
    rebuild();
    scansQueued.notify_all();
    return error;
}

std::string BoardModel::commandMove(std::istringstream &words)
{
    std::string name, place, word, scale;
    // After the two required words there may be nothing, or "scale" with its text. Any other third
    // word is an error.
    if (!(words >> name >> place) || ((words >> word) && (word != "scale" || !(words >> scale))))
        return "move wants DEVICE INDEX [scale TEXT]";
    Device *device = deviceNamed(name);
    if (!device)
        return "no device " + name;
    // Checked before the unplug so that a bad or occupied index leaves the device where it is. The
    // device itself is left out of the check, as its own index is about to become free.
    if (parseIndex(place, device->prefix) < 0 || taken(device->prefix, parseIndex(place, device->prefix), device))
        return "cannot move " + name + " to " + place;
    if (device->present)
        unplug(*device, name);
    const std::string error = plug(*device, name, place, scale);
    rebuild();
    scansQueued.notify_all();
    return error;
}

std::string BoardModel::unplug(Device &device, const std::string &name)
{
    if (!device.present)
        return name + " is not plugged in";
    device.present = false;
    // The ADC loses its selected trigger along with the device. Plugging the trigger in again does
    // not bring it back: current_trigger has to be written anew before the next start.
    if (device.kind == DeviceKind::Trigger)
        devices[size_t(adc)].trigger.clear();
    return std::string();
}

// Probed again at `place` ("": the lowest free index), with `scale` as its
// scale files' text when given.
std::string BoardModel::plug(Device &device, const std::string &name, const std::string &place,
                             const std::string &scale)
{
    // Worked out before the device is changed in any way, so a refusal below leaves it as it was.
    // With an empty place freeIndex() supplies a number that is not taken.
    const int index = place.empty() ? freeIndex(device.prefix) : parseIndex(place, device.prefix);
    if (device.present)
        return name + " is plugged in";
    if (index < 0 || taken(device.prefix, index, &device))
        return "no free place " + place + " for " + name;
    for (File &file : device.files) {
        // The new text gets a newline at its end when it has none, like a sysfs attribute. It
        // replaces the stored contents, so it also stays for later plugs that give no scale.
        if (!scale.empty() && (file.key == "scale" || endsWith(file.key, "_scale")))
            file.contents = scale.back() == '\n' ? scale : scale + "\n";
    }
    // The order matters: probe() resets the state while the device still counts as absent. The new
    // generation then makes handles from before the unplug fail even if the device returns at the
    // same index.
    probe(device);
    device.index = index;
    ++device.generation;
    device.present = true;
    return std::string();
}

// A board path from a command's PATH, and whether it is an attribute.
std::string BoardModel::attributePath(std::string path, bool *found) const
{
    // Three spellings lead to the same key: "iio:device2/in_accel_x_raw", the same with
    // "sys/bus/iio/devices/" in front, and that with a leading slash.
    if (path.compare(0, 1, "/") == 0)
        path.erase(0, 1);
    if (path.compare(0, devicesDir.size(), devicesDir) != 0 && path.compare(0, 4, "dev/") != 0)
        path = devicesDir + path;
    const auto node = nodes.find(path);
    *found = node != nodes.end() && node->second.kind == Kind::Attribute;
    return path;
}

std::string BoardModel::commandFail(std::istringstream &words)
{
    std::string path, name;
    words >> path >> name;
    bool found = false;
    path = attributePath(path, &found);
    if (!found)
        return "no attribute " + path;
    const int value = errnoOf(name);
    if (value <= 0)
        return "fail wants an errno such as EIO";
    // Replaces whatever was planned for this path. It is tied to the path and not the device, so
    // it stays through an unplug until heal removes it or another command replaces it.
    faults[path] = Fault{value, std::nullopt};
    return std::string();
}

std::string BoardModel::commandReturn(std::istringstream &words)
{
    std::string path, rest;
    words >> path;
    bool found = false;
    path = attributePath(path, &found);
    if (!found)
        return "no attribute " + path;
    // The rest of the line is taken as it is, with one separating space removed, so further spaces
    // belong to the answer. Nothing adds a newline: it has to be written as an escape. With no
    // bytes at all the attribute reads as empty.
    std::getline(words, rest);
    if (!rest.empty() && rest[0] == ' ')
        rest.erase(0, 1);
    faults[path] = Fault{0, unescaped(rest)};
    return std::string();
}

std::string BoardModel::commandHeal(std::istringstream &words)
{
    std::string path;
    words >> path;
    bool found = false;
    path = attributePath(path, &found);
    if (!found)
        return "no attribute " + path;
    faults.erase(path);
    return std::string();
}

// A new held tone from the next scan on.
std::string BoardModel::commandTone(std::istringstream &words)
{
    int bin = -1, amplitude = 0;
    char comma = 0;
    // 128 is half of the 256-sample frame, the highest frequency that samples can carry: such a
    // tone swaps sides with each sample. The space-free form "8,500" parses as bin 8, amplitude
    // 500.
    if (!(words >> bin >> comma >> amplitude) || comma != ',' || bin < 0 || bin > 128)
        return "tone wants BIN,AMPLITUDE";
    options.heldTone = std::make_pair(bin, amplitude);
    return std::string();
}

std::string BoardModel::commandAdc(std::istringstream &words)
{
    std::string what;
    words >> what;
    if (what != "stop" && what != "start")
        return "adc wants stop or start";
    // Collects what was due under the old state before the switch, so a stop does not lose the
    // scans up to it. Resetting the clock afterwards keeps the stopped time from being filled in
    // after a start.
    queueScans(devices[size_t(adc)], Clock::now());
    adcRunning = what == "start";
    devices[size_t(adc)].scanClock = Clock::now();
    return std::string();
}

std::string BoardModel::layout()
{
    std::lock_guard<std::mutex> lock(mutex);
    // The lock is taken here and not in layoutText(), because read() calls that one with the lock
    // already held.
    return layoutText();
}

std::string BoardModel::layoutText() const
{
    std::string lines;
    const auto line
        = [&lines](const std::string &name, const std::string &value) { lines += name + "=" + value + "\n"; };
    if (!options.root.empty()) {
        line("root", options.root);
        line("control", options.root + "/" + controlFile);
    }
    line("devices", appPath(devicesDir.substr(0, devicesDir.size() - 1)));
    // Walks the devices and not the nodes, since the keys come from the role and the file's key.
    // The paths follow the current index, so a program that reads the layout again after a move
    // finds the new places.
    for (const Device &device : devices) {
        if (!device.present)
            continue;
        const std::string role = roleName(int(device.kind));
        const std::string directory = directoryOf(device);
        line(role, appPath(directory.substr(0, directory.size() - 1)));
        if (device.kind == DeviceKind::Adc)
            line("adc_device", appPath(characterDeviceOf(device)));
        for (const File &file : device.files) {
            if (!file.key.empty())
                line(role + "_" + file.key, appPath(directory + file.name));
        }
    }
    line("log", options.log.empty() ? "-" : options.log);
    return lines;
}

std::vector<std::pair<std::string, BoardModel::Entry>> BoardModel::entries()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::pair<std::string, Entry>> all;
    for (const auto &[path, node] : nodes)
        all.emplace_back(path, Entry{node.kind, node.mode, node.uid, node.gid});
    return all;
}

std::string BoardModel::contents(const std::string &path)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = nodes.find(path);
    if (found == nodes.end() || found->second.kind != Kind::Attribute)
        return std::string();
    // A temporary handle that is not entered in handles. It lets show() be used as for an open
    // file, without the sensor's sleep and without planned faults.
    Handle handle{path, found->second, 0, O_RDONLY, std::string(), false};
    std::string text;
    // A plain file cannot refuse a read: the buffer's busy converter reads
    // as its latest sample.
    const bool enabled = devices[adc].enabled;
    devices[adc].enabled = false;
    show(handle, &text);
    devices[adc].enabled = enabled;
    return text;
}

std::string BoardModel::latestFrame()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!adcRunning)
        return std::string();
    // The frame is calculated from the elapsed time and not taken from the queue, so asking for it
    // takes no scans away from a reader and leaves sampleIndex alone. After 2 s at 3200 Hz the
    // first index is 6401.
    const int rate = devices[size_t(trigger)].rate;
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const int64_t oldest = (rate > 0 ? int64_t(seconds * rate) : 0) + 1;
    // A flat mid-scale line until the trigger has a rate.
    const QByteArray frame = Le16::frame([&](int i) {
        return rate > 0 || options.heldTone ? double(adcSample(oldest + i, std::max(rate, 1)))
                                            : double(BoardLayout::adcMidScale);
    });
    return text(frame);
}

void BoardModel::written(const std::string &path, const std::string &bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = nodes.find(path);
    if (found == nodes.end() || found->second.kind != Kind::Attribute)
        return;
    // Runs the same store() as a write through a handle, so the state follows what was written. A
    // refusal can only be logged, since the file has its new contents by then.
    const std::string answer = record(path, bytes, 0);
    Handle handle{path, found->second, 0, O_WRONLY, std::string(), false};
    const long result = store(handle, bytes);
    report(answer
           + (result < 0 ? errnoName(int(-result)) + " (a plain file took it anyway)"
                         : "ok " + std::to_string(result) + " bytes")
           + " (plain file: its contents after the close)");
}
