// SPDX-License-Identifier: GPL-3.0-or-later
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

#include "boardlayout.h"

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
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class BoardModel
{
public:
    struct Options
    {
        bool accelerometer = true;                      // false: no lsm6ds3_accel device at all
        bool silentAdc = false;                         // the ADC's buffer never receives a scan
        std::optional<std::array<int, 3>> heldAccelRaw; // holds these raw X, Y, Z
        std::optional<std::pair<int, int>> heldTone;    // holds a pure tone: bin, amplitude
        int rawReadMs = -1;                             // a raw read's duration; -1: three periods at the sensor's rate
        std::optional<gid_t> group;                     // the group the package's udev rule gives the app's files
        uid_t owner = 0;                                // the uid that acts as root on the board besides 0
        bool logRawReads = false;                       // report each raw read's start and duration
        bool sharedScale = false;                       // mainline's one in_<type>_scale instead of per-axis files
        int adcBits = 16;                               // the ADC's resolution: 16, or 12 as a device tree may set
        std::vector<std::string> triggerOrder;          // the triggers from trigger0 on; empty: TIM2's own order
        std::string root; // where the board is shown, for its printed layout ("": unknown)
        std::string log;  // the log's file, for its printed layout ("": stdout)
    };

    enum class Kind { Directory, Attribute, Buffer, Control };
    struct Entry
    {
        Kind kind = Kind::Directory;
        mode_t mode = 0755;
        uid_t uid = 0;
        gid_t gid = 0;
    };
    struct Credentials
    {
        uid_t uid = 0;
        gid_t gid = 0;
        std::vector<gid_t> groups;
    };

    // Every line the board reports (writes, their answers, control replies).
    using Reporter = std::function<void(const std::string &line)>;

    BoardModel(const Options &options, Reporter reporter);

    // The triggers from trigger0 on, as these options give them.
    static QStringList triggerOrder(const Options &options);

    // The tree. Both answer 0 or a negative errno.
    int lookup(const std::string &path, Entry *entry);
    int list(const std::string &path, std::vector<std::string> *names);

    // File operations on handles. open() checks the caller's permissions as
    // the kernel would; read() and write() answer a byte count or a negative
    // errno. A blocking read of the buffer waits; `interrupted` (when given)
    // is asked now and then whether the caller gave up. `flags` are the
    // file's flags at the time of the read, as the kernel's read sees them
    // (O_NONBLOCK set or cleared by fcntl() since the open counts); -1: the
    // flags it was opened with.
    int open(const std::string &path, int flags, const Credentials &who, uint64_t *handle);
    long read(uint64_t handle, char *buffer, size_t size, off_t offset, const std::function<bool()> &interrupted = {},
              int flags = -1);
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

    // Where everything is now, one "name=value" a line: "root", "control"
    // (when the root is known), each present device's directory by role
    // ("adc", "gyroscope", "accelerometer", "trigger"), "adc_device" for the
    // character device, "<role>_<key>" for its attributes, all as the app
    // sees them ("/sys/bus/iio/..."), and "log" ("-": stdout). The board's
    // "layout" file reads the same.
    std::string layout();

    // The app's view of a board path: "/sys/bus/iio/...".
    static std::string appPath(const std::string &path) { return "/" + path; }

private:
    enum class DeviceKind { Adc, Gyro, Accel, Trigger };
    using Role = BoardLayout::Role;
    using Clock = std::chrono::steady_clock;

    struct File
    {
        std::string name;     // relative to the device's directory
        std::string contents; // its text when the device is probed
        Role role;
        std::string key;    // its name in the printed layout, "" for none
        int axis;           // AxisRaw: 0..2
        bool groupWritable; // the package's udev rule gives it to the app's group
    };
    struct Device
    {
        DeviceKind kind;
        std::string name;   // the "name" attribute
        std::string prefix; // "iio:device" or "trigger"
        int index = 0;      // N of the directory "<prefix>N"
        std::vector<File> files;
        bool present = true;
        int generation = 1;
        int odr = 0;                          // sensors: output data rate, mHz
        int gain = 0;                         // sensors: the full scale, 1e-9 units per LSB
        std::string scaleText;                // sensors: what the scale files read
        unsigned rate = 0;                    // trigger: Hz as written, 0 stopped
        std::string masterMode = "reset";     // trigger: its master mode
        std::string polarity = "rising-edge"; // ADC: its trigger_polarity
        // ADC: channel, trigger, buffer
        bool channel = false;
        std::string trigger;
        unsigned length = 2; // as written, 2 at least
        unsigned watermark = 1;
        bool enabled = false;
        int bytesPerDatum = 0; // 0 until the buffer is first enabled
        std::deque<uint16_t> queue;
        Clock::time_point scanClock;
        int64_t sampleIndex = 0;
    };
    struct Node
    {
        Kind kind;
        int device; // index into devices, -1 for none
        Role role;
        int axis; // 0..2 for per-axis attributes
        mode_t mode;
        uid_t uid;
        gid_t gid;
        std::string fixed; // what a Fixed attribute reads
    };
    struct Handle
    {
        std::string path;
        Node node;
        int generation;
        int flags;
        std::string shown; // the text of the last read at offset 0
        bool hasShown = false;
    };
    struct Fault
    {
        int error = 0;                    // reads and writes fail with this
        std::optional<std::string> bytes; // or reads return these
    };
    // An attribute's store(): 0 when it takes `value` (the bytes written,
    // up to a NUL), or a negative errno.
    using Store = int (BoardModel::*)(Device &device, const std::string &value);
    // A control command's verb, given the words after it: "" when done,
    // otherwise what is wrong.
    using Command = std::string (BoardModel::*)(std::istringstream &words);

    void addDevice(const BoardLayout::Device &described);
    void rebuild();
    void addDirectory(const std::string &path);
    void addDeviceNodes(int device);
    bool permitted(const Node &node, int flags, const Credentials &who) const;
    bool gone(const Handle &handle) const;
    int rawDelayMs(const Device &device) const;
    long waitRawRead(uint64_t id, std::unique_lock<std::mutex> &lock);
    long showAfresh(uint64_t id, std::unique_lock<std::mutex> &lock);
    static long copyText(const std::string &text, char *buffer, size_t size, off_t offset);
    int faultError(const std::string &path) const;
    long show(const Handle &handle, std::string *text);
    long store(const Handle &handle, const std::string &bytes);
    int storeSensorRate(Device &device, const std::string &value);
    int storeTriggerRate(Device &device, const std::string &value);
    int storeScale(Device &device, const std::string &value);
    int storePolarity(Device &device, const std::string &value);
    int storeMasterMode(Device &device, const std::string &value);
    int storeScanEnable(Device &device, const std::string &value);
    int storeCurrentTrigger(Device &device, const std::string &value);
    int storeWatermark(Device &device, const std::string &value);
    int storeLength(Device &device, const std::string &value);
    int storeEnable(Device &device, const std::string &value);
    long readBuffer(Handle &handle, char *buffer, size_t size, bool nonBlocking, std::unique_lock<std::mutex> &lock,
                    const std::function<bool()> &interrupted);
    bool bufferReady(const Device &adc) const;
    // The rate of the trigger the ADC has selected, as that timer achieves
    // it; 0 when it has none, or one that does not run.
    int pacingRate(const Device &adc) const;
    void queueScans(Device &adc, Clock::time_point now);
    uint16_t adcSample(int64_t index, int rate);
    int gainOf(DeviceKind kind) const;
    int accelRaw(int axis);
    int gyroRaw(int axis);
    void probe(Device &device);
    std::string commandUnplug(std::istringstream &words);
    std::string commandPlug(std::istringstream &words);
    std::string commandMove(std::istringstream &words);
    std::string commandFail(std::istringstream &words);
    std::string commandReturn(std::istringstream &words);
    std::string commandHeal(std::istringstream &words);
    std::string commandTone(std::istringstream &words);
    std::string commandAdc(std::istringstream &words);
    std::string unplug(Device &device, const std::string &name);
    std::string plug(Device &device, const std::string &name, const std::string &place, const std::string &scale);
    std::string attributePath(std::string path, bool *found) const;
    Device *deviceNamed(const std::string &name);
    int freeIndex(const std::string &prefix) const;
    bool taken(const std::string &prefix, int index, const Device *except) const;
    std::string directoryOf(const Device &device) const;
    std::string characterDeviceOf(const Device &device) const;
    std::string layoutText() const;
    std::string record(const std::string &path, const std::string &bytes, off_t offset);
    void report(const std::string &line);

    Options options;
    Reporter reporter;
    std::mutex mutex;
    std::condition_variable scansQueued;
    std::condition_variable released;
    std::vector<Device> devices;
    int adc = -1, trigger = -1; // trigger: tim2_trgo
    bool adcRunning = true;     // the ADC's data flows (stopped on command)
    // "adc part N": the buffer's next run gives N scans and no more (a
    // trigger that came late); -1 when not asked for. runScans: what the
    // run gives at most (-1: no limit), runQueued: what it has given.
    int64_t partScans = -1, runScans = -1, runQueued = 0;
    std::map<std::string, Node> nodes;
    std::map<uint64_t, Handle> handles;
    std::map<std::string, Fault> faults;
    uint64_t nextHandle = 1;
    Clock::time_point started;
    std::mt19937 random{12345};
};

#endif // BOARDMODEL_H
