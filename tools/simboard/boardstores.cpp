// SPDX-License-Identifier: GPL-3.0-or-later
// The IIO core's and the drivers' write rules: each attribute's store().
#include "boardmodel.h"

#include "modelsupport.h"

#include <algorithm>
#include <cerrno>
#include <map>

using namespace ModelSupport;

long BoardModel::store(const Handle &handle, const std::string &bytes)
{
    static const std::map<Role, Store> stores = {{Role::SamplingFrequency, &BoardModel::storeSensorRate},
                                                 {Role::TriggerFrequency, &BoardModel::storeTriggerRate},
                                                 {Role::ScanEnable, &BoardModel::storeScanEnable},
                                                 {Role::CurrentTrigger, &BoardModel::storeCurrentTrigger},
                                                 {Role::BufferWatermark, &BoardModel::storeWatermark},
                                                 {Role::BufferLength, &BoardModel::storeLength},
                                                 {Role::BufferEnable, &BoardModel::storeEnable}};
    const auto found = stores.find(handle.node.role);
    // Channel values that have no store(): the IIO core's answer.
    if (found == stores.end())
        return -EINVAL;
    // The attribute gets the bytes as a C string: a NUL ends the value.
    const int result = (this->*found->second)(devices[size_t(handle.node.device)], bytes.substr(0, bytes.find('\0')));
    return result < 0 ? result : long(bytes.size());
}

// The next supported rate at or above the one asked for.
int BoardModel::storeSensorRate(Device &device, const std::string &value)
{
    double asked = 0;
    if (!parseFixed(value, &asked))
        return -EINVAL;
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
    queueScans(devices[size_t(adc)], Clock::now());
    if (int(rate) != device.rate)
        report("adc sampling at " + std::to_string(rate) + " Hz");
    device.rate = int(rate);
    return 0;
}

int BoardModel::storeScanEnable(Device &device, const std::string &value)
{
    bool on = false;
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
    if (scans == device.length)
        return 0;
    if (device.enabled)
        return -EBUSY;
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
    if (on && (!device.channel || device.trigger.empty()))
        return -EINVAL;
    // The kfifo refuses a room whose bytes would not fit in an unsigned int.
    if (on && kfifoScans(device.length) > int64_t(0xffffffffU / 2))
        return -EINVAL;
    queueScans(device, Clock::now());
    if (on) {
        device.queue.clear();
        device.bytesPerDatum = 2;
    }
    device.enabled = on;
    device.scanClock = Clock::now();
    scansQueued.notify_all();
    return 0;
}
