#ifndef SIMULATEDBOARD_H
#define SIMULATEDBOARD_H

// A stand-in for the board's IIO devices: lays out, under a root directory,
// the sysfs attributes and the ADC's character device that the dashboard
// uses, at the paths it expects below that root ("sys/bus/iio/devices/...",
// "dev/iio:device0"), animates the sensor values and reports every write
// the application makes to a configuration attribute on stdout.
//
// Configuration attributes are FIFOs the board keeps open, so each write is
// seen with its exact bytes and in order, however fast writes follow each
// other. Raw values are regular files rewritten in place at a fixed width,
// since the application keeps them open and re-reads them from offset 0.

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <optional>
#include <random>
#include <utility>


class SimulatedBoard : public QObject
{
    Q_OBJECT

public:
    struct Options {
        QString root;
        bool accelerometer = true;          // false: no lsm6ds3_accel device at all
        bool silentAdc = false;             // the character device is a FIFO nobody writes
        std::optional<std::array<int, 3>> heldAccelRaw; // holds these raw X, Y, Z
        std::optional<std::pair<int, int>> heldTone;    // holds a pure tone: bin, amplitude
    };

    explicit SimulatedBoard(const Options &options, QObject *parent = nullptr);

    // Creates the tree; false (with a message on stderr) when it cannot.
    bool layOut();

private slots:
    void animate();

private:
    bool makeDirectory(const QString &path);
    bool makeFile(const QString &path, const QByteArray &contents);
    bool makeConfigAttribute(const QString &path);
    bool makeRawAttribute(const QString &path, int value);
    void configWritten(const QString &path, int fd);
    void writeRaw(const QString &path, int value);
    void writeAccelerometer(double seconds);
    void writeAdcFrame(double seconds);
    static QString appPath(const QString &relative);

    Options options;
    QHash<QString, int> rawFds;         // relative path -> fd kept open for rewrites
    int adcFd = -1;                     // the character device stand-in
    int adcRate = 0;                    // samples per second written to the trigger, 0 before
    QElapsedTimer clock;
    QTimer timer;
    std::mt19937 random{12345};
};

#endif // SIMULATEDBOARD_H
