// SPDX-License-Identifier: GPL-3.0-or-later
// Where everything is (the printed layout), and what a front of plain
// files needs: every entry, an attribute's text now, writes seen afterwards.
#include "boardmodel.h"

#include "modelsupport.h"
#include "boardtext.h"

#include <fcntl.h>

using namespace ModelSupport;
using BoardText::errnoName;
using BoardText::quoted;

// Prints the board's layout and lets a front that keeps plain files copy the tree out and feed
// edits back. Such a front takes the paths from entries(), fills each attribute with contents(),
// and hands changed text to written(), which runs it through store() and reports the outcome. The
// public methods take the mutex themselves, while layoutText() takes no lock and relies on its
// caller holding it.
std::string BoardModel::layout()
{
    std::lock_guard<std::mutex> lock(mutex);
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
    for (const Device &device : devices) {
        // The timer's other triggers are not the app's.
        if (!device.present || (device.kind == DeviceKind::Trigger && device.name != "tim2_trgo"))
            continue;
        const std::string role = roleName(int(device.kind));
        const std::string directory = directoryOf(device);
        // directoryOf() ends in a slash, which is kept for joining file names but dropped here:
        // "sys/bus/iio/devices/iio:device0/" prints as "/sys/bus/iio/devices/iio:device0".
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
    // The map yields paths in sorted order, so "a" comes before "a/b".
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
    // This handle is never entered in handles, so it needs no release().
    Handle handle{path, found->second, 0, O_RDONLY, std::string(), false};
    std::string text;
    // A plain file cannot refuse a read: the buffer's busy converter reads
    // as its latest sample.
    const bool enabled = devices[adc].enabled;
    devices[adc].enabled = false;
    // The result is dropped, so a caller cannot tell a failed read from an empty text. The mutex
    // stays held until the flag is restored, so no other thread holding it sees the buffer as
    // stopped.
    show(handle, &text);
    devices[adc].enabled = enabled;
    return text;
}

void BoardModel::written(const std::string &path, const std::string &bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = nodes.find(path);
    if (found == nodes.end() || found->second.kind != Kind::Attribute)
        return;
    const std::string answer = record(path, bytes, 0);
    Handle handle{path, found->second, 0, O_WRONLY, std::string(), false};
    // A refusal is only reported, as the file already holds the new text: -EINVAL is negated to
    // EINVAL for its name.
    const long result = store(handle, bytes);
    report(answer
           + (result < 0 ? errnoName(int(-result)) + " (a plain file took it anyway)"
                         : "ok " + std::to_string(result) + " bytes")
           + " (plain file: its contents after the close)");
}
