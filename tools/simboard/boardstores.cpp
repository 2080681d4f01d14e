// SPDX-License-Identifier: GPL-3.0-or-later
// The IIO core's and the drivers' write rules: each attribute's store().
#include "boardmodel.h"

#include "modelsupport.h"

#include "boarddrivers.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <sstream>

using namespace ModelSupport;

long BoardModel::store(const Handle &handle, const std::string &bytes)
{
    static const std::map<Role, Store> stores = {{Role::SamplingFrequency, &BoardModel::storeSensorRate},
                                                 {Role::TriggerFrequency, &BoardModel::storeTriggerRate},
                                                 {Role::ScanEnable, &BoardModel::storeScanEnable},
                                                 {Role::CurrentTrigger, &BoardModel::storeCurrentTrigger},
                                                 {Role::BufferWatermark, &BoardModel::storeWatermark},
                                                 {Role::BufferLength, &BoardModel::storeLength},
                                                 {Role::BufferEnable, &BoardModel::storeEnable},
                                                 {Role::Scale, &BoardModel::storeScale},
                                                 {Role::Polarity, &BoardModel::storePolarity},
                                                 {Role::MasterMode, &BoardModel::storeMasterMode}};
    const auto found = stores.find(handle.node.role);
    // Channel values that have no store(): the IIO core's answer.
    if (found == stores.end())
        return -EINVAL;
    // The attribute gets the bytes as a C string: a NUL ends the value.
    const int result = (this->*found->second)(devices[size_t(handle.node.device)], bytes.substr(0, bytes.find('\0')));
    return result < 0 ? result : long(bytes.size());
}

// st_lsm6dsx_write_raw(): the value in mHz (the IIO core's fixed-point
// parse in micro units, divided down), then st_lsm6dsx_check_odr(): the first
// rate at or above it.
int BoardModel::storeSensorRate(Device &device, const std::string &value)
{
    int integer = 0, micro = 0;
    if (const int error = parseFixpoint(value, 100000, &integer, &micro))
        return error;
    const int rate = BoardDrivers::sensorRateFor(int64_t(integer) * 1000 + micro / 1000);
    if (rate == 0)
        return -EINVAL;
    device.odr = rate;
    return 0;
}

// st_lsm6dsx_write_raw(), st_lsm6dsx_set_full_scale(): the nano part of the
// value must be one of the sensor's gains; the integer part is not looked at.
int BoardModel::storeScale(Device &device, const std::string &value)
{
    int integer = 0, nano = 0;
    if (const int error = parseFixpoint(value, 100000000, &integer, &nano))
        return error;
    const std::vector<int> &gains
        = device.kind == DeviceKind::Gyro ? BoardDrivers::gyroGainsNano() : BoardDrivers::accelGainsNano();
    if (std::find(gains.begin(), gains.end(), nano) == gains.end())
        return -EINVAL;
    device.gain = nano;
    device.scaleText = BoardDrivers::gainText(nano);
    return 0;
}

// iio_enum_write(): one of the listed words, a trailing newline allowed.
int BoardModel::storePolarity(Device &device, const std::string &value)
{
    const std::string word = trimmedLine(value);
    for (const char *taken : {"rising-edge", "falling-edge", "both-edges"}) {
        if (word == taken) {
            device.polarity = word;
            return 0;
        }
    }
    return -EINVAL;
}

// stm32_tt_store_master_mode(): the first mode the bytes begin with.
int BoardModel::storeMasterMode(Device &device, const std::string &value)
{
    std::istringstream modes(BoardDrivers::masterModes);
    for (std::string mode; modes >> mode;) {
        if (value.compare(0, mode.size(), mode) == 0) {
            device.masterMode = mode;
            return 0;
        }
    }
    return -EINVAL;
}

// stm32_tt_store_frequency(): kstrtouint; 0 stops the timer, any other rate
// starts it in update mode. The driver has no cap of its own; a rate above
// the timer's clock (which it would divide by zero) is refused here.
int BoardModel::storeTriggerRate(Device &device, const std::string &value)
{
    unsigned rate = 0;
    if (const int error = parseUnsigned(value, &rate))
        return error;
    if (rate > BoardDrivers::timerClockHz)
        return -EINVAL;
    queueScans(devices[size_t(adc)], Clock::now());
    if (BoardDrivers::achievedRate(rate) != BoardDrivers::achievedRate(device.rate))
        report("adc sampling at " + std::to_string(BoardDrivers::achievedRate(rate)) + " Hz");
    device.rate = rate;
    device.masterMode = rate ? "update" : "reset";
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

// A name no trigger has selects none, as the IIO core does; a trigger the
// ADC cannot start on is refused (stm32_adc_validate_trigger()).
int BoardModel::storeCurrentTrigger(Device &device, const std::string &value)
{
    if (device.enabled)
        return -EBUSY;
    const std::string name = trimmedLine(value);
    const bool present = std::any_of(devices.begin(), devices.end(), [&name](const Device &other) {
        return other.kind == DeviceKind::Trigger && other.present && other.name == name;
    });
    if (present && !BoardDrivers::adcTakesTrigger(name))
        return -EINVAL;
    device.trigger = present ? name : std::string();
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
    if (!on && runScans >= 0) {
        report("adc part: the buffer's run gave " + std::to_string(runQueued) + " scans");
        runScans = -1;
    }
    if (on) {
        device.queue.clear();
        device.bytesPerDatum = 2;
        // An "adc part N" asked for holds for this run alone.
        runScans = partScans;
        partScans = -1;
        runQueued = 0;
    }
    device.enabled = on;
    device.scanClock = Clock::now();
    scansQueued.notify_all();
    return 0;
}
