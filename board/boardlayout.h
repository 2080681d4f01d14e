// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef BOARDLAYOUT_H
#define BOARDLAYOUT_H

// The board's IIO devices written out once: which "iio:deviceN" holds what,
// the attributes each one has with their initial text, and which of them
// the dashboard writes. The unit tests, the benchmarks and the simulated
// board all lay their trees out from this description.

#include <QByteArray>
#include <QString>
#include <QStringList>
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
    TriggerFrequency,  // setting: the timer trigger's rate, 0660 as its driver makes it
    Scale,             // setting: a sensor's full scale, one of its scale_available
    Info,              // an info-mask value the driver cannot set (the ADC's scale, offset): 0644, refuses writes
    Polarity,          // setting: the ADC's trigger_polarity, one of its _available words
    MasterMode,        // setting: a TRGO trigger's master_mode, 0660
};

// Whether a file of this role opens for writing or not. A channel's raw
// value does, as the IIO core makes it, and refuses the write.
bool writable(Role role);
// Its mode: 0444 read-only, 0644 for what the IIO core makes writable, 0660
// for the timer trigger's own attributes.
unsigned mode(Role role);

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

// The LSM6DS3 at +-2 g and 245 dps, as its driver reports the scales (its
// first full scales, as it probes).
constexpr double accelScale = 0.000598205; // m/s^2 per LSB
constexpr double gyroScale = 0.000152716;  // rad/s per LSB
extern const char accelScaleText[];        // "0.000598205\n"
extern const char gyroScaleText[];         // "0.000152716\n"

// The sensor's output rates, as "sampling_frequency_available" lists them
// ("12.500 26.000 ... 416.000"); the highest is the last.
extern const char sensorRates[];
// What its "sampling_frequency" reads at probe: the lowest rate, "12.500000".
extern const char sensorProbeRateText[];

// The ADC's samples: a 12-bit signal on channel 5, in 16-bit words (the
// converter itself runs at 16 bits unless told 12, as the board's driver
// sets it up).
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

// The ADC with its triggered buffer at `bits` of resolution (16 or 12),
// and the timer trigger that paces it (tim2_trgo at "trigger0/").
Device adc(int bits = 16);
Device trigger();

// The timer's triggers in the order they are registered, "trigger0/" on:
// each of `names` (tim2_trgo, tim2_ch1 ... as the timer's driver names
// them); a TRGO trigger has its rate and master mode, a channel's only its
// name. The default: TIM2's own order, tim2_trgo first.
QStringList defaultTriggerOrder();
QVector<Device> triggers(const QStringList &names = defaultTriggerOrder());

// The whole board: the ADC, the gyroscope, the accelerometer (unless left
// out) and the triggers; `sharedScale` as for sensor(), `adcBits` as for
// adc(), `triggerOrder` as for triggers().
QVector<Device> board(bool withAccelerometer = true, bool sharedScale = false, int adcBits = 16,
                      const QStringList &triggerOrder = defaultTriggerOrder());

// One write of the dashboard: the file below the devices directory
// ("iio:device0/buffer/enable") and the text, as it writes it.
struct Write
{
    QString path;
    QByteArray text;
};

// What the dashboard's start-up writes, in this order: the ADC's buffer
// stopped, configured and started, then the accelerometer's rate (on a
// board that has the accelerometer). The trigger's rate goes to tim2_trgo
// wherever `triggerOrder` puts it, and is not written without one.
QVector<Write> startupWrites(bool withAccelerometer = true, const QStringList &triggerOrder = defaultTriggerOrder());
// What each capture writes: the buffer stopped, then started again.
QVector<Write> captureWrites();

} // namespace BoardLayout

#endif // BOARDLAYOUT_H
