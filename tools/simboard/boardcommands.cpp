// SPDX-License-Identifier: GPL-3.0-or-later
// The control commands: unplug, plug and move devices, faults on
// attributes, the ADC's data and its tone.
#include "boardmodel.h"

#include "modelsupport.h"
#include "boardtext.h"

#include <algorithm>
#include <map>

using namespace ModelSupport;
using BoardText::errnoOf;

namespace {

// "plug DEVICE... [at INDEX] [scale TEXT]": the names, and the place and
// scale when given (-1, "" otherwise).
std::string parsePlugWords(std::istringstream &words, std::vector<std::string> *names, std::string *place,
                           std::string *scale)
{
    // Options and names may come in any order: "plug lsm6ds3_accel at 3 scale 0.5" gives one name,
    // place "3" and scale "0.5". A repeated option overwrites the earlier value.
    for (std::string word; words >> word;) {
        // The condition itself reads the option's value, so the value never reaches the test below
        // that collects device names.
        if (word == "at" && !(words >> *place))
            return "at wants an index such as iio:device3";
        if (word == "scale" && !(words >> *scale))
            return "scale wants the scale's text";
        if (word != "at" && word != "scale")
            names->push_back(word);
    }
    return names->empty() ? "plug wants a device" : std::string();
}

} // namespace

// A device by its directory ("iio:device2", present ones first) or its name
// ("lsm6ds3_accel").
BoardModel::Device *BoardModel::deviceNamed(const std::string &name)
{
    const auto directoryIs
        = [this, &name](const Device &device) { return directoryOf(device) == devicesDir + name + "/"; };
    // An unplugged device keeps its last index, so its old directory may by now belong to another
    // device. Searching the present ones first makes that directory mean its current holder.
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
    // Handles keep the path they were opened with, so a gone holder is matched by its old
    // character device path, whatever index its device has since.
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
    // With iio:device1 and iio:device2 present and a descriptor from before an unplug still open
    // on dev/iio:device0, 0, 1 and 2 are taken and the result is 3. Once that descriptor is
    // released, 0 is free again.
    int index = 0;
    while (taken(prefix, index, nullptr))
        ++index;
    return index;
}

// Also what a read of the control file returns.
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
           "adc part N                the buffer's next run, from its next enable, gives N scans and no more\n"
           "                          (a trigger that came late: a capture then finds part of a frame)\n"
           "tone BIN,AMPLITUDE        the ADC holds this pure tone from now on\n"
           "PATH is relative to /sys/bus/iio/devices (iio:device2/in_accel_x_raw) or the app's own path.\n"
           "ROOT/layout reads as --print-layout prints, with the devices where they are now.\n";
}

// Runs one line and returns its error text, empty on success; write() turns a non-empty one into
// EINVAL for the writer.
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
        // The handlers run with the mutex held. It is not recursive, so a handler must not call
        // public methods that lock it, such as advance() or lookup(); write() likewise lets go of
        // it before it comes here.
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = verbs.find(verb);
        error = found == verbs.end() ? "unknown command \"" + verb + "\"" : (this->*found->second)(words);
    }
    report("control " + line + ": " + (error.empty() ? "done" : error));
    return error;
}

// Stops at the first error, but devices already handled stay unplugged: "unplug iio:device1
// nosuch" removes iio:device1 and still answers with an error.
std::string BoardModel::commandUnplug(std::istringstream &words)
{
    std::string name, error;
    bool any = false;
    while (error.empty() && words >> name) {
        any = true;
        Device *device = deviceNamed(name);
        error = device ? unplug(*device, name) : "no device " + name;
    }
    // Needed after an error too, since earlier names on the line may have changed the devices and
    // the nodes must match them.
    rebuild();
    // Wakes blocked buffer reads, which then find their device gone and return ENODEV without
    // waiting out their 5 ms sleep.
    scansQueued.notify_all();
    return any ? error : "unplug wants a device";
}

