/*
 * Describes the board's IIO devices as plain values, without touching the disk. Each device is a
 * directory name plus its files, and board() joins the devices into one list. The attributes the
 * application writes are listed apart, by path, so a renamed directory or setting has to change in
 * both places.
 */
#include "boardlayout.h"

namespace BoardLayout {

// Each directory ends in "/" because file names are appended to it directly.
const char devicesDirectory[] = "sys/bus/iio/devices/";
const char characterDevice[] = "dev/iio:device0";
const char adcDirectory[] = "iio:device0/";
const char gyroscopeDirectory[] = "iio:device1/";
const char accelerometerDirectory[] = "iio:device2/";
const char triggerDirectory[] = "trigger0/";
// The scale texts repeat the numbers of accelScale and gyroScale in the header; change both
// together.
const char accelScaleText[] = "0.000598205\n";
const char gyroScaleText[] = "0.000152716\n";
const char sensorRates[] = "13 26 52 104 208 416\n";

// The type goes into the file names but not into the keys, so both sensors share keys such as
// "x_raw", and only the directory tells them apart.
Device sensor(const QString &directory, const QString &name, const QString &type,
              const QByteArray &scale, const QByteArray &raw, bool sharedScale)
{
    Device device{directory,
                  {{QStringLiteral("name"), name.toLatin1() + '\n', Kind::ReadOnly, QStringLiteral("name")},
                   {QStringLiteral("sampling_frequency_available"), sensorRates, Kind::ReadOnly,
                    QStringLiteral("sampling_frequency_available")},
                   {QStringLiteral("sampling_frequency"), "26\n", Kind::Setting, QStringLiteral("sampling_frequency")}}};
    // With type "accel" this adds one "in_accel_scale" under the key "scale"; otherwise the loop
    // adds "in_accel_x_scale" under "x_scale", and likewise for y and z.
    if (sharedScale)
        device.files.append({QStringLiteral("in_%1_scale").arg(type), scale, Kind::ReadOnly, QStringLiteral("scale")});
    for (const char *axis : {"x", "y", "z"}) {
        const QString prefix = QStringLiteral("in_%1_%2_").arg(type, QLatin1String(axis));
        if (!sharedScale)
            device.files.append({prefix + QStringLiteral("scale"), scale, Kind::ReadOnly,
                                  QLatin1String(axis) + QStringLiteral("_scale")});
        device.files.append({prefix + QStringLiteral("raw"), raw, Kind::Raw, QLatin1String(axis) + QStringLiteral("_raw")});
    }
    return device;
}

Device adc()
{
    // The type text means little-endian, unsigned, 12 bits in a 16-bit word, no shift. The raw
    // text 2048 matches adcMidScale.
    return {QLatin1String(adcDirectory),
            {{QStringLiteral("name"), "48003000.adc:adc@0\n", Kind::ReadOnly, QStringLiteral("name")},
             {QStringLiteral("in_voltage5_raw"), "2048\n", Kind::Raw, QStringLiteral("raw")},
             {QStringLiteral("in_voltage_scale"), "0.805664062\n", Kind::ReadOnly, QStringLiteral("scale")},
             {QStringLiteral("scan_elements/in_voltage5_index"), "5\n", Kind::ReadOnly, QStringLiteral("scan_index")},
             {QStringLiteral("scan_elements/in_voltage5_type"), "le:u12/16>>0\n", Kind::ReadOnly, QStringLiteral("scan_type")},
             {QStringLiteral("scan_elements/in_voltage5_en"), "0\n", Kind::Setting, QStringLiteral("scan_enable")},
             {QStringLiteral("trigger/current_trigger"), "\n", Kind::Setting, QStringLiteral("current_trigger")},
             {QStringLiteral("buffer/watermark"), "1\n", Kind::Setting, QStringLiteral("buffer_watermark")},
             {QStringLiteral("buffer/length"), "2\n", Kind::Setting, QStringLiteral("buffer_length")},
             {QStringLiteral("buffer/enable"), "0\n", Kind::Setting, QStringLiteral("buffer_enable")},
             {QStringLiteral("buffer/data_available"), "0\n", Kind::ReadOnly, QStringLiteral("buffer_data_available")}}};
}

Device trigger()
{
    return {QLatin1String(triggerDirectory),
            {{QStringLiteral("name"), "tim2_trgo\n", Kind::ReadOnly, QStringLiteral("name")},
             {QStringLiteral("sampling_frequency"), "100\n", Kind::Setting, QStringLiteral("sampling_frequency")}}};
}

QVector<Device> board(bool withAccelerometer)
{
    // The gyroscope comes first, as the sensor's driver registers them.
    QVector<Device> devices{adc(),
                            sensor(QLatin1String(gyroscopeDirectory), QStringLiteral("lsm6ds3_gyro"),
                                   QStringLiteral("anglvel"), gyroScaleText)};
    // Added before the trigger, which therefore sits at index 3 with the accelerometer and at
    // index 2 without it.
    if (withAccelerometer)
        devices.append(sensor(QLatin1String(accelerometerDirectory), QStringLiteral("lsm6ds3_accel"),
                              QStringLiteral("accel"), accelScaleText));
    devices.append(trigger());
    return devices;
}

QVector<QString> settingsWritten()
{
    const QString adcDir = QLatin1String(adcDirectory);
    // The order matters: the kernel refuses changes to the scan elements and the trigger while the
    // buffer is enabled, and a watermark above the buffer's length. The accelerometer's path is
    // listed even for a board built without one, and the gyroscope's rate is absent although it is
    // a Setting too.
    return {adcDir + QStringLiteral("buffer/enable"),
            QLatin1String(triggerDirectory) + QStringLiteral("sampling_frequency"),
            adcDir + QStringLiteral("scan_elements/in_voltage5_en"),
            adcDir + QStringLiteral("trigger/current_trigger"),
            adcDir + QStringLiteral("buffer/length"),
            adcDir + QStringLiteral("buffer/watermark"),
            QLatin1String(accelerometerDirectory) + QStringLiteral("sampling_frequency")};
}

} // namespace BoardLayout
