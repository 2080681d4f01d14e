// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef BOARDLAYOUT_H
#define BOARDLAYOUT_H

// The board's IIO devices written out once: which "iio:deviceN" holds what,
// the attributes each one has with their initial text, and which of them
// the dashboard writes. The unit tests, the benchmarks and the simulated
// board all lay their trees out from this description.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace BoardLayout {

// What a file is to the kernel, and so how the board answers it.
enum class Role {
    Fixed,             // read-only text (name, scales, scan element index and type), 0444
    SamplingFrequency, // setting: a sensor's output data rate
    AxisRaw,           // raw value of a sensor's axis, sampled afresh at each read from offset 0
    VoltageRaw,        // the ADC's one-shot conversion, refused while the buffer captures
    ScanEnable,        // scan element: a channel's "_en", part of the buffer's scan
    CurrentTrigger,    // buffer control: the trigger that paces the buffer
    BufferWatermark,   // buffer control: the scans a blocking read and poll() wait for
    BufferLength,      // buffer control: the scans the buffer holds
    BufferEnable,      // buffer control: capture on or off
    DataAvailable,     // read-only: the scans queued now
    TriggerFrequency,  // setting: the timer trigger's rate
};

// Whether a file of this role opens for writing (0644) or not (0444). A
// channel's raw value does, as the IIO core makes it, and refuses the write.
bool writable(Role role);

struct File
{
    QString name;        // relative to the device's directory, e.g. "buffer/enable"
    QByteArray contents; // the text it holds before anything is written
    Role role;
    // Its short name in the board's printed layout ("x_raw", "buffer_enable");
    // "" for files no client needs to find.
    QString key;
    int axis = 0; // AxisRaw: 0, 1, 2 for x, y, z
};

struct Device
{
    QString directory; // relative to /sys/bus/iio/devices/, ending in "/"
    QVector<File> files;
    QString role; // "adc", "gyroscope", "accelerometer", "trigger" or the sensor's type
};

// Where the trees sit below a board's root directory.
extern const char devicesDirectory[]; // "sys/bus/iio/devices/"
extern const char characterDevice[];  // "dev/iio:device0"

// The device directories of the board.
extern const char adcDirectory[];           // "iio:device0/"
extern const char gyroscopeDirectory[];     // "iio:device1/"
extern const char accelerometerDirectory[]; // "iio:device2/"
extern const char triggerDirectory[];       // "trigger0/"

// The LSM6DS3 at +-2 g and 245 dps, as its driver reports the scales.
constexpr double accelScale = 0.000598205; // m/s^2 per LSB
constexpr double gyroScale = 0.000152716;  // rad/s per LSB
extern const char accelScaleText[];        // "0.000598205\n"
extern const char gyroScaleText[];         // "0.000152716\n"

// The sensor's output rates, as "sampling_frequency_available" lists them;
// the highest is the last.
extern const char sensorRates[];

// The ADC: a 12-bit converter on channel 5, in 16-bit words.
constexpr int adcMidScale = 2048;
constexpr int adcFullScale = 4095;
constexpr int frameSamples = 256;
constexpr int frameBytes = 2 * frameSamples;

// One motion sensor device: "lsm6ds3_accel" with "in_accel_*" or
// "lsm6ds3_gyro" with "in_anglvel_*". `sharedScale` gives the one
// "in_<type>_scale" of the mainline driver in place of the three per-axis
// files; `raw` is the initial text of the three raw files.
Device sensor(const QString &directory, const QString &name, const QString &type, const QByteArray &scale,
              const QByteArray &raw = "0\n", bool sharedScale = false);

// The ADC with its triggered buffer, and the timer trigger that paces it.
Device adc();
Device trigger();

// The whole board: the ADC, the gyroscope, the accelerometer (unless left
// out) and the trigger; `sharedScale` as for sensor().
QVector<Device> board(bool withAccelerometer = true, bool sharedScale = false);

// One write of the dashboard: the file below the devices directory
// ("iio:device0/buffer/enable") and the text, as it writes it.
struct Write
{
    QString path;
    QByteArray text;
};

// What the dashboard's start-up writes, in this order: the ADC's buffer
// stopped, configured and started, then the accelerometer's rate (on a
// board that has the accelerometer).
QVector<Write> startupWrites(bool withAccelerometer = true);
// What each capture writes: the buffer stopped, then started again.
QVector<Write> captureWrites();

} // namespace BoardLayout

#endif // BOARDLAYOUT_H
