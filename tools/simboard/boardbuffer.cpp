// SPDX-License-Identifier: GPL-3.0-or-later
// The ADC's triggered buffer: scans queued at the trigger's rate, the
// character device's reads and poll(), the samples themselves.
#include "boardmodel.h"

#include "modelsupport.h"
#include "boarddrivers.h"
#include "le16frame.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <fcntl.h>

using namespace ModelSupport;

bool BoardModel::bufferReady(const Device &device) const
{
    // A disabled buffer is drained scan by scan.
    const size_t wanted = device.enabled ? size_t(std::max(device.watermark, 1u)) : 1;
    return device.queue.size() >= wanted;
}

long BoardModel::readBuffer(Handle &handle, char *buffer, size_t size, bool nonBlocking,
                            std::unique_lock<std::mutex> &lock, const std::function<bool()> &interrupted)
{
    Device &device = devices[handle.node.device];
    if (device.bytesPerDatum == 0)
        return 0;
    const size_t datum = size_t(device.bytesPerDatum);
    if (size < datum)
        return -EINVAL;
    const int generation = handle.generation;
    for (;;) {
        if (!device.present || device.generation != generation)
            return -ENODEV;
        queueScans(device, Clock::now());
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
        scansQueued.wait_for(lock, std::chrono::milliseconds(5));
    }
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
    const size_t before = devices[adc].queue.size();
    queueScans(devices[adc], Clock::now());
    if (devices[adc].queue.size() != before)
        scansQueued.notify_all();
}

// The trigger's ticks since the last call, each a scan into the buffer
// while it is enabled; the buffer keeps its first scans and drops new ones
// once full, as the kernel's kfifo does, which holds `length` rounded up to
// a power of two.
int BoardModel::pacingRate(const Device &device) const
{
    for (const Device &timer : devices) {
        if (timer.kind == DeviceKind::Trigger && timer.present && !device.trigger.empty()
            && timer.name == device.trigger)
            return int(BoardDrivers::achievedRate(timer.rate));
    }
    return 0;
}

void BoardModel::queueScans(Device &device, Clock::time_point now)
{
    const int rate = pacingRate(device);
    const bool flowing = device.present && device.enabled && adcRunning && rate > 0;
    if (!flowing) {
        device.scanClock = now;
        return;
    }
    const auto period = std::chrono::nanoseconds(std::max<int64_t>(1000000000LL / rate, 1));
    const int64_t due = (now - device.scanClock) / period;
    if (due <= 0)
        return;
    device.scanClock += due * period;
    int64_t room = std::max<int64_t>(0, kfifoScans(device.length) - int64_t(device.queue.size()));
    if (runScans >= 0)
        room = std::min(room, std::max<int64_t>(0, runScans - runQueued));
    const int64_t kept = std::min(due, room);
    runQueued += kept;
    for (int64_t i = 0; i < kept; ++i)
        device.queue.push_back(adcSample(device.sampleIndex++, rate));
    device.sampleIndex += due - kept;
}

// Sample `index` of the ADC at `rate`: the held pure tone (a whole number of
// periods in every 256 consecutive samples), or three tones on the
// mid-scale offset with a little noise.
uint16_t BoardModel::adcSample(int64_t index, int rate)
{
    double value = BoardLayout::adcMidScale;
    if (options.heldTone) {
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
    return uint16_t(std::clamp(int(std::lround(value)), 0, BoardLayout::adcFullScale));
}

std::string BoardModel::latestFrame()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!adcRunning)
        return std::string();
    const int rate = trigger >= 0 ? int(BoardDrivers::achievedRate(devices[size_t(trigger)].rate)) : 0;
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const int64_t oldest = (rate > 0 ? int64_t(seconds * rate) : 0) + 1;
    // A flat mid-scale line until the trigger has a rate.
    const QByteArray frame = Le16::frame([&](int i) {
        return rate > 0 || options.heldTone ? double(adcSample(oldest + i, std::max(rate, 1)))
                                            : double(BoardLayout::adcMidScale);
    });
    return text(frame);
}
