// SPDX-License-Identifier: GPL-3.0-or-later
#include "boardlayout.h"

namespace BoardLayout {

bool writable(Role role)
{
    return role != Role::Fixed && role != Role::DataAvailable;
}

const char devicesDirectory[] = "sys/bus/iio/devices/";
const char characterDevice[] = "dev/iio:device0";
const char adcDirectory[] = "iio:device0/";
const char gyroscopeDirectory[] = "iio:device1/";
const char accelerometerDirectory[] = "iio:device2/";
const char triggerDirectory[] = "trigger0/";
const char accelScaleText[] = "0.000598205\n";
const char gyroScaleText[] = "0.000152716\n";
const char sensorRates[] = "13 26 52 104 208 416\n";

Device sensor(const QString &directory, const QString &name, const QString &type, const QByteArray &scale,
              const QByteArray &raw, bool sharedScale)
{
    const QString role = type == QLatin1String("accel")     ? QStringLiteral("accelerometer")
                         : type == QLatin1String("anglvel") ? QStringLiteral("gyroscope")
                                                            : type;
    Device device{directory,
                  {{QStringLiteral("name"), name.toLatin1() + '\n', Role::Fixed, QStringLiteral("name")},
                   {QStringLiteral("sampling_frequency_available"), sensorRates, Role::Fixed,
                    QStringLiteral("sampling_frequency_available")},
                   {QStringLiteral("sampling_frequency"), "26\n", Role::SamplingFrequency,
                    QStringLiteral("sampling_frequency")}},
                  role};
    if (sharedScale)
        device.files.append({QStringLiteral("in_%1_scale").arg(type), scale, Role::Fixed, QStringLiteral("scale")});
    for (const char *axis : {"x", "y", "z"}) {
        const QString prefix = QStringLiteral("in_%1_%2_").arg(type, QLatin1String(axis));
        if (!sharedScale)
            device.files.append(
                {prefix + QStringLiteral("scale"), scale, Role::Fixed, QLatin1String(axis) + QStringLiteral("_scale")});
        device.files.append({prefix + QStringLiteral("raw"), raw, Role::AxisRaw,
                             QLatin1String(axis) + QStringLiteral("_raw"), axis[0] - 'x'});
    }
    return device;
}

Device adc()
{
    const auto file = [](const char *name, const char *contents, Role role, const char *key) {
        return File{QLatin1String(name), contents, role, QLatin1String(key)};
    };
    return {QLatin1String(adcDirectory),
            {file("name", "48003000.adc:adc@0\n", Role::Fixed, "name"),
             file("in_voltage5_raw", "2048\n", Role::VoltageRaw, "raw"),
             file("in_voltage_scale", "0.805664062\n", Role::Fixed, "scale"),
             file("scan_elements/in_voltage5_index", "5\n", Role::Fixed, "scan_index"),
             file("scan_elements/in_voltage5_type", "le:u12/16>>0\n", Role::Fixed, "scan_type"),
             file("scan_elements/in_voltage5_en", "0\n", Role::ScanEnable, "scan_enable"),
             file("trigger/current_trigger", "\n", Role::CurrentTrigger, "current_trigger"),
             file("buffer/watermark", "1\n", Role::BufferWatermark, "buffer_watermark"),
             file("buffer/length", "2\n", Role::BufferLength, "buffer_length"),
             file("buffer/enable", "0\n", Role::BufferEnable, "buffer_enable"),
             file("buffer/data_available", "0\n", Role::DataAvailable, "buffer_data_available"),
             file("buffer/direction", "in\n", Role::Fixed, "buffer_direction")},
            QStringLiteral("adc")};
}

Device trigger()
{
    return {QLatin1String(triggerDirectory),
            {{QStringLiteral("name"), "tim2_trgo\n", Role::Fixed, QStringLiteral("name")},
             {QStringLiteral("sampling_frequency"), "100\n", Role::TriggerFrequency,
              QStringLiteral("sampling_frequency")}},
            QStringLiteral("trigger")};
}

QVector<Device> board(bool withAccelerometer, bool sharedScale)
{
    // The gyroscope comes first, as the sensor's driver registers them.
    QVector<Device> devices{adc(), sensor(QLatin1String(gyroscopeDirectory), QStringLiteral("lsm6ds3_gyro"),
                                          QStringLiteral("anglvel"), gyroScaleText, "0\n", sharedScale)};
    if (withAccelerometer)
        devices.append(sensor(QLatin1String(accelerometerDirectory), QStringLiteral("lsm6ds3_accel"),
                              QStringLiteral("accel"), accelScaleText, "0\n", sharedScale));
    devices.append(trigger());
    return devices;
}

QVector<Write> startupWrites(bool withAccelerometer)
{
    const QString adcDir = QLatin1String(adcDirectory);
    QVector<Write> writes{{adcDir + QStringLiteral("buffer/enable"), "0"},
                          {QLatin1String(triggerDirectory) + QStringLiteral("sampling_frequency"), "1000"},
                          {adcDir + QStringLiteral("scan_elements/in_voltage5_en"), "1"},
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
    return {{enable, "0"}, {enable, "1"}};
}

} // namespace BoardLayout