std::string BoardModel::commandPlug(std::istringstream &words)
{
    std::vector<std::string> names;
    std::string place, scale;
    std::string error = parsePlugWords(words, &names, &place, &scale);
    // Two devices of one prefix cannot share an index, so a given place goes with a single name.
    if (error.empty() && !place.empty() && names.size() > 1)
        error = "at takes one device";
    // Each plug() marks its device present before the next one looks for a free index, so several
    // devices on one line get different places.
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
    if (!(words >> name >> place) || ((words >> word) && (word != "scale" || !(words >> scale))))
        return "move wants DEVICE INDEX [scale TEXT]";
    Device *device = deviceNamed(name);
    if (!device)
        return "no device " + name;
    // Checked before the unplug, so that a move refused here leaves the device plugged in where it
    // was. The device itself is passed as the exception, as its own present index is no obstacle.
    if (parseIndex(place, device->prefix) < 0 || taken(device->prefix, parseIndex(place, device->prefix), device))
        return "cannot move " + name + " to " + place;
    // A device that is already unplugged can be moved too; the move is then a plain plug at that
    // index.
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
    // Handles are not touched: gone() sees the flag, and their next read or write fails with
    // ENODEV.
    device.present = false;
    // An ADC paced by this trigger loses it. pacingRate() then gives 0 and queueScans() adds no
    // more scans.
    if (device.kind == DeviceKind::Trigger && devices[size_t(adc)].trigger == device.name)
        devices[size_t(adc)].trigger.clear();
    return std::string();
}

// Probed again at `place` ("": the lowest free index), with `scale` as its
// scale files' text when given.
std::string BoardModel::plug(Device &device, const std::string &name, const std::string &place,
                             const std::string &scale)
{
    const int index = place.empty() ? freeIndex(device.prefix) : parseIndex(place, device.prefix);
    if (device.present)
        return name + " is plugged in";
    if (index < 0 || taken(device.prefix, index, &device))
        return "no free place " + place + " for " + name;
    // Done before rebuild() copies the contents into the nodes. The text is stored in the device's
    // own files, so it also lasts through later unplugs.
    for (File &file : device.files) {
        if (!scale.empty() && (file.key == "scale" || endsWith(file.key, "_scale")))
            file.contents = scale.back() == '\n' ? scale : scale + "\n";
    }
    probe(device);
    device.index = index;
    // Keeps descriptors from before the unplug dead: a handle opened at generation 1 does not
    // match a device that is back at generation 2, even at the same path.
    ++device.generation;
    device.present = true;
    return std::string();
}

// A board path from a command's PATH, and whether it is an attribute.
std::string BoardModel::attributePath(std::string path, bool *found) const
{
    // Node paths have no leading slash, so an absolute path is cut to match them.
    if (path.compare(0, 1, "/") == 0)
        path.erase(0, 1);
    if (path.compare(0, devicesDir.size(), devicesDir) != 0 && path.compare(0, 4, "dev/") != 0)
        path = devicesDir + path;
    // The tree holds present devices only, so an unplugged device's attributes are not found and
    // cannot be given a fault or healed.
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
    // Replaces an earlier fault on the path, including bytes set by "return". Faults are looked up
    // on use, so descriptors already open meet it too.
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
    // The rest of the line keeps its spaces. Only the one that separates it from the path is
    // dropped, so further leading spaces are part of the answer.
    std::getline(words, rest);
    if (!rest.empty() && rest[0] == ' ')
        rest.erase(0, 1);
    // With error 0 only reads change; writes still reach store().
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
    // Healing an attribute that has no fault is no error.
    faults.erase(path);
    return std::string();
}

// A new held tone from the next scan on.
std::string BoardModel::commandTone(std::istringstream &words)
{
    // Bin 0 shifts the level by the amplitude, and bin 128, half of the 256 samples, alternates
    // between plus and minus it. The amplitude is not limited here, as adcSample() clamps the sum
    // to the converter's range.
    int bin = -1, amplitude = 0;
    char comma = 0;
    if (!(words >> bin >> comma >> amplitude) || comma != ',' || bin < 0 || bin > 128)
        return "tone wants BIN,AMPLITUDE";
    options.heldTone = std::make_pair(bin, amplitude);
    return std::string();
}

std::string BoardModel::commandAdc(std::istringstream &words)
{
    std::string what;
    words >> what;
    if (what == "part") {
        int64_t scans = -1;
        if (!(words >> scans) || scans < 0)
            return "adc part wants a number of scans";
        // Only noted for the next run; the limit of the current one, runScans, stays as it is. 0
        // is accepted and means a run without scans.
        partScans = scans;
        return std::string();
    }
    if (what != "stop" && what != "start")
        return "adc wants stop, start or part N";
    // Settles the ticks up to now under the old state. At 1000 scans a second, a stop 30 ms after
    // the last call still queues those 30 scans, if there is room; after the flag changes they
    // would be lost.
    queueScans(devices[size_t(adc)], Clock::now());
    adcRunning = what == "start";
    // Ticks count from this moment, so the time spent stopped yields no scans after a start.
    devices[size_t(adc)].scanClock = Clock::now();
    return std::string();
}
