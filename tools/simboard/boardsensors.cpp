// SPDX-License-Identifier: GPL-3.0-or-later
// The motion sensors: a raw read's wait, the values they see, and a
// probed device's defaults.
#include "boardmodel.h"

#include "modelsupport.h"

#include "boarddrivers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace ModelSupport;

int BoardModel::rawDelayMs(const Device &device) const
{
    if (options.rawReadMs >= 0)
        return options.rawReadMs;
    // The driver powers the sensor up and sleeps three output periods.
    return 3 * 1000 * 1000 / std::max(device.odr, 1);
}

// The driver's sleep before a raw value, with nothing locked meanwhile.
// Answers 0, or a negative errno when the handle or its device went away.
long BoardModel::waitRawRead(uint64_t id, std::unique_lock<std::mutex> &lock)
{
    const Handle &handle = handles.at(id);
    const int delay = rawDelayMs(devices[size_t(handle.node.device)]);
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
    lock.lock();
    const auto found = handles.find(id);
    if (found == handles.end())
        return -EBADF;
    return gone(found->second) ? -ENODEV : 0;
}

// The full scale of the sensor of this kind, in 1e-9 units per LSB.
int BoardModel::gainOf(DeviceKind kind) const
{
    for (const Device &device : devices) {
        if (device.kind == kind)
            return std::max(device.gain, 1);
    }
    return 1;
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
    const double value[] = {-gravity * std::sin(pitch), gravity * std::sin(roll) * std::cos(pitch),
                            gravity * std::cos(roll) * std::cos(pitch)};
    return int(std::lround((value[axis] + noise(random)) / (gainOf(DeviceKind::Accel) * 1e-9)));
}

// The gyroscope sees the same turn.
int BoardModel::gyroRaw(int axis)
{
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::normal_distribution<double> noise(0.0, 0.003);
    const double value[] = {2 * pi / 40, 0.7 * 2 * pi / 23 * std::cos(2 * pi * seconds / 23), 0.0};
    return int(std::lround((value[axis] + noise(random)) / (gainOf(DeviceKind::Gyro) * 1e-9)));
}

// A probed device starts from its driver's defaults: the layout's texts.
void BoardModel::probe(Device &device)
{
    const auto initial = [&device](Role role) {
        for (const File &file : device.files) {
            if (file.role == role)
                return std::atoi(file.contents.c_str());
        }
        return 0;
    };
    // st_lsm6dsx_alloc_iiodev(): the first rate of the table; the scale as
    // the layout (or a plug's scale) gives it.
    device.odr = BoardDrivers::sensorRatesMilliHz().front();
    device.gain = 0;
    for (const File &file : device.files) {
        if (file.role == Role::Scale) {
            device.scaleText = file.contents;
            device.gain = int(std::lround(std::strtod(file.contents.c_str(), nullptr) * 1e9));
        }
    }
    if (device.gain <= 0)
        device.gain = device.kind == DeviceKind::Gyro ? BoardDrivers::gyroGainsNano().front()
                                                      : BoardDrivers::accelGainsNano().front();
    // stm32-timer-trigger: stopped, master mode reset, until a rate is set.
    device.rate = 0;
    device.masterMode = "reset";
    device.polarity = "rising-edge";
    device.channel = false;
    device.trigger.clear();
    device.length = unsigned(initial(Role::BufferLength));
    device.watermark = unsigned(initial(Role::BufferWatermark));
    device.enabled = false;
    device.bytesPerDatum = 0;
    device.queue.clear();
}
