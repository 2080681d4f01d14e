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

// How a file behaves on the kernel's side.
enum class Kind {
    ReadOnly,   // fixed text, mode 0444 (name, scales, types)
    Setting,    // a configuration attribute the application writes, 0644
    Raw,        // a sampled value, re-read from offset 0 by the application
};

struct File
{
    QString name;        // relative to the device's directory, e.g. "buffer/enable"
    QByteArray contents; // the text it holds before anything is written
    Kind kind;
    // Its short name in the board's printed layout ("x_raw", "buffer_enable");
    // "" for files no client needs to find.
    QString key;
};

struct Device
{
    QString directory;   // relative to /sys/bus/iio/devices/, ending in "/"
    QVector<File> files;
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
Device sensor(const QString &directory, const QString &name, const QString &type,
              const QByteArray &scale, const QByteArray &raw = "0\n", bool sharedScale = false);

// The ADC with its triggered buffer, and the timer trigger that paces it.
Device adc();
Device trigger();

// The whole board: the ADC, the gyroscope, the accelerometer (unless left
// out) and the trigger.
QVector<Device> board(bool withAccelerometer = true);

// The attributes the dashboard writes, below the devices directory, in the
// order its start-up writes them (the accelerometer's last).
QVector<QString> settingsWritten();

} // namespace BoardLayout

#endif // BOARDLAYOUT_H
