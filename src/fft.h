#ifndef FFT_H
#define FFT_H

// Captures frames of 256 samples of ADC channel 5 through IIO triggered
// buffered capture, every 1500 ms, and emits each frame's magnitude spectrum:
// first the largest magnitude of bins 1 to 255, then bins 1 to 127 in order.

#include "iio.h"
#include "radix2fft.h"

#include <QObject>
#include <QString>

#include <cstdint>

class QFile;
class QTimer;

class Fft : public QObject
{
    Q_OBJECT

public:
    // Where the backend finds the kernel's files; directories end in "/".
    struct Paths
    {
        QString triggerDirectory;  // the timer trigger's sysfs directory
        QString adcDirectory;      // the ADC's IIO device directory
        QString characterDevice;   // the ADC's buffered capture device
    };
    // The board's: "trigger0", "iio:device0" and "/dev/iio:device0".
    static Paths boardPaths();

    // How long one capture waits at most for the frame's bytes before it
    // counts as failed, so a silent ADC never stalls the GUI thread.
    static constexpr int frameTimeoutMs = 100;

    static constexpr int frameSamples = 256;
    static constexpr int frameBytes = 2 * frameSamples;
    static constexpr int periodMs = 1500;

    explicit Fft(QObject *parent = nullptr);
    explicit Fft(const Paths &paths, QObject *parent = nullptr);

signals:
    void doPointsCollected(double max);
    void doAddPoint(double point);

public slots:
    void timeout();

private:
    void configure(const QString &path, const QByteArray &bytes);
    bool writeEnable(const QByteArray &bytes);
    bool readFrame(QString *error);
    void fft(short dir, long m, double *x, double *y) { ::fft(dir, m, x, y); }

    QTimer *timer;
    // The character device is opened for each capture as a plain
    // non-blocking descriptor (QFile cannot open one, and wrapping one costs
    // an allocation per capture) and closed before the capture returns.
    QString rawAdcPath;
    QByteArray rawAdcNativePath;
    QFile *adcEnableFile;
    Iio::OutageLog outages;

    // One capture's data; nothing is allocated per capture.
    uint8_t rawData[frameBytes] = {};
    double samplesX[frameSamples] = {};
    double samplesY[frameSamples] = {};
};

#endif // FFT_H
