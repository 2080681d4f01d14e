// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ADCCAPTURE_H
#define ADCCAPTURE_H

// The ADC's triggered buffered capture through IIO: the configuration (the
// trigger's rate, channel 5, the trigger, the buffer's watermark and length,
// with the buffer stopped meanwhile), and one frame of 256 samples read from
// the character device within a bound, with the buffer stopped around the
// read. Every failing file is reported once, and once more when it works again.
//
// The timer trigger is found by its name among the triggers' directories
// ("trigger0", "trigger1", ...: which timer probes first decides), and its
// rate is written there only; where it is not "trigger0", that is said once,
// as is a board without it. A configuration write that failed is done again,
// with all of the configuration in its order, at the next capture whose
// buffer stopped, so that every file's last line is true.

#include "outagelog.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cstdint>

class QFile;

class AdcCapture
{
public:
    // Where the capture finds the kernel's files; directories end in "/".
    struct Paths
    {
        QString triggers;        // the directory of the triggers' "trigger*" directories
        QString adcDirectory;    // the ADC's IIO device directory
        QString characterDevice; // the ADC's buffered capture device
    };
    // The board's: "/sys/bus/iio/devices/", "iio:device0" and "/dev/iio:device0".
    static Paths boardPaths();

    // How long one frame is waited for at most, while the buffer could not
    // be stopped and scans may still come, before the capture counts as
    // failed, so that a silent ADC never stalls the GUI thread. A stopped
    // buffer is read without waiting.
    static constexpr int frameTimeoutMs = 100;
    static constexpr int frameSamples = 256;
    static constexpr int frameBytes = 2 * frameSamples;
    // How long a started buffer takes to hold a frame at the trigger's
    // 1000 Hz. A capture that comes sooner (a late tick and the next one on
    // its heels) waits the rest, within the bound above, before it stops
    // the buffer: while the buffer runs, that wait still buys samples.
    static constexpr int frameFillMs = frameSamples * 1000 / 1000;

    // The trigger that paces the ADC, by its name.
    static constexpr const char *triggerName = "tim2_trgo";

    // Configures the ADC and leaves its buffer enabled. A device that later
    // refuses to start again (it was plugged back, or its driver bound
    // again, and has lost its settings) is configured again by the capture.
    explicit AdcCapture(const Paths &paths);
    ~AdcCapture();
    AdcCapture(const AdcCapture &) = delete;
    AdcCapture &operator=(const AdcCapture &) = delete;

    // Stops the buffer, reads one whole frame (frameBytes bytes, unsigned
    // little-endian 16-bit words) into `frame`, and starts the buffer again.
    // False, with the reason reported, when no whole frame came. After a
    // capture that failed, the ADC's "name" is checked before anything is
    // written to its directory again: another device that took its index
    // is left alone.
    //
    // A stopped buffer that gives part of a frame filled slowly (it started
    // late, or its scans came late): there was no frame to lose, and the
    // buffer runs a whole period again before the next capture. That
    // capture answers false and reports nothing (filling() tells it apart
    // from a failure); only a frame still short at the next capture is.
    bool capture(uint8_t *frame);
    // The last capture found part of a frame, and the next is waited for.
    bool filling() const { return partFrame; }

private:
    bool stillTheAdc();
    QString findTrigger();
    void configure();
    void configureStopped();
    void configure(const QString &path, const QByteArray &bytes);
    void restart();
    bool writeEnable(const QByteArray &bytes);
    // What one frame's reads gave.
    struct Frame
    {
        int got = 0;
        bool ended = false; // the device said end of file
        QString error;
    };
    bool readFrame(uint8_t *frame, bool stopped, QString *error, int *got);
    // One read(2) into the rest of the frame; false when no more is to come
    // now (nothing queued, end of file or an error).
    static bool readSome(int fd, uint8_t *frame, Frame *read);
    static void drain(int fd, uint8_t *frame, Frame *read);
    static void waitFor(int fd, uint8_t *frame, Frame *read);

    // The character device is opened for each capture as a plain
    // non-blocking descriptor (QFile cannot open one, and wrapping one costs
    // an allocation per capture) and closed before the capture returns.
    Paths paths;
    QString rawAdcPath;
    QByteArray rawAdcNativePath;
    // "buffer/enable", opened for each write; its path is kept encoded so
    // that a capture allocates nothing.
    QFile *adcEnableFile;
    QByteArray adcEnableNativePath;
    QString adcName;        // what the ADC's "name" said at start (empty: unknown)
    bool checkName = false; // from a failed capture until a whole one
    bool toldOther = false; // another device in the ADC's place was told about
    bool pending = false;   // a configuration write failed: done again at the next stopped capture
    QString triggerTold;    // where the trigger was said to be ("" for the first "trigger0")
    QElapsedTimer running;  // since the buffer was last started
    bool partFrame = false; // the last capture's stopped buffer gave part of a frame
    Iio::OutageLog outages;
};

#endif // ADCCAPTURE_H
