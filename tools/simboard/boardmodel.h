#ifndef BOARDMODEL_H
#define BOARDMODEL_H

// The simulated board itself, whatever shows it: the IIO devices' tree, what
// each attribute reads and how each write is answered, as the kernel's IIO
// core and the board's drivers do (EBUSY while the buffer runs, EINVAL for
// values out of range, ENODEV on descriptors kept open across an unplug, a
// raw read that takes a few sensor periods), the ADC's triggered buffer fed at
// the trigger's rate, and faults on command. Paths are relative to the board's
// root, without a leading slash ("sys/bus/iio/devices/iio:device0/name").
//
// Thread-safe: every call may come from any thread. A front (a FUSE file
// system, or plain files) maps its file operations onto these calls.

#include <sys/types.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

class BoardModel
{
public:
    struct Options {
        bool accelerometer = true;          // false: no lsm6ds3_accel device at all
        bool silentAdc = false;             // the ADC's buffer never receives a scan
        std::optional<std::array<int, 3>> heldAccelRaw; // holds these raw X, Y, Z
        std::optional<std::pair<int, int>> heldTone;    // holds a pure tone: bin, amplitude
        int rawReadMs = -1;                 // a raw read's duration; -1: three periods at the sensor's rate
        std::optional<gid_t> group;         // the group the package's udev rule gives the app's files
        uid_t owner = 0;                    // the uid that acts as root on the board besides 0
        bool logRawReads = false;           // report each raw read's start and duration
        bool sharedScale = false;           // mainline's one in_<type>_scale instead of per-axis files
    };

    enum class Kind { Directory, Attribute, Buffer, Control };
    struct Entry {
        Kind kind = Kind::Directory;
        mode_t mode = 0755;
        uid_t uid = 0;
        gid_t gid = 0;
    };
    struct Credentials {
        uid_t uid = 0;
        gid_t gid = 0;
        std::vector<gid_t> groups;
    };

    // Every line the board reports (writes, their answers, control replies).
    using Reporter = std::function<void(const std::string &line)>;

    BoardModel(const Options &options, Reporter reporter);

    // The tree. Both answer 0 or a negative errno.
    int lookup(const std::string &path, Entry *entry);
    int list(const std::string &path, std::vector<std::string> *names);

    // File operations on handles. open() checks the caller's permissions as
    // the kernel would; read() and write() answer a byte count or a negative
    // errno. A blocking read of the buffer waits; `interrupted` (when given)
    // is asked now and then whether the caller gave up.
    int open(const std::string &path, int flags, const Credentials &who, uint64_t *handle);
    long read(uint64_t handle, char *buffer, size_t size, off_t offset,
              const std::function<bool()> &interrupted = {});
    long write(uint64_t handle, const char *bytes, size_t size, off_t offset);
    void release(uint64_t handle);

    // The buffer's poll(): readable now (at the watermark while enabled, any
    // scan once disabled); never for a device that is gone.
    bool readable(uint64_t handle);
    // Whether a poll on `handle` has something new to report: readable, or
    // its device gone.
    bool pollChanged(uint64_t handle);

    // Queues the scans that are due. Called often by the front.
    void advance();

    // A control command ("unplug iio:device2", ...); answers "" when done,
    // otherwise what is wrong. The reply is reported as well.
    std::string command(const std::string &line);
    static const char *commandHelp();

    // For fronts that lay the tree out as plain files: every entry, what an
    // attribute reads now (no delay, no fault), the latest whole frame of
    // 256 scans as the character device's bytes, and a write seen afterwards.
    std::vector<std::pair<std::string, Entry>> entries();
    std::string contents(const std::string &path);
    std::string latestFrame();
    void written(const std::string &path, const std::string &bytes);

    // Where everything is now, as name=value pairs in a fixed order: each
    // present device's directory by role ("adc", "gyroscope",
    // "accelerometer", "trigger"), "<role>_<key>" for its attributes,
    // "adc_device" for the character device, all as the app sees them
    // ("/sys/bus/iio/..."); and "control", relative to the board's root.
    std::vector<std::pair<std::string, std::string>> layout();

    // The app's view of a board path: "/sys/bus/iio/...".
    static std::string appPath(const std::string &path) { return "/" + path; }

private:
    enum class DeviceKind { Adc, Gyro, Accel, Trigger };
    enum class Attr {
        Fixed, Raw, SamplingFrequency, VoltageRaw, ScanEnable, CurrentTrigger, Watermark, Length,
        Enable, DataAvailable, TriggerFrequency, None
    };
    using Clock = std::chrono::steady_clock;

    struct File {
        std::string name;           // relative to the device's directory
        std::string contents;       // its text when the device is probed
        mode_t mode;
        std::string key;            // its name in the printed layout, "" for none
    };
    struct Device {
        DeviceKind kind;
        std::string name;           // the "name" attribute
        std::string directory;      // "sys/bus/iio/devices/iio:device0/"
        std::vector<File> files;
        bool present = true;
        int generation = 1;
        int odr = 0;                // sensors: output data rate, Hz
        int rate = 0;               // trigger: Hz, 0 stopped
        // ADC: channel, trigger, buffer
        bool channel = false;
        std::string trigger;
        int length = 2;
        int watermark = 1;
        bool enabled = false;
        int bytesPerDatum = 0;
        bool updateNeeded = true;   // length changed: the buffer is emptied on enable
        std::deque<uint16_t> queue;
        Clock::time_point scanClock;
        int64_t sampleIndex = 0;
    };
    struct Node {
        Kind kind;
        int device;                 // index into devices, -1 for none
        Attr attr;
        int axis;                   // 0..2 for per-axis attributes
        mode_t mode;
        uid_t uid;
        gid_t gid;
        std::string fixed;          // what a Fixed attribute reads
    };
    struct Handle {
        std::string path;
        Node node;
        int generation;
        int flags;
        std::string shown;          // the text of the last read at offset 0
        bool hasShown = false;
    };
    struct Fault {
        int error = 0;                      // reads and writes fail with this
        std::optional<std::string> bytes;   // or reads return these
    };

    void rebuild();
    void addAttribute(const std::string &path, int device, const File &file);
    bool permitted(const Node &node, int flags, const Credentials &who) const;
    bool gone(const Handle &handle) const;
    int rawDelayMs(const Device &device) const;
    long show(const Handle &handle, std::string *text);
    long store(const Handle &handle, const std::string &bytes);
    long readBuffer(Handle &handle, char *buffer, size_t size, std::unique_lock<std::mutex> &lock,
                    const std::function<bool()> &interrupted);
    bool bufferReady(const Device &adc) const;
    void queueScans(Device &adc, Clock::time_point now);
    uint16_t adcSample(int64_t index, int rate);
    int accelRaw(int axis);
    int gyroRaw(int axis);
    void probe(Device &device);
    Device *deviceNamed(const std::string &name);
    std::string record(const std::string &path, const std::string &bytes, off_t offset);
    void report(const std::string &line);

    Options options;
    Reporter reporter;
    std::mutex mutex;
    std::condition_variable scansQueued;
    std::vector<Device> devices;
    int adc = -1, trigger = -1, accel = -1;
    std::vector<int> sensorRates;   // the sensors' output data rates, ascending
    bool adcRunning = true;     // the ADC's data flows (stopped on command)
    std::map<std::string, Node> nodes;
    std::map<uint64_t, Handle> handles;
    std::map<std::string, Fault> faults;
    uint64_t nextHandle = 1;
    Clock::time_point started;
    std::mt19937 random{12345};
};

#endif // BOARDMODEL_H
