// SPDX-License-Identifier: GPL-3.0-or-later
// The model itself: its devices, the tree of their files, and the file
// operations on handles (open with its permissions, read through show(),
// write through store()).
#include "boardmodel.h"

#include "modelsupport.h"
#include "boarddrivers.h"
#include "boardtext.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>

using namespace ModelSupport;
using BoardText::errnoName;
using BoardText::quoted;

BoardModel::BoardModel(const Options &options, Reporter reporter)
    : options(options), reporter(std::move(reporter)), started(Clock::now())
{
    for (const BoardLayout::Device &described :
         BoardLayout::board(true, options.sharedScale, options.adcBits, triggerOrder(options)))
        addDevice(described);
    for (Device &device : devices) {
        probe(device);
        if (device.kind == DeviceKind::Accel)
            device.present = options.accelerometer;
    }
    adcRunning = !options.silentAdc;
    rebuild();
}

QStringList BoardModel::triggerOrder(const Options &options)
{
    QStringList order;
    for (const std::string &name : options.triggerOrder)
        order << QString::fromStdString(name);
    return order.isEmpty() ? BoardLayout::defaultTriggerOrder() : order;
}

void BoardModel::addDevice(const BoardLayout::Device &described)
{
    static const std::map<QString, DeviceKind> kinds = {{QStringLiteral("adc"), DeviceKind::Adc},
                                                        {QStringLiteral("gyroscope"), DeviceKind::Gyro},
                                                        {QStringLiteral("accelerometer"), DeviceKind::Accel},
                                                        {QStringLiteral("trigger"), DeviceKind::Trigger}};
    Device device;
    device.kind = kinds.at(described.role);
    const std::string directory = text(described.directory);
    const size_t digits = directory.find_first_of("0123456789");
    device.prefix = directory.substr(0, digits);
    device.index = std::atoi(directory.c_str() + digits);
    const QVector<BoardLayout::Write> writes = BoardLayout::startupWrites(true, triggerOrder(options));
    for (const BoardLayout::File &file : described.files) {
        const QString path = described.directory + file.name;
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
    else if (device.kind == DeviceKind::Trigger && device.name == "tim2_trgo")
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
    addDirectory(directory.substr(0, directory.size() - 1));
    for (const File &file : device.files) {
        for (size_t at = file.name.find('/'); at != std::string::npos; at = file.name.find('/', at + 1))
            addDirectory(directory + file.name.substr(0, at));
        Node node{Kind::Attribute, i, file.role, file.axis, mode_t(BoardLayout::mode(file.role)), 0, 0, file.contents};
        // What the package's udev rule gives the attributes the app writes.
        if (options.group && file.groupWritable) {
            node.mode = 0664;
            node.gid = *options.group;
        }
        nodes[directory + file.name] = node;
    }
    if (device.kind == DeviceKind::Adc) {
        const bool group = options.group.has_value();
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

long BoardModel::read(uint64_t id, char *buffer, size_t size, off_t offset, const std::function<bool()> &interrupted,
                      int flags)
{
    std::unique_lock<std::mutex> lock(mutex);
    const auto found = handles.find(id);
    if (found == handles.end())
        return -EBADF;
    Handle &handle = found->second;
    if (gone(handle))
        return -ENODEV;
    if (handle.node.kind == Kind::Buffer)
        return readBuffer(handle, buffer, size, ((flags < 0 ? handle.flags : flags) & O_NONBLOCK) != 0, lock,
                          interrupted);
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
    Device &device = devices[size_t(handle.node.device)];
    const auto number = [](long value) { return std::to_string(value) + "\n"; };
    switch (handle.node.role) {
    case Role::Fixed:
    case Role::Info: *shown = handle.node.fixed; break;
    case Role::AxisRaw:
        *shown = number(device.kind == DeviceKind::Accel ? accelRaw(handle.node.axis) : gyroRaw(handle.node.axis));
        break;
    // st_lsm6dsx_read_raw(): IIO_VAL_INT_PLUS_MICRO of the rate in mHz.
    case Role::SamplingFrequency: *shown = BoardDrivers::rateText(device.odr); break;
    case Role::Scale: *shown = device.scaleText; break;
    case Role::Polarity: *shown = device.polarity + "\n"; break;
    case Role::MasterMode: *shown = device.masterMode + "\n"; break;
    case Role::VoltageRaw:
        // The converter is the buffer's while it captures.
        if (device.enabled)
            return -EBUSY;
        *shown = number(adcSample(device.sampleIndex, std::max(pacingRate(device), 1)));
        break;
    case Role::ScanEnable: *shown = number(device.channel); break;
    // No trigger reads as nothing at all, not an empty line.
    case Role::CurrentTrigger: *shown = device.trigger.empty() ? "" : device.trigger + "\n"; break;
    case Role::BufferWatermark: *shown = number(device.watermark); break;
    // The IIO core prints the length as a signed int ("%d").
    case Role::BufferLength: *shown = number(int32_t(device.length)); break;
    case Role::BufferEnable: *shown = number(device.enabled); break;
    case Role::DataAvailable:
        queueScans(device, Clock::now());
        *shown = number(long(device.queue.size()));
        break;
    // stm32_tt_read_frequency(): what the timer runs at, 0 while stopped.
    case Role::TriggerFrequency: *shown = number(long(BoardDrivers::achievedRate(device.rate))); break;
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
