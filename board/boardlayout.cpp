// SPDX-License-Identifier: GPL-3.0-or-later
#include "boardlayout.h"

#include "boarddrivers.h"

namespace BoardLayout {

// The test works by exclusion: a role added to the enum opens for writing, and mode() gives it
// 0644, unless it is listed here. AxisRaw, VoltageRaw and Info pass as well, since this answers
// whether the file opens and not whether a write is accepted.
bool writable(Role role)
{
    return role != Role::Fixed && role != Role::DataAvailable;
}

unsigned mode(Role role)
{
    if (!writable(role))
        return 0444;
    // The condition takes in both comparisons, so TriggerFrequency and MasterMode give 0660 and,
    // for example, Scale gives 0644.
    return role == Role::TriggerFrequency || role == Role::MasterMode ? 0660 : 0644;
}

// The paths are relative and end in a slash, so a root goes in front and a device directory and
// file name are simply appended.
const char devicesDirectory[] = "sys/bus/iio/devices/";
const char characterDevice[] = "dev/iio:device0";
const char adcDirectory[] = "iio:device0/";
const char gyroscopeDirectory[] = "iio:device1/";
const char accelerometerDirectory[] = "iio:device2/";
const char triggerDirectory[] = "trigger0/";
// Written by hand: this has to stay equal to accelScale in the header and to the first gain of
// BoardDrivers::accelGainsNano(), from which sensor() builds the list of available scales. The
// gyroscope's text below is tied to gyroScale and gyroGainsNano() in the same way.
const char accelScaleText[] = "0.000598205\n";
const char gyroScaleText[] = "0.000152716\n";
// startupWrites() asks for 416, so that rate has to stay in this list.
const char sensorRates[] = "12.500 26.000 52.000 104.000 208.000 416.000\n";
const char sensorProbeRateText[] = "12.500000\n";

namespace {

QByteArray bytes(const std::string &text)
{
    return QByteArray::fromStdString(text);
}

} // namespace

// `type` decides the file names, the role and the gain table together. `scale` is used as passed
// and not looked up in that table, so the caller has to hand in a text that belongs to the type.
Device sensor(const QString &directory, const QString &name, const QString &type, const QByteArray &scale,
              const QByteArray &raw, bool sharedScale)
{
    const QString role = type == QLatin1String("accel")     ? QStringLiteral("accelerometer")
                         : type == QLatin1String("anglvel") ? QStringLiteral("gyroscope")
                                                            : type;
    // Any type other than "anglvel" gets the accelerometer's gains, including one whose role falls
    // through to the type itself.
    const std::vector<int> &gains
        = type == QLatin1String("anglvel") ? BoardDrivers::gyroGainsNano() : BoardDrivers::accelGainsNano();
    Device device{directory,
                  {{QStringLiteral("name"), name.toLatin1() + '\n', Role::Fixed, QStringLiteral("name")},
                   {QStringLiteral("sampling_frequency_available"), sensorRates, Role::Fixed,
                    QStringLiteral("sampling_frequency_available")},
                   {QStringLiteral("sampling_frequency"), sensorProbeRateText, Role::SamplingFrequency,
                    QStringLiteral("sampling_frequency")},
                   {QStringLiteral("in_%1_scale_available").arg(type), bytes(BoardDrivers::gainsAvailableText(gains)),
                    Role::Fixed, QStringLiteral("scale_available")}},
                  role};
    // The shared file has the key "scale", while the per-axis files below have "x_scale",
    // "y_scale" and "z_scale"; a device has one kind or the other.
    if (sharedScale)
        device.files.append({QStringLiteral("in_%1_scale").arg(type), scale, Role::Scale, QStringLiteral("scale")});
    for (const char *axis : {"x", "y", "z"}) {
        // Both markers are filled in one call: type "accel" and axis "y" give "in_accel_y_".
        const QString prefix = QStringLiteral("in_%1_%2_").arg(type, QLatin1String(axis));
        if (!sharedScale)
            device.files.append(
                {prefix + QStringLiteral("scale"), scale, Role::Scale, QLatin1String(axis) + QStringLiteral("_scale")});
        // The letters x, y and z are consecutive, so the subtraction yields the axis number: 'z' -
        // 'x' is 2.
        device.files.append({prefix + QStringLiteral("raw"), raw, Role::AxisRaw,
                             QLatin1String(axis) + QStringLiteral("_raw"), axis[0] - 'x'});
    }
    return device;
}

// The state before any configuration: channel not in the scan, no trigger chosen, room for 2
// scans, capture off. `bits` reaches only the scale and the two type files, which have to agree;
// the raw text stays at 2048, the value of adcMidScale.
Device adc(int bits)
{
    // An empty key marks a file that clients need not find. The buffer0/ entries repeat the roles
    // and initial texts of their older counterparts but leave the key empty, so each key occurs
    // once in the device.
    const auto file = [](const char *name, const QByteArray &contents, Role role, const char *key) {
        return File{QLatin1String(name), contents, role, QLatin1String(key)};
    };
    return {QLatin1String(adcDirectory),
            {file("name", "48003000.adc:adc@0\n", Role::Fixed, "name"),
             file("in_voltage5_raw", "2048\n", Role::VoltageRaw, "raw"),
             file("in_voltage_scale", bytes(BoardDrivers::adcScaleText(bits)), Role::Info, "scale"),
             file("in_voltage_offset", "0\n", Role::Info, "offset"),
             file("trigger_polarity", "rising-edge\n", Role::Polarity, ""),
             file("trigger_polarity_available", "rising-edge falling-edge both-edges\n", Role::Fixed, ""),
             file("scan_elements/in_voltage5_index", "0\n", Role::Fixed, "scan_index"),
             file("scan_elements/in_voltage5_type", bytes(BoardDrivers::adcTypeText(bits)), Role::Fixed, "scan_type"),
             file("scan_elements/in_voltage5_en", "0\n", Role::ScanEnable, "scan_enable"),
             file("trigger/current_trigger", "\n", Role::CurrentTrigger, "current_trigger"),
             file("buffer/watermark", "1\n", Role::BufferWatermark, "buffer_watermark"),
             file("buffer/length", "2\n", Role::BufferLength, "buffer_length"),
             file("buffer/enable", "0\n", Role::BufferEnable, "buffer_enable"),
             file("buffer/data_available", "0\n", Role::DataAvailable, "buffer_data_available"),
             file("buffer/direction", "in\n", Role::Fixed, "buffer_direction"),
             // The IIO core's buffer0/ (since 5.11): the same attributes as
             // buffer/ and scan_elements/, one directory for the one buffer.
             file("buffer0/length", "2\n", Role::BufferLength, ""),
             file("buffer0/enable", "0\n", Role::BufferEnable, ""),
             file("buffer0/watermark", "1\n", Role::BufferWatermark, ""),
             file("buffer0/data_available", "0\n", Role::DataAvailable, ""),
             file("buffer0/direction", "in\n", Role::Fixed, ""),
             file("buffer0/in_voltage5_en", "0\n", Role::ScanEnable, ""),
             file("buffer0/in_voltage5_index", "0\n", Role::Fixed, ""),
             file("buffer0/in_voltage5_type", bytes(BoardDrivers::adcTypeText(bits)), Role::Fixed, "")},
            QStringLiteral("adc")};
}

QStringList defaultTriggerOrder()
{
    QStringList names;
    for (const std::string &name : BoardDrivers::timerTriggers())
        names << QString::fromStdString(name);
    return names;
}

namespace {

// One trigger at "trigger<index>/": a TRGO one with its rate (0 until set)
// and its master mode, a channel's with its name alone.
Device triggerAt(int index, const QString &name)
{
    // The index becomes part of the directory name, so it has to be the trigger's place in the
    // registration order.
    Device device{QStringLiteral("trigger%1/").arg(index),
                  {{QStringLiteral("name"), name.toLatin1() + '\n', Role::Fixed, QStringLiteral("name")}},
                  QStringLiteral("trigger")};
    if (BoardDrivers::isTrgo(name.toStdString())) {
        device.files.append({QStringLiteral("sampling_frequency"), "0\n", Role::TriggerFrequency,
                             QStringLiteral("sampling_frequency")});
        device.files.append({QStringLiteral("master_mode"), "reset\n", Role::MasterMode, QString()});
        device.files.append(
            {QStringLiteral("master_mode_available"), BoardDrivers::masterModes, Role::Fixed, QString()});
    }
    return device;
}

} // namespace

Device trigger()
{
    // Index 0 keeps this in step with triggerDirectory.
    return triggerAt(0, QStringLiteral("tim2_trgo"));
}

QVector<Device> triggers(const QStringList &names)
{
    QVector<Device> devices;
    // The position in `names` is the directory number, so reordering the list moves the triggers;
    // an empty list gives none.
    for (int i = 0; i < names.size(); ++i)
        devices.append(triggerAt(i, names.at(i)));
    return devices;
}

QVector<Device> board(bool withAccelerometer, bool sharedScale, int adcBits, const QStringList &triggerOrder)
{
    // The gyroscope comes first, as the sensor's driver registers them.
    QVector<Device> devices{adc(adcBits), sensor(QLatin1String(gyroscopeDirectory), QStringLiteral("lsm6ds3_gyro"),
                                                 QStringLiteral("anglvel"), gyroScaleText, "0\n", sharedScale)};
    // The accelerometer has the highest device number, so leaving it out renumbers no other
    // device. Triggers count separately, from trigger0.
    if (withAccelerometer)
        devices.append(sensor(QLatin1String(accelerometerDirectory), QStringLiteral("lsm6ds3_accel"),
                              QStringLiteral("accel"), accelScaleText, "0\n", sharedScale));
    devices += triggers(triggerOrder);
    return devices;
}

QVector<Write> startupWrites(bool withAccelerometer, const QStringList &triggerOrder)
{
    const QString adcDir = QLatin1String(adcDirectory);
    // Capture has to stop first, because the IIO core answers EBUSY to changes of scan elements,
    // trigger, length or watermark while the buffer is enabled.
    QVector<Write> writes{{adcDir + QStringLiteral("buffer/enable"), "0"}};
    // The list index is also the directory number: with tim2_ch1 before tim2_trgo the rate goes to
    // trigger1/. Without tim2_trgo the index is -1 and the write is left out.
    const int trigger = triggerOrder.indexOf(QStringLiteral("tim2_trgo"));
    if (trigger >= 0)
        writes.append({QStringLiteral("trigger%1/sampling_frequency").arg(trigger), "1000"});
    // Length goes before watermark, since the core refuses a watermark above the length and the
    // buffer starts with room for only 2 scans. Enabling comes last, as it needs a channel in the
    // scan. At 1000 Hz, 128 scans are ready after 128 ms.
    writes += QVector<Write>{{adcDir + QStringLiteral("scan_elements/in_voltage5_en"), "1"},
                             {adcDir + QStringLiteral("trigger/current_trigger"), "tim2_trgo"},
                             {adcDir + QStringLiteral("buffer/length"), "256"},
                             {adcDir + QStringLiteral("buffer/watermark"), "128"},
                             {adcDir + QStringLiteral("buffer/enable"), "1"}};
    if (withAccelerometer)
        writes.append({QLatin1String(accelerometerDirectory) + QStringLiteral("sampling_frequency"), "416"});
    return writes;
}

QVector<Write> captureWrites()
{
    const QString enable = QLatin1String(adcDirectory) + QStringLiteral("buffer/enable");
    // Writing "1" to a buffer that is already enabled changes nothing, so the "0" is what makes
    // this a restart. The configuration from startupWrites() stays in place.
    return {{enable, "0"}, {enable, "1"}};
}

} // namespace BoardLayout
