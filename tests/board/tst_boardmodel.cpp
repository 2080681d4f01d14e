// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated board's model on its own, without a FUSE mount: each row is
// a board brought to a state by writes, reads and control commands (each
// checked as it goes), then one operation and the answer the kernel gives
// it, bytes or errno.

#include "boarddrivers.h"
#include "boardlayout.h"
#include "boardtext.h"
#include "boardmodel.h"

#include <QtTest>

#include <cerrno>
#include <chrono>
#include <map>
#include <thread>

#include <fcntl.h>

namespace {

// Board::run() turns a step into one answer text, and the op decides how target and bytes are
// understood. The ops that use a kept handle find it with kept.at(target), which throws unless a
// Keep (or a Poll) of the same target came earlier in the row. A new enumerator needs its case in
// Board::run(), or the step answers "?".
enum class Op {
    Write,         // target: a path; bytes written; expected "ok" or an errno name
    Read,          // target: a path; expected the text read at offset 0, or an errno name
    ReadAt,        // as Read, at the offset in bytes
    Keep,          // target: a path opened and kept (flags in bytes: "r", "w", "rn"); expected "ok" or an errno
    ReadKept,      // read of the kept handle at offset 0
    ReadKeptAs,    // the kept character device read with the flags in bytes ("n": O_NONBLOCK) as they are now
    WriteKept,     // bytes written to the kept handle
    ReadDevice,    // target: the character device; bytes: the size asked; "bytes N" or an errno
    ReadDeviceNow, // the same, non-blocking
    Poll,          // target: the character device; "readable" or "not readable"
    Command,       // target: a control line; expected "done" or the board's reply
    Lookup,        // target: a path; "file", "directory", "buffer", "control" or an errno, with the mode
    Layout,        // target: a line the board's layout must hold ("!" first: must not hold)
    Sleep,         // bytes: milliseconds for scans to flow (only ever a lower bound)
    WriteAsUser,   // as Write, by uid 1000 in group 1234
};

// A plain aggregate, filled by position as {op, target, bytes, expected}, both in the helpers
// below and in rows that write {Op::Keep, device, "r", "ok"} directly. Changing the order of the
// members would shift those initialisers.
struct Step
{
    Op op;
    QString target;
    // The argument as text, even where it is a number: "512" is the size for ReadDevice, "30" the
    // milliseconds for Sleep, "9" the offset for ReadAt.
    QByteArray bytes;
    // Compared whole with the answer, newline included. Layout steps leave it empty, since an
    // empty answer from Board::layoutHas() already means that the line condition held.
    QByteArray expected;
};
using Steps = QVector<Step>;

// Directories at the indexes the board starts with. They end in "/" so that a file name can be
// appended. They don't follow a device that a command moves, so rows with "move" or "plug" spell
// out the new directory.
const char adc[] = "iio:device0/";
const char accel[] = "iio:device2/";
// Without the slash, to look up the directory itself.
const char accelDir[] = "iio:device2";
// The "dev/" in front makes boardPath() pass this through instead of placing it under the devices
// directory.
const char device[] = "dev/iio:device0";

// The default "ok" also demands that the full length was taken: Board::write() answers "short N"
// for less. A plain literal ends at its first NUL, so a row that writes a NUL must build the
// QByteArray with an explicit length.
Step wr(const QString &path, const QByteArray &bytes, const QByteArray &expected = "ok")
{
    return {Op::Write, path, bytes, expected};
}
// The expected text includes the newline that the attribute ends with, as in "1\n"; an empty
// string means that the read gave no bytes.
Step rd(const QString &path, const QByteArray &expected)
{
    return {Op::Read, path, {}, expected};
}
// "done" stands for an empty reply from BoardModel::command(); any other expectation is the
// board's complaint, word for word.
Step cmd(const QString &line, const QByteArray &expected = "done")
{
    return {Op::Command, line, {}, expected};
}
// The wait only has to outlast the filling of a short buffer: at 1000 Hz, 30 ms brings about 30
// scans, far more than a kfifo of 4 holds, so the rows can expect exact counts on a slow machine
// too.
Step sleepMs(int ms)
{
    return {Op::Sleep, {}, QByteArray::number(ms), {}};
}
// `size` is in bytes and a scan is two, so 512 asks for up to 256 scans. If the buffer is empty
// and the read would wait, the answer is "EINTR", which is how a row shows blocking without
// hanging.
Step scans(int size, const QByteArray &expected)
{
    return {Op::ReadDevice, device, QByteArray::number(size), expected};
}
// An empty buffer answers "EAGAIN" here where scans() gives "EINTR". The non-blocking flag goes in
// when the device is opened, so it has no effect when the row already keeps a handle: readDevice()
// then reads through that one.
Step scansNow(int size, const QByteArray &expected)
{
    return {Op::ReadDeviceNow, device, QByteArray::number(size), expected};
}
// A poll opens the device and keeps it open if the row has no handle on it yet, so steps after a
// poll go through that same handle.
Step poll(const QByteArray &expected)
{
    return {Op::Poll, device, {}, expected};
}
// On success the answer is kind, octal mode and group in one text, such as "file 664 1234"; on
// failure it is the errno name alone.
Step lookup(const QString &path, const QByteArray &expected)
{
    return {Op::Lookup, path, {}, expected};
}
Step layout(const QString &line)
{
    return {Op::Layout, line, {}, {}};
}

// Follows the constant for the ADC's first place, so it fits rows that leave the ADC at index 0.
QString adcFile(const char *name)
{
    return QLatin1String(adc) + QLatin1String(name);
}

// The app's start-up writes to the ADC and the trigger, as the board
// description states them; `throughEnable` keeps the final "1".
Steps startup(bool throughEnable)
{
    Steps steps;
    // The order of the list is kept, as the board depends on it: a watermark above the current
    // length is refused, and so is an enable before channel and trigger are set.
    for (const BoardLayout::Write &write : BoardLayout::startupWrites()) {
        // The rows built on this state look at the ADC, so the accelerometer's part of start-up is
        // left out.
        if (write.path.startsWith(QLatin1String(BoardLayout::accelerometerDirectory)))
            continue;
        steps << wr(write.path, write.text);
    }
    // This relies on the enable being the last write of the list. A write added after it in the
    // board description would be dropped here instead, leaving `configured` already enabled.
    if (!throughEnable)
        steps.removeLast();
    return steps;
}
// Three starting points for the rows: no step at all, start-up up to but without the enable, and
// start-up with it. The last two leave a length of 256, which the rows on length and watermark
// count on.
const Steps fresh;
const Steps configured = startup(false);
const Steps enabled = startup(true);

// The ADC configured for a short buffer of `length` scans, watermark 1.
Steps shortBuffer(const QByteArray &length)
{
    // The enable is left to the row, so that a command such as "adc part 3" or a watermark can
    // come before the run starts.
    return Steps{wr(adcFile("scan_elements/in_voltage5_en"), "1"), wr(adcFile("trigger/current_trigger"), "tim2_trgo"),
                 wr("trigger0/sampling_frequency", "1000"), wr(adcFile("buffer/length"), length)};
}

// Takes the positive errno, so callers negate the model's result first. A number outside the table
// comes back as "errno N", so that a failing row still shows which error it got.
QByteArray errnoName(long error)
{
    static const std::map<long, const char *> names
        = {{EBUSY, "EBUSY"}, {EINVAL, "EINVAL"},       {ENODEV, "ENODEV"}, {ENOENT, "ENOENT"}, {EACCES, "EACCES"},
           {EPERM, "EPERM"}, {EAGAIN, "EAGAIN"},       {EINTR, "EINTR"},   {EIO, "EIO"},       {EISDIR, "EISDIR"},
           {EBADF, "EBADF"}, {ETIMEDOUT, "ETIMEDOUT"}, {ERANGE, "ERANGE"}};
    const auto found = names.find(error);
    return found != names.end() ? QByteArray(found->second) : "errno " + QByteArray::number(qlonglong(error));
}

// Rows name sysfs files relative to the devices directory, so "iio:device0/name" gets that
// directory in front. The two are joined without a separator, so the constant has to end in "/".
// The character devices, the control file and the layout file lie outside it and pass unchanged.
std::string boardPath(const QString &path)
{
    if (path.startsWith(QLatin1String("dev/")) || path == QLatin1String("control") || path == QLatin1String("layout"))
        return path.toStdString();
    return BoardLayout::devicesDirectory + path.toStdString();
}

// One board and the handles a row keeps open.
class Board
{
public:
    // The callback holds a pointer to this Board, so a Board has to stay where it was built; the
    // tests create one as a local variable and never copy it.
    explicit Board(const QString &flags)
        : model(options(flags), [this](const std::string &line) { log << QString::fromStdString(line); })
    {
    }
    ~Board()
    {
        // Runs while the model still exists, since members are destroyed only after this body.
        for (const auto &[path, handle] : kept)
            model.release(handle);
    }

    QByteArray run(const Step &step);
    // Declared before `model`, whose callback appends to it. Members are built in order of
    // declaration and destroyed in reverse, so the list exists for the model's whole life; moving
    // it below would break that.
    QStringList log;

private:
    // Static, because it runs in the initialiser list before the members exist. Flags are found as
    // substrings, so several can stand in one text, and no flag name may contain another. An
    // unknown word is ignored and gives the default board.
    static BoardModel::Options options(const QString &flags)
    {
        BoardModel::Options options;
        options.rawReadMs = 0;
        // Three different values, one negative, so that a row reading "-2" from the y file proves
        // both the axis and the sign.
        options.heldAccelRaw = std::array<int, 3>{1, -2, 3};
        // Rows that expect an enabled but empty buffer need this: with scans flowing, one could
        // arrive between the enable and the read.
        options.silentAdc = flags.contains(QLatin1String("silent"));
        options.accelerometer = !flags.contains(QLatin1String("noaccel"));
        options.sharedScale = flags.contains(QLatin1String("shared"));
        if (flags.contains(QLatin1String("bits12")))
            options.adcBits = 12;
        // Another of the timer's triggers registered first.
        if (flags.contains(QLatin1String("chfirst")))
            options.triggerOrder = {"tim2_ch1", "tim2_trgo", "tim2_ch2", "tim2_ch3", "tim2_ch4"};
        // The same number as the supplementary group of WriteAsUser in run(), and the one written
        // out in the expected lookups; the three have to change together.
        if (flags.contains(QLatin1String("group")))
            options.group = 1234;
        return options;
    }
    QByteArray write(const QString &path, const QByteArray &bytes, const BoardModel::Credentials &who);
    QByteArray read(const QString &path, off_t offset);
    QByteArray readDevice(int size, int flags);
    QByteArray keep(const QString &path, const QByteArray &how);
    QByteArray lookUp(const QString &path);
    QByteArray layoutHas(const QString &line);

    BoardModel model;
    // Keyed by the path exactly as the row writes it, including a "#NAME" ending. Only handles
    // that were really opened get in, so the destructor releases nothing else.
    std::map<QString, uint64_t> kept;
    // User 0, group 0 and no further groups, used for every open except that of WriteAsUser.
    const BoardModel::Credentials root{0, 0, {}};
};

QByteArray Board::run(const Step &step)
{
    // Failures come back as text rather than ending the test here: runRow() and driverAnswers()
    // decide what an answer means, and a row can expect an error as easily as a success.
    switch (step.op) {
    case Op::Write: return write(step.target, step.bytes, root);
    // The user's own group is 1000 and 1234 is only a supplementary one, so a write that succeeds
    // through the group shows that the model looks at supplementary groups too.
    case Op::WriteAsUser: return write(step.target, step.bytes, BoardModel::Credentials{1000, 1000, {1234}});
    case Op::Read: return read(step.target, 0);
    case Op::ReadAt: return read(step.target, off_t(step.bytes.toLong()));
    case Op::Keep: return keep(step.target, step.bytes);
    case Op::ReadKept: {
        char text[4096];
        // The callback tells the model that the caller was interrupted, so a read that would wait
        // returns at once.
        const long got = model.read(kept.at(step.target), text, sizeof text, 0, [] { return true; });
        return got < 0 ? errnoName(-got) : QByteArray(text, int(got));
    }
    case Op::ReadKeptAs: {
        char bytes[64];
        // The flags go with the read itself and may differ from those of the open, as when a
        // program changes O_NONBLOCK on an open descriptor with fcntl().
        const int flags = O_RDONLY | (step.bytes.contains('n') ? O_NONBLOCK : 0);
        const long got = model.read(
            kept.at(step.target), bytes, sizeof bytes, 0, [] { return true; }, flags);
        return got < 0 ? errnoName(-got) : "bytes " + QByteArray::number(qlonglong(got));
    }
    case Op::WriteKept: {
        // The result is "ok" for any count that is not negative; unlike Board::write(), this op
        // does not compare the count with the length.
        const long put = model.write(kept.at(step.target), step.bytes.constData(), size_t(step.bytes.size()), 0);
        return put < 0 ? errnoName(-put) : "ok";
    }
    case Op::ReadDevice: return readDevice(step.bytes.toInt(), O_RDONLY);
    case Op::ReadDeviceNow: return readDevice(step.bytes.toInt(), O_RDONLY | O_NONBLOCK);
    case Op::Poll:
        // Keep answers "ok" at once for a handle that is already open, so an earlier one is used
        // whatever its flags. A device that cannot be opened counts as "not readable", so a poll
        // row does not tell the two apart.
        return keep(step.target, "r") == "ok" && model.readable(kept.at(step.target)) ? "readable" : "not readable";
    case Op::Command: {
        // An empty string is the model's success; the row sees it as "done", so that an
        // expectation is never blank.
        const std::string error = model.command(step.target.toStdString());
        return error.empty() ? QByteArray("done") : QByteArray::fromStdString(error);
    }
    case Op::Lookup: return lookUp(step.target);
    case Op::Layout: return layoutHas(step.target);
    case Op::Sleep: std::this_thread::sleep_for(std::chrono::milliseconds(step.bytes.toInt())); return {};
    }
    // Reached only with a value outside the enumerators, since each case above returns.
    return "?";
}

// One open, one write at offset 0 and one release, the way a program writes a sysfs attribute. An
// errno may come from the open or from the write, and the answer does not say which.
QByteArray Board::write(const QString &path, const QByteArray &bytes, const BoardModel::Credentials &who)
{
    uint64_t handle = 0;
    const int opened = model.open(boardPath(path), O_WRONLY, who, &handle);
    if (opened < 0)
        return errnoName(-opened);
    const long put = model.write(handle, bytes.constData(), size_t(bytes.size()), 0);
    // Released before the result is looked at, so that the error return below leaves no handle
    // open.
    model.release(handle);
    if (put < 0)
        return errnoName(-put);
    return put == bytes.size() ? "ok" : "short " + QByteArray::number(qlonglong(put));
}

QByteArray Board::read(const QString &path, off_t offset)
{
    uint64_t handle = 0;
    const int opened = model.open(boardPath(path), O_RDONLY, root, &handle);
    if (opened < 0)
        return errnoName(-opened);
    char text[4096];
    // The text is first read from offset 0 even when a later offset is asked for, and the second
    // read uses the same handle, like a program that goes on reading. With "48003000.adc:adc@0\n",
    // offset 9 leaves "adc:adc@0\n", and offset 40 is past its 19 bytes and gives nothing. An
    // error on the first read is kept and the second is skipped.
    long got = model.read(handle, text, sizeof text, 0);
    if (got >= 0 && offset > 0)
        got = model.read(handle, text, sizeof text, offset);
    model.release(handle);
    return got < 0 ? errnoName(-got) : QByteArray(text, int(got));
}

// A read of the character device; a blocking one that would wait is
// interrupted at once (EINTR), as a signal would end it.
QByteArray Board::readDevice(int size, int flags)
{
    uint64_t handle = 0;
    // The device takes one user at a time, so a second open beside a kept handle would answer
    // EBUSY. A kept handle is therefore used when there is one, and then `flags` plays no part.
    const auto found = kept.find(QLatin1String(device));
    const bool own = found == kept.end();
    if (own) {
        const int opened = model.open(device, flags, root, &handle);
        if (opened < 0)
            return errnoName(-opened);
    } else {
        handle = found->second;
    }
    // Only the number of bytes read is answered; the contents of the scans are not looked at.
    QByteArray bytes(size, '\0');
    const long got = model.read(handle, bytes.data(), size_t(size), 0, [] { return true; });
    // A borrowed handle stays open for the steps that follow; the destructor releases it.
    if (own)
        model.release(handle);
    return got < 0 ? errnoName(-got) : "bytes " + QByteArray::number(qlonglong(got));
}

QByteArray Board::keep(const QString &path, const QByteArray &how)
{
    // A second Keep of the same name opens nothing and leaves the first handle's flags as they
    // were. To try a second open, a row gives it another name, such as "dev/iio:device0#again".
    if (kept.count(path))
        return "ok";
    const int flags = (how.contains('w') ? O_WRONLY : O_RDONLY) | (how.contains('n') ? O_NONBLOCK : 0);
    uint64_t handle = 0;
    // "PATH#NAME" keeps another handle on PATH.
    const int opened = model.open(boardPath(path.section(QLatin1Char('#'), 0, 0)), flags, root, &handle);
    if (opened < 0)
        return errnoName(-opened);
    // Stored under the full name with its "#NAME", while the open above used only the part before
    // it.
    kept[path] = handle;
    return "ok";
}

QByteArray Board::lookUp(const QString &path)
{
    BoardModel::Entry entry;
    const int found = model.lookup(boardPath(path), &entry);
    if (found < 0)
        return errnoName(-found);
    // Indexed by the number of Entry::kind, so the order has to match that enumeration.
    static const char *const kinds[] = {"directory", "file", "buffer", "control"};
    // The mode is printed in base 8 without a leading zero: 436 becomes "664".
    return kinds[int(entry.kind)] + QByteArray(" ") + QByteArray::number(entry.mode, 8) + " "
           + QByteArray::number(entry.gid);
}

QByteArray Board::layoutHas(const QString &line)
{
    // A leading "!" turns the question round. The test below passes when "found" and "absent"
    // differ: a wanted line that is there (true, false) or an unwanted one that is not (false,
    // true).
    const bool absent = line.startsWith(QLatin1Char('!'));
    const QStringList lines = QString::fromStdString(model.layout()).split(QLatin1Char('\n'));
    // Whole lines are compared, not parts of them. A failure answers with the full layout, so that
    // the test's message shows what the board really listed.
    return lines.contains(absent ? line.mid(1) : line) != absent ? QByteArray()
                                                                 : "layout:\n" + lines.join('\n').toUtf8();
}

QByteArray describe(const Step &step)
{
    return step.target.toUtf8() + (step.bytes.isEmpty() ? QByteArray() : " \"" + step.bytes + '"');
}

} // namespace

// Lets QtTest store both types in data columns and fetch them again. The macros have to stand at
// global scope, after the types are defined and before addColumn() or QFETCH uses them.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Steps)

class TestBoardModel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with the "_data" slot of the same name and calls it once per row, so the
    // two names have to change together. The six slots that call runRow() differ only in their
    // rows.
    void attributes_data();
    void attributes() { runRow(); }
    void kernelParsing_data();
    void kernelParsing() { runRow(); }
    void buffer_data();
    void buffer() { runRow(); }
    void permissions_data();
    void permissions() { runRow(); }
    void unplug_data();
    void unplug() { runRow(); }
    void commands_data();
    void commands() { runRow(); }
    void driverAnswers_data();
    void driverAnswers();
    // This and writeLog() have no data slot, so they run once.
    void recordedKernelAnswers();
    void writeLog();

private:
    void columns();
    void runRow();
};

// The names and types here must be those that runRow() fetches, and rows stream their values in
// this order: flags, state, operation. A data slot that ends in runRow() calls this before its
// first row.
void TestBoardModel::columns()
{
    QTest::addColumn<QString>("flags");
    QTest::addColumn<Steps>("state");
    QTest::addColumn<Step>("operation");
}

// The state's steps must each answer as they say, then the operation.
void TestBoardModel::runRow()
{
    QFETCH(QString, flags);
    QFETCH(Steps, state);
    QFETCH(Step, operation);
    // A new board for each row, so nothing written by one row is seen by the next, and rows can be
    // added, removed or run alone.
    Board board(flags);
    for (const Step &step : state) {
        const QByteArray answer = board.run(step);
        // A wrong answer on the way ends the row here, since the operation would otherwise be
        // judged in a state that was never reached. QFAIL returns from runRow() only, which is
        // enough because the slots do nothing after it.
        if (step.op != Op::Sleep && step.op != Op::Layout && answer != step.expected)
            QFAIL(("state step " + describe(step) + ": " + answer + ", expected " + step.expected).constData());
        // For a layout step an empty answer is the success and any text is the failure message.
        if (step.op == Op::Layout)
            QVERIFY2(answer.isEmpty(), answer.constData());
    }
    const QByteArray answer = board.run(operation);
    if (operation.op == Op::Layout)
        QVERIFY2(answer.isEmpty(), answer.constData());
    else
        QCOMPARE(answer, operation.expected);
}

void TestBoardModel::attributes_data()
{
    columns();
    const QString enable = adcFile("buffer/enable");
    const QString length = adcFile("buffer/length");
    const QString watermark = adcFile("buffer/watermark");
    const QString channel = adcFile("scan_elements/in_voltage5_en");
    const QString trigger = adcFile("trigger/current_trigger");
    // Half of the set-up each, so that the rows on a refused enable show that channel and trigger
    // are both needed.
    const Steps channelOnly{wr(channel, "1")};
    const Steps triggerOnly{wr(trigger, "tim2_trgo")};

    QTest::newRow("fresh board: enable refused, no channel nor trigger") << "" << fresh << wr(enable, "1", "EINVAL");
    QTest::newRow("channel, no trigger: enable refused") << "" << channelOnly << wr(enable, "1", "EINVAL");
    QTest::newRow("trigger, no channel: enable refused") << "" << triggerOnly << wr(enable, "1", "EINVAL");
    QTest::newRow("configured: enable taken") << "" << configured << wr(enable, "1");
    QTest::newRow("configured and enabled: reads 1") << "" << enabled << rd(enable, "1\n");
    // Writing the state the buffer already has succeeds and changes nothing, and the next row
    // shows the same for a disable. The buffer rows check that stored scans survive such a write.
    QTest::newRow("enabled: enable again does nothing") << "" << enabled << wr(enable, "1");
    QTest::newRow("disabled: disable again does nothing") << "" << fresh << wr(enable, "0");
    QTest::newRow("enable: not a boolean") << "" << configured << wr(enable, "2", "EINVAL");
    QTest::newRow("enable: y is true") << "" << configured << wr(enable, "y");
    // While the buffer runs, 128 differs from the current 256 and is busy, yet writing 256 again
    // is taken: the comparison comes before the busy check.
    QTest::newRow("enabled: another length busy") << "" << enabled << wr(length, "128", "EBUSY");
    QTest::newRow("enabled: the same length does nothing") << "" << enabled << wr(length, "256");
    QTest::newRow("enabled: watermark busy") << "" << enabled << wr(watermark, "64", "EBUSY");
    QTest::newRow("enabled: scan element busy") << "" << enabled << wr(channel, "0", "EBUSY");
    QTest::newRow("enabled: trigger busy") << "" << enabled << wr(trigger, "\n", "EBUSY");
    QTest::newRow("enabled: the trigger's rate may change")
        << "" << enabled << wr("trigger0/sampling_frequency", "500");
    // A single conversion and a running buffer cannot share the ADC, so the read is refused
    // instead of giving an old value.
    QTest::newRow("enabled: one-shot conversion busy") << "" << enabled << rd(adcFile("in_voltage5_raw"), "EBUSY");
    QTest::newRow("disabled again: length taken") << "" << enabled + Steps{wr(enable, "0")} << wr(length, "128");
    // A fresh board has a length of 2, so a watermark of 2 just fits and 3 is too high; 0 is
    // refused whatever the length.
    QTest::newRow("watermark 0") << "" << fresh << wr(watermark, "0", "EINVAL");
    QTest::newRow("watermark above the length") << "" << fresh << wr(watermark, "3", "EINVAL");
    QTest::newRow("watermark at the length") << "" << fresh << wr(watermark, "2");
    QTest::newRow("watermark above 256") << "" << configured << wr(watermark, "257", "EINVAL");
    // Shortening the buffer from 256 to 16 pulls the watermark down with it. One left above the
    // length could never be reached.
    QTest::newRow("watermark lowered with the length")
        << "" << configured + Steps{wr(length, "16")} << rd(watermark, "16\n");
    // The write itself succeeds, and only the read back, empty and without even a newline, shows
    // that no trigger was selected. A caller that checks just the write would miss it.
    QTest::newRow("unknown trigger selects none") << "" << Steps{wr(trigger, "tim3_trgo")} << rd(trigger, "");
    QTest::newRow("trigger by name") << "" << triggerOnly << rd(trigger, "tim2_trgo\n");
    // The sensor takes the next rate it has at or above the one asked for: 105 becomes 208. By the
    // same rule 0 gives the lowest, 12.5, and 417 is refused because nothing lies above 416.
    QTest::newRow("sensor rate rounded up") << "" << Steps{wr(QLatin1String(accel) + "sampling_frequency", "105")}
                                            << rd(QLatin1String(accel) + "sampling_frequency", "208.000000\n");
    QTest::newRow("sensor rate 12.5") << "" << Steps{wr(QLatin1String(accel) + "sampling_frequency", "12.5")}
                                      << rd(QLatin1String(accel) + "sampling_frequency", "12.500000\n");
    QTest::newRow("sensor rate above the highest")
        << "" << fresh << wr(QLatin1String(accel) + "sampling_frequency", "417", "EINVAL");
    QTest::newRow("sensor rate 0 is the lowest") << "" << Steps{wr(QLatin1String(accel) + "sampling_frequency", "0")}
                                                 << rd(QLatin1String(accel) + "sampling_frequency", "12.500000\n");
    // The file's mode allows the owner to write (the permission rows see 644), so the refusal
    // comes from the driver as EINVAL, not from the open as EACCES.
    QTest::newRow("raw value takes no write")
        << "" << fresh << wr(QLatin1String(accel) + "in_accel_x_raw", "5", "EINVAL");
    QTest::newRow("held raw value") << "" << fresh << rd(QLatin1String(accel) + "in_accel_y_raw", "-2\n");
    QTest::newRow("scale as the driver gives it")
        << "" << fresh << rd(QLatin1String(accel) + "in_accel_y_scale", "0.000598205\n");
    QTest::newRow("shared scale") << "shared" << fresh << rd(QLatin1String(accel) + "in_accel_scale", "0.000598205\n");
    // The two scale layouts exclude each other. ThreeAxisChannel copes with either by passing both
    // names to Iio::scaleAttributePath().
    QTest::newRow("no per-axis scale with the shared one")
        << "shared" << fresh << rd(QLatin1String(accel) + "in_accel_x_scale", "ENOENT");
    QTest::newRow("a later offset: the rest of the text")
        << "" << fresh << Step{Op::ReadAt, adcFile("name"), "9", "adc:adc@0\n"};
    QTest::newRow("past the text: end of file") << "" << fresh << Step{Op::ReadAt, adcFile("name"), "40", ""};
    QTest::newRow("data available: none yet") << "" << fresh << rd(adcFile("buffer/data_available"), "0\n");
    QTest::newRow("an input buffer") << "" << fresh << rd(adcFile("buffer/direction"), "in\n");
    QTest::newRow("no accelerometer") << "noaccel" << fresh << lookup(accelDir, "ENOENT");
}

// What the kernel's own parsers take: kstrtouint, kstrtobool, C strings.
void TestBoardModel::kernelParsing_data()
{
    columns();
    const QString length = adcFile("buffer/length");
    const QString enable = adcFile("buffer/enable");
    // The length of 4 is given so that the NUL is really part of the write; without it the
    // QByteArray would end after "256".
    QTest::newRow("length ended by a NUL") << "" << Steps{wr(length, QByteArray("256\0", 4))} << rd(length, "256\n");
    QTest::newRow("length ended by a newline") << "" << Steps{wr(length, "256\n")} << rd(length, "256\n");
    QTest::newRow("length, newline and NUL") << "" << Steps{wr(length, QByteArray("64\n\0", 4))} << rd(length, "64\n");
    // Five bytes: "32", a NUL, "x" and "9". The number ends at the NUL, so the letters behind it
    // do no harm.
    QTest::newRow("length: what follows a NUL is not seen")
        << "" << Steps{wr(length, QByteArray("32\0x9", 5))} << rd(length, "32\n");
    QTest::newRow("length with a leading +") << "" << Steps{wr(length, "+8")} << rd(length, "8\n");
    // One newline at the end is allowed, a second is not, and neither is a space in front.
    QTest::newRow("length: two newlines") << "" << fresh << wr(length, "8\n\n", "EINVAL");
    QTest::newRow("length: a space") << "" << fresh << wr(length, " 8", "EINVAL");
    QTest::newRow("length: negative") << "" << fresh << wr(length, "-1", "EINVAL");
    // 4294967296 is 2^32, one more than 32 bits can hold. It is a well-formed number, so the error
    // is ERANGE, where malformed text gives EINVAL.
    QTest::newRow("length: above 32 bits") << "" << fresh << wr(length, "4294967296", "ERANGE");
    QTest::newRow("length: twenty digits") << "" << fresh << wr(length, "99999999999999999999", "ERANGE");
    // The number is read as decimal: as octal, the trailing 016 would have been 14.
    QTest::newRow("length: leading zeros") << "" << Steps{wr(length, "000000000000016")} << rd(length, "16\n");
    QTest::newRow("watermark: above 32 bits") << "" << fresh << wr(adcFile("buffer/watermark"), "4294967296", "ERANGE");
    // 4294967295 still fits in 32 unsigned bits and is stored, but the same bits shown as a signed
    // number are -1.
    QTest::newRow("length above INT_MAX reads as a signed int")
        << "" << Steps{wr(length, "4294967295")} << rd(length, "-1\n");
    // The length is accepted when written and fails only at the enable, where the memory is
    // needed. 1073741825 is 2^30 + 1, which rounds up to 2^31 scans; at two bytes each that is
    // 2^32 bytes, too many for a 32-bit size.
    QTest::newRow("enable: a kfifo too large for its bytes")
        << "" << configured + Steps{wr(length, "1073741825")} << wr(enable, "1", "EINVAL");
    // Lengths 0 and 1 are raised to 2, the smallest there is. Above that the file shows what was
    // written: 100 stays 100, even though the kfifo behind it is rounded up to a power of two.
    QTest::newRow("length 0 reads as 2") << "" << Steps{wr(length, "0")} << rd(length, "2\n");
    QTest::newRow("length 1 reads as 2") << "" << Steps{wr(length, "1")} << rd(length, "2\n");
    QTest::newRow("length 100 reads as written") << "" << Steps{wr(length, "100")} << rd(length, "100\n");
    QTest::newRow("watermark ended by a NUL")
        << "" << configured << wr(adcFile("buffer/watermark"), QByteArray("64\0", 3));
    QTest::newRow("enable ended by a NUL") << "" << configured << wr(enable, QByteArray("1\0", 2));
    QTest::newRow("scan element ended by a NUL")
        << "" << Steps{wr(adcFile("scan_elements/in_voltage5_en"), QByteArray("1\0", 2))}
        << rd(adcFile("scan_elements/in_voltage5_en"), "1\n");
    QTest::newRow("trigger name ended by a NUL")
        << "" << Steps{wr(adcFile("trigger/current_trigger"), QByteArray("tim2_trgo\0", 10))}
        << rd(adcFile("trigger/current_trigger"), "tim2_trgo\n");
    QTest::newRow("trigger rate ended by a NUL")
        << "" << Steps{wr("trigger0/sampling_frequency", QByteArray("1000\0", 5))}
        << rd("trigger0/sampling_frequency", "1000\n");
    QTest::newRow("sensor rate ended by a NUL")
        << "" << Steps{wr(QLatin1String(accel) + "sampling_frequency", QByteArray("416\0", 4))}
        << rd(QLatin1String(accel) + "sampling_frequency", "416.000000\n");
    QTest::newRow("enable: on") << "" << configured << wr(enable, "on");
    // After an "o" the second letter decides between on and off, so "o" alone is no boolean.
    QTest::newRow("enable: o alone") << "" << configured << wr(enable, "o", "EINVAL");
    // The literal is in two parts because "\01" would be a single byte with the value 1. Split, it
    // is a NUL followed by the digit, and the board sees an empty string.
    QTest::newRow("enable: empty after a NUL") << "" << configured
                                               << wr(enable,
                                                     QByteArray("\0"
                                                                "1",
                                                                2),
                                                     "EINVAL");
}

// The character device and its kfifo. Scans flow at the trigger's 1000 Hz:
// a sleep only ever gives at least so many, and the rows look at counts the
// kfifo's room bounds.
void TestBoardModel::buffer_data()
{
    columns();
    const QString enable = adcFile("buffer/enable");
    // About 30 scans arrive but the kfifo holds 4, so the rest are dropped. The disable stops the
    // flow without emptying the buffer, which leaves exactly 4 scans, 8 bytes, for the rows that
    // start from here.
    const Steps flowed4 = shortBuffer("4") + Steps{wr(enable, "1"), sleepMs(30), wr(enable, "0")};
    // No kfifo was ever allocated, so even a blocking read ends at once with 0 bytes. Once a
    // buffer has been enabled, an empty one makes the read wait, even after the disable.
    QTest::newRow("never configured: end of file") << "" << fresh << scans(512, "bytes 0");
    QTest::newRow("enabled, empty, non-blocking: EAGAIN") << "silent" << enabled << scansNow(512, "EAGAIN");
    QTest::newRow("enabled, empty, blocking: waits") << "silent" << enabled << scans(512, "EINTR");
    QTest::newRow("disabled, empty, blocking: waits")
        << "silent" << enabled + Steps{wr(enable, "0")} << scans(512, "EINTR");
    QTest::newRow("kfifo full: its first 4 scans kept") << "" << flowed4 << scans(512, "bytes 8");
    // Sizes round up to a power of two: 3 becomes 4 scans (8 bytes), 0 becomes 2 (4 bytes) and 5
    // becomes 8 (16 bytes).
    QTest::newRow("length 3: a kfifo of 4")
        << "" << shortBuffer("3") + Steps{wr(enable, "1"), sleepMs(30), wr(enable, "0")} << scans(512, "bytes 8");
    QTest::newRow("length 0: a kfifo of 2")
        << "" << shortBuffer("0") + Steps{wr(enable, "1"), sleepMs(30), wr(enable, "0")} << scans(512, "bytes 4");
    QTest::newRow("length 5: a kfifo of 8")
        << "" << shortBuffer("5") + Steps{wr(enable, "1"), sleepMs(30), wr(enable, "0")} << scans(512, "bytes 16");
    // Seven bytes have room for three whole scans, so 6 come back and the fourth scan stays. One
    // byte has room for none, which is an error rather than a read of 0 bytes.
    QTest::newRow("whole scans only") << "" << flowed4 << scans(7, "bytes 6");
    QTest::newRow("less than one scan") << "" << flowed4 << scans(1, "EINVAL");
    QTest::newRow("drained scan by scan") << "" << flowed4 + Steps{scans(6, "bytes 6")} << scans(512, "bytes 2");
    QTest::newRow("drained, then empty") << "" << flowed4 + Steps{scans(512, "bytes 8")} << scansNow(512, "EAGAIN");
    // The ADC is stopped first, so the new run adds nothing. An empty buffer then proves that the
    // enable threw away the four scans of the first run.
    QTest::newRow("every start empties the buffer")
        << "" << flowed4 + Steps{cmd("adc stop"), wr(enable, "1"), wr(enable, "0")} << scansNow(512, "EAGAIN");
    QTest::newRow("the same state written keeps it")
        << "" << flowed4 + Steps{cmd("adc stop"), wr(enable, "0")} << scans(512, "bytes 8");
    // The same stop makes the count certain: the 4 scans still there are the old ones, kept
    // because the second enable changed no state.
    QTest::newRow("enable again while enabled keeps the scans")
        << "" << shortBuffer("4") + Steps{wr(enable, "1"), sleepMs(30), cmd("adc stop"), wr(enable, "1")}
        << rd(adcFile("buffer/data_available"), "4\n");
    QTest::newRow("a stopped ADC adds nothing")
        << "" << shortBuffer("4") + Steps{cmd("adc stop"), wr(enable, "1"), sleepMs(30), wr(enable, "0")}
        << scansNow(512, "EAGAIN");
    // A trigger that came late, asked for: the next run gives part of a
    // frame, the one after it is whole again.
    QTest::newRow("adc part: the next run gives N scans")
        << "" << shortBuffer("4") + Steps{cmd("adc part 3"), wr(enable, "1"), sleepMs(30), wr(enable, "0")}
        << scans(512, "bytes 6");
    // The second enable drops the 3 scans of the partial run, and the new run fills the kfifo
    // again: 4 scans, 8 bytes, not 6.
    QTest::newRow("adc part: for one run only")
        << "" << shortBuffer("4") + Steps{cmd("adc part 3"), wr(enable, "1"), sleepMs(30),    wr(enable, "0"),
                                          wr(enable, "1"),   sleepMs(30),     wr(enable, "0")}
        << scans(512, "bytes 8");
    // The count is in scans, not bytes, and stops at the kfifo's size.
    QTest::newRow("scans counted while enabled")
        << "" << shortBuffer("4") + Steps{wr(enable, "1"), sleepMs(30)} << rd(adcFile("buffer/data_available"), "4\n");
    QTest::newRow("poll: below the watermark") << "silent" << enabled << poll("not readable");
    QTest::newRow("poll: at the watermark")
        << "" << shortBuffer("4") + Steps{wr(adcFile("buffer/watermark"), "4"), wr(enable, "1"), sleepMs(30)}
        << poll("readable");
    QTest::newRow("poll: one scan once disabled") << "" << flowed4 + Steps{scans(6, "bytes 6")} << poll("readable");
    QTest::newRow("poll: nothing once disabled and drained")
        << "" << flowed4 + Steps{scans(512, "bytes 8")} << poll("not readable");
    // The first handle is still open when the second is asked for; the "#again" makes Keep open
    // the device anew instead of finding the first one.
    QTest::newRow("one user at a time") << "" << Steps{{Op::Keep, device, "r", "ok"}}
                                        << Step{Op::Keep, QStringLiteral("dev/iio:device0#again"), "r", "EBUSY"};
    QTest::newRow("an input buffer takes no data") << "" << fresh << wr(device, "1", "EPERM");
}

void TestBoardModel::permissions_data()
{
    columns();
    const QString rate = QLatin1String(accel) + "sampling_frequency";
    // Being root does not help where the file has no write permission for anyone.
    QTest::newRow("root: read-only file refused") << "" << fresh << wr(adcFile("name"), "x", "EACCES");
    QTest::newRow("another user: 0644 refused") << "" << fresh << Step{Op::WriteAsUser, rate, "416", "EACCES"};
    // With the group flag the file is 664 for group 1234, which the user belongs to. The
    // gyroscope's rate lies outside the rule and stays closed to the same user.
    QTest::newRow("the udev rule's group: rate taken") << "group" << fresh << Step{Op::WriteAsUser, rate, "416", "ok"};
    QTest::newRow("the udev rule's group: the gyroscope's refused")
        << "group" << fresh << Step{Op::WriteAsUser, "iio:device1/sampling_frequency", "104", "EACCES"};
    QTest::newRow("the udev rule's group: the buffer's enable")
        << "group" << fresh << Step{Op::WriteAsUser, adcFile("buffer/enable"), "0", "ok"};
    QTest::newRow("group mode") << "group" << fresh << lookup(rate, "file 664 1234");
    QTest::newRow("character device's group mode") << "group" << fresh << lookup(device, "buffer 660 1234");
    QTest::newRow("plain modes") << "" << fresh << lookup(adcFile("buffer/enable"), "file 644 0");
    QTest::newRow("read-only mode") << "" << fresh << lookup(adcFile("name"), "file 444 0");
    QTest::newRow("an info-mask value's mode") << "" << fresh << lookup(adcFile("in_voltage_scale"), "file 644 0");
    QTest::newRow("the timer's rate, its own mode")
        << "" << fresh << lookup("trigger0/sampling_frequency", "file 660 0");
    QTest::newRow("raw value's mode") << "" << fresh << lookup(QLatin1String(accel) + "in_accel_x_raw", "file 644 0");
    QTest::newRow("control file") << "" << fresh << lookup("control", "control 600 0");
    // ThreeAxisChannel plays no part here: this is the ADC's timer, which gives no scans to count
    // on until start-up has written its rate.
    QTest::newRow("a TRGO trigger's rate reads 0 until set") << "" << fresh << rd("trigger0/sampling_frequency", "0\n");
    QTest::newRow("the timer's channels are triggers too") << "" << fresh << rd("trigger4/name", "tim2_ch4\n");
    QTest::newRow("a channel's trigger has no rate") << "" << fresh << lookup("trigger1/sampling_frequency", "ENOENT");
    // Trigger numbers follow the order of registration, so tim2_ch1 takes trigger0 and has no rate
    // file, while tim2_trgo moves to trigger1. Code that assumed trigger0 would write its rate to
    // a file that is not there.
    QTest::newRow("another trigger first: no rate at trigger0")
        << "chfirst" << fresh << lookup("trigger0/sampling_frequency", "ENOENT");
    QTest::newRow("another trigger first: tim2_trgo at trigger1")
        << "chfirst" << fresh << rd("trigger1/name", "tim2_trgo\n");
    QTest::newRow("another trigger first: the layout's trigger")
        << "chfirst" << fresh << layout("trigger=/sys/bus/iio/devices/trigger1");
    // The trigger is selected by name and its rate set at its real index; scans arriving is the
    // proof that both reached the same trigger.
    QTest::newRow("another trigger first: the ADC runs on tim2_trgo")
        << "chfirst"
        << Steps{wr(adcFile("scan_elements/in_voltage5_en"), "1"), wr(adcFile("trigger/current_trigger"), "tim2_trgo"),
                 wr("trigger1/sampling_frequency", "1000"), wr(adcFile("buffer/enable"), "1"), sleepMs(20)}
        << poll("readable");
    // Two names for one state: what is written through either directory is read through the other.
    QTest::newRow("buffer0/ is buffer/") << "" << enabled << rd(adcFile("buffer0/enable"), "1\n");
    QTest::newRow("buffer0/'s scan element") << "" << configured << rd(adcFile("buffer0/in_voltage5_en"), "1\n");
    QTest::newRow("buffer0/ takes the writes buffer/ does")
        << "" << configured + Steps{wr(adcFile("buffer0/length"), "64")} << rd(adcFile("buffer/length"), "64\n");
    // The buffer is empty, so the answer shows which flags count: those at the time of the read.
    // Opened blocking and read with O_NONBLOCK gives EAGAIN; the reverse, in the next row, waits
    // and gives EINTR.
    QTest::newRow("O_NONBLOCK set after a blocking open: EAGAIN")
        << "silent" << enabled + Steps{{Op::Keep, device, "r", "ok"}} << Step{Op::ReadKeptAs, device, "n", "EAGAIN"};
    QTest::newRow("O_NONBLOCK cleared after a non-blocking open: it waits")
        << "silent" << enabled + Steps{{Op::Keep, device, "rn", "ok"}} << Step{Op::ReadKeptAs, device, "", "EINTR"};
    QTest::newRow("16 bits by default") << "" << fresh
                                        << rd(adcFile("scan_elements/in_voltage5_type"), "le:u16/16>>0\n");
    QTest::newRow("12 bits: the type") << "bits12" << fresh
                                       << rd(adcFile("scan_elements/in_voltage5_type"), "le:u12/16>>0\n");
    QTest::newRow("12 bits: the scale") << "bits12" << fresh << rd(adcFile("in_voltage_scale"), "0.805664062\n");
    QTest::newRow("layout file") << "" << fresh << lookup("layout", "control 444 0");
    QTest::newRow("layout file takes no write") << "" << fresh << wr("layout", "x", "EACCES");
    // The permission belongs to the device and not to its index, so it still holds after a move to
    // iio:device3.
    QTest::newRow("the group rule follows the device")
        << "group" << Steps{cmd("move lsm6ds3_accel iio:device3")}
        << Step{Op::WriteAsUser, "iio:device3/sampling_frequency", "416", "ok"};
}

void TestBoardModel::unplug_data()
{
    columns();
    const QString raw = QLatin1String(accel) + "in_accel_x_raw";
    const Step keepRaw{Op::Keep, raw, "r", "ok"};
    const Step keepRate{Op::Keep, QLatin1String(accel) + "sampling_frequency", "w", "ok"};
    // The handle is opened non-blocking and kept, so the steps after the unplug use a descriptor
    // from before it.
    const Steps flowing = enabled + Steps{{Op::Keep, device, "rn", "ok"}};
    QTest::newRow("kept-open raw read: ENODEV")
        << "" << Steps{keepRaw, cmd("unplug iio:device2")} << Step{Op::ReadKept, raw, {}, "ENODEV"};
    // The path is back, but the old handle still belongs to the device that went away.
    // ThreeAxisChannel::boundAgain() depends on exactly this difference: the kept file fails while
    // a new open of the same path reads.
    QTest::newRow("kept open across a plug: still ENODEV")
        << "" << Steps{keepRaw, cmd("unplug iio:device2"), cmd("plug iio:device2")}
        << Step{Op::ReadKept, raw, {}, "ENODEV"};
    QTest::newRow("kept-open write: ENODEV")
        << "" << Steps{keepRate, cmd("unplug lsm6ds3_accel")} << Step{Op::WriteKept, keepRate.target, "416", "ENODEV"};
    QTest::newRow("directory gone") << "" << Steps{cmd("unplug iio:device2")} << lookup(accelDir, "ENOENT");
    QTest::newRow("a new open after the plug")
        << "" << Steps{cmd("unplug iio:device2"), cmd("plug iio:device2")} << rd(raw, "1\n");
    // The 416 written before is lost with the unplug, which is why ThreeAxisChannel writes its
    // rate again after an outage.
    QTest::newRow("plugged back at driver defaults")
        << ""
        << Steps{wr(QLatin1String(accel) + "sampling_frequency", "416"), cmd("unplug iio:device2"),
                 cmd("plug iio:device2")}
        << rd(QLatin1String(accel) + "sampling_frequency", BoardLayout::sensorProbeRateText);
    // scans() goes through the kept handle here. A new open would fail on the missing device
    // instead, as the lookup two rows down shows with ENOENT.
    QTest::newRow("ADC unplugged: buffer read ENODEV")
        << "" << flowing + Steps{cmd("unplug iio:device0")} << scans(512, "ENODEV");
    // The sleep lets scans gather first, so that "not readable" is due to the unplug and not to an
    // empty buffer.
    QTest::newRow("ADC unplugged: poll never readable")
        << "" << flowing + Steps{sleepMs(30), cmd("unplug iio:device0")} << poll("not readable");
    QTest::newRow("ADC unplugged: character device gone")
        << "" << Steps{cmd("unplug iio:device0")} << lookup(device, "ENOENT");
    QTest::newRow("ADC plugged back: buffer at defaults")
        << "" << enabled + Steps{cmd("unplug iio:device0"), cmd("plug iio:device0")}
        << rd(adcFile("buffer/enable"), "0\n");
    // The ADC's selection is cleared when its trigger goes and does not return when a trigger of
    // the same name does; it has to be written again.
    QTest::newRow("trigger unplugged: none selected")
        << "" << configured + Steps{cmd("unplug trigger0"), cmd("plug trigger0")}
        << rd(adcFile("trigger/current_trigger"), "");
}

void TestBoardModel::commands_data()
{
    columns();
    // Layout lines hold absolute paths as the app uses them, while the other rows use names
    // relative to this directory.
    const QString devices = QStringLiteral("/sys/bus/iio/devices/");
    QTest::newRow("unknown verb") << "" << fresh << cmd("frobnicate", "unknown command \"frobnicate\"");
    QTest::newRow("unplug nothing") << "" << fresh << cmd("unplug", "unplug wants a device");
    QTest::newRow("unplug no such device") << "" << fresh << cmd("unplug iio:device7", "no device iio:device7");
    QTest::newRow("unplug twice") << "" << Steps{cmd("unplug iio:device2")}
                                  << cmd("unplug iio:device2", "iio:device2 is not plugged in");
    QTest::newRow("plug a present device") << "" << fresh << cmd("plug lsm6ds3_accel", "lsm6ds3_accel is plugged in");
    QTest::newRow("plug at a taken index")
        << "" << Steps{cmd("unplug lsm6ds3_accel")}
        << cmd("plug lsm6ds3_accel at iio:device1", "no free place iio:device1 for lsm6ds3_accel");
    QTest::newRow("plug two at one index") << "" << Steps{cmd("unplug iio:device1 iio:device2")}
                                           << cmd("plug iio:device1 iio:device2 at 3", "at takes one device");
    QTest::newRow("move to a taken index")
        << "" << fresh << cmd("move lsm6ds3_accel iio:device1", "cannot move lsm6ds3_accel to iio:device1");
    QTest::newRow("move without an index")
        << "" << fresh << cmd("move lsm6ds3_accel", "move wants DEVICE INDEX [scale TEXT]");
    QTest::newRow("unplug by name") << "" << Steps{cmd("unplug lsm6ds3_gyro")} << lookup("iio:device1", "ENOENT");
    // With 0 and 2 free the accelerometer comes back at 0, not at its old 2. Finding a device by
    // its old index alone would therefore fail, or find another device there.
    QTest::newRow("plug at the lowest free index")
        << "" << Steps{cmd("unplug iio:device0 iio:device2"), cmd("plug lsm6ds3_accel")}
        << rd("iio:device0/name", "lsm6ds3_accel\n");
    QTest::newRow("plug at the lowest free index, not the old one")
        << "" << Steps{cmd("unplug iio:device1 iio:device2"), cmd("plug lsm6ds3_accel")}
        << rd("iio:device1/name", "lsm6ds3_accel\n");
    // The accelerometer has taken index 0, so the ADC gets 2, the lowest one left, and its
    // character device carries the same number.
    QTest::newRow("the ADC back at another index, its device with it")
        << "" << Steps{cmd("unplug iio:device0 iio:device2"), cmd("plug lsm6ds3_accel"), cmd("plug 48003000.adc:adc@0")}
        << lookup("dev/iio:device2", "buffer 600 0");
    // An open character device holds on to its index after the unplug. With 0 held and 1 and 2 in
    // use, the ADC comes back at 3. The row after this one shows that an open sysfs file holds no
    // index.
    QTest::newRow("the ADC back elsewhere while its old device is held open")
        << ""
        << Steps{{Op::Keep, QLatin1String(device), "r", "ok"},
                 cmd("unplug iio:device0"),
                 cmd("plug 48003000.adc:adc@0")}
        << rd("iio:device3/name", "48003000.adc:adc@0\n");
    QTest::newRow("a raw file held open keeps no index") << ""
                                                         << Steps{{Op::Keep, "iio:device2/in_accel_x_raw", "r", "ok"},
                                                                  cmd("unplug iio:device2"),
                                                                  cmd("plug lsm6ds3_accel")}
                                                         << rd("iio:device2/name", "lsm6ds3_accel\n");
    QTest::newRow("plug at a given index")
        << "" << Steps{cmd("unplug iio:device2"), cmd("plug iio:device2 at iio:device4")}
        << rd("iio:device4/name", "lsm6ds3_accel\n");
    QTest::newRow("plug with another scale")
        << "" << Steps{cmd("unplug iio:device2"), cmd("plug iio:device2 scale 0.001196")}
        << rd("iio:device2/in_accel_z_scale", "0.001196\n");
    QTest::newRow("move: at its new index") << "" << Steps{cmd("move lsm6ds3_accel iio:device3 scale 0.002392")}
                                            << rd("iio:device3/in_accel_x_scale", "0.002392\n");
    QTest::newRow("move: the old index empty")
        << "" << Steps{cmd("move lsm6ds3_accel iio:device3")} << lookup(accelDir, "ENOENT");
    // A bare "3" means the same as "iio:device3". The gyroscope then stands where the
    // accelerometer was, the case in which ThreeAxisChannel::stillThere() finds a readable name
    // that is not its own.
    QTest::newRow("move: the gyroscope into the old index")
        << "" << Steps{cmd("move lsm6ds3_accel 3"), cmd("move lsm6ds3_gyro iio:device2")}
        << rd("iio:device2/name", "lsm6ds3_gyro\n");
    // Commands look a device up by its present index, so after the move it answers to iio:device3.
    QTest::newRow("move: by its new directory")
        << "" << Steps{cmd("move lsm6ds3_accel 3"), cmd("unplug iio:device3")} << lookup("iio:device3", "ENOENT");
    QTest::newRow("move: kept-open files of the old place fail")
        << "" << Steps{{Op::Keep, "iio:device2/in_accel_x_raw", "r", "ok"}, cmd("move lsm6ds3_accel 3")}
        << Step{Op::ReadKept, "iio:device2/in_accel_x_raw", {}, "ENODEV"};
    QTest::newRow("layout: the board's places") << "" << fresh << layout("accelerometer=" + devices + "iio:device2");
    QTest::newRow("layout: a moved device") << "" << Steps{cmd("move lsm6ds3_accel 3")}
                                            << layout("accelerometer_x_raw=" + devices + "iio:device3/in_accel_x_raw");
    QTest::newRow("layout: another device in the old place")
        << "" << Steps{cmd("move lsm6ds3_accel 3"), cmd("move lsm6ds3_gyro 2")}
        << layout("gyroscope_sampling_frequency=" + devices + "iio:device2/sampling_frequency");
    QTest::newRow("layout: the ADC's character device follows it")
        << "" << Steps{cmd("move iio:device0 iio:device5")} << layout("adc_device=/dev/iio:device5");
    // The leading "!" asks that the line be missing.
    QTest::newRow("layout: an unplugged device has no lines")
        << "" << Steps{cmd("unplug lsm6ds3_gyro")} << layout("!gyroscope=" + devices + "iio:device1");
    QTest::newRow("fail: reads and writes")
        << "" << Steps{cmd("fail iio:device2/in_accel_x_raw EIO")} << rd("iio:device2/in_accel_x_raw", "EIO");
    // The command also takes the absolute path that the app would use, and an errno as a number:
    // 110 is ETIMEDOUT on Linux.
    QTest::newRow("fail: by the app's path")
        << "" << Steps{cmd("fail /sys/bus/iio/devices/iio:device2/sampling_frequency 110")}
        << wr("iio:device2/sampling_frequency", "416", "ETIMEDOUT");
    QTest::newRow("fail: no such attribute")
        << "" << fresh << cmd("fail iio:device9/x EIO", "no attribute sys/bus/iio/devices/iio:device9/x");
    QTest::newRow("fail: no errno") << "" << fresh
                                    << cmd("fail iio:device2/name EWHAT", "fail wants an errno such as EIO");
    // The doubled backslash sends the two characters \n to the board, which turns them into a
    // newline itself. The next row does so with \x31, the digit 1, and \t.
    QTest::newRow("return: these bytes") << "" << Steps{cmd("return iio:device2/in_accel_x_raw 12x\\n")}
                                         << rd("iio:device2/in_accel_x_raw", "12x\n");
    QTest::newRow("return: escapes") << "" << Steps{cmd("return iio:device2/in_accel_x_raw \\x31\\t2")}
                                     << rd("iio:device2/in_accel_x_raw", "1\t2");
    QTest::newRow("heal") << ""
                          << Steps{cmd("fail iio:device2/in_accel_x_raw EIO"), cmd("heal iio:device2/in_accel_x_raw")}
                          << rd("iio:device2/in_accel_x_raw", "1\n");
    QTest::newRow("tone: out of range") << "" << fresh << cmd("tone 300,5", "tone wants BIN,AMPLITUDE");
    QTest::newRow("tone: taken") << "" << fresh << cmd("tone 4,100");
    QTest::newRow("adc: neither stop nor start") << "" << fresh << cmd("adc go", "adc wants stop, start or part N");
    QTest::newRow("adc start again") << "" << Steps{cmd("adc stop")} << cmd("adc start");
    // Written to the control file instead of going through Op::Command, so this also covers
    // splitting a write into lines.
    QTest::newRow("several lines in one write")
        << "" << Steps{wr("control", "unplug iio:device1\nunplug iio:device2\n")} << lookup("iio:device2", "ENOENT");
    // One unknown line makes the answer to the write EINVAL, although the line before it was a
    // good command.
    QTest::newRow("a bad line fails the write")
        << "" << fresh << wr("control", "unplug iio:device1\nnonsense\n", "EINVAL");
}

// Each write alone, with its bytes and the board's answer.
// The board's drivers' answers (BoardDrivers::answers()), row after row on
// one board, in both scale layouts.
void TestBoardModel::driverAnswers_data()
{
    QTest::addColumn<QString>("flags");
    QTest::newRow("per-axis scales") << "";
    QTest::newRow("shared scale") << "shared";
}

namespace {

QString driverDirectory(const std::string &device)
{
    // Any device name other than the first three is taken to be the trigger.
    return device == "adc"             ? QLatin1String(adc)
           : device == "accelerometer" ? QLatin1String(accel)
           : device == "gyroscope"     ? QStringLiteral("iio:device1/")
                                       : QStringLiteral("trigger0/");
}

// A row's steps: a read, a write and the read after it, or a lookup. Where
// the scale is per axis, "in_<type>_scale" is the first axis's.
Steps driverSteps(const BoardDrivers::Answer &row, bool sharedScale)
{
    QString file = QString::fromStdString(row.file);
    // "in_accel_scale" becomes "in_accel_x_scale" on a board with per-axis scales. The check on
    // the device keeps the ADC's "in_voltage_scale" as it is.
    if (!sharedScale && (row.device == "accelerometer" || row.device == "gyroscope")
        && file.endsWith(QLatin1String("_scale")))
        file.replace(QLatin1String("_scale"), QLatin1String("_x_scale"));
    const QString path = driverDirectory(row.device) + file;
    // A row with a mode is a lookup and nothing else. The mode is stored with its leading zero,
    // "0644", which mid(1) removes to match what lookUp() prints; the group expected is 0.
    if (!row.mode.empty())
        return {lookup(path, "file " + QByteArray::fromStdString(row.mode).mid(1) + " 0")};
    if (!row.writes)
        return {rd(path, QByteArray::fromStdString(row.answer))};
    Steps steps{wr(path, QByteArray::fromStdString(row.write), QByteArray::fromStdString(row.answer))};
    // A row whose write needs no check afterwards leaves `reads` empty.
    if (!row.reads.empty())
        steps << rd(path, QByteArray::fromStdString(row.reads));
    return steps;
}

} // namespace

void TestBoardModel::driverAnswers()
{
    QFETCH(QString, flags);
    // One board serves the whole table, so a value written by one row is still there for the rows
    // after it, and the order of the table matters.
    Board board(flags);
    for (const BoardDrivers::Answer &row : BoardDrivers::answers()) {
        // "shared" is the only flag text used with this test, so a text that is not empty means
        // the shared scale.
        for (const Step &step : driverSteps(row, !flags.isEmpty())) {
            const QByteArray answer = board.run(step);
            QVERIFY2(answer == step.expected,
                     (QByteArray::fromStdString(BoardDrivers::question(row)) + ": " + describe(step) + " answered "
                      + answer + ", the driver " + step.expected + " (" + QByteArray::fromStdString(row.source) + ")")
                         .constData());
        }
    }
}

// The kernel with the board's module gave every row's answer too, as the
// probe recorded them (scripts/kernel-test).
void TestBoardModel::recordedKernelAnswers()
{
    // KERNEL_ANSWERS is a macro that has to be a string literal holding the path of the recorded
    // answers. A file that cannot be opened fails the test instead of skipping it.
    QFile file(QStringLiteral(KERNEL_ANSWERS));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QList<QByteArray> lines = file.readAll().split('\n');
    using BoardText::quoted;
    for (const BoardDrivers::Answer &row : BoardDrivers::answers()) {
        const std::string question = BoardDrivers::question(row);
        // Builds the lines as the recording spells them: a mode or the result of a write stands
        // bare after the question, text that was read is quoted, and the read after a write has a
        // line of its own.
        QVector<std::string> expected;
        if (!row.mode.empty())
            expected << question + ": " + row.mode;
        else if (!row.writes)
            expected << question + ": " + quoted(row.answer);
        else {
            expected << question + ": " + row.answer;
            if (!row.reads.empty())
                expected << question + " then reads: " + quoted(row.reads);
        }
        // Only the presence of the exact line is checked, not its position, so extra lines in the
        // recording do no harm.
        for (const std::string &line : expected)
            QVERIFY2(lines.contains(QByteArray::fromStdString(line)),
                     ("not among the kernel's answers: " + line + " (" + row.source + ")").c_str());
    }
}

void TestBoardModel::writeLog()
{
    // Braces, because Board board(QString()) would declare a function.
    Board board{QString()};
    QCOMPARE(board.run(wr(adcFile("buffer/length"), QByteArray("256\0", 4))), QByteArray("ok"));
    // The length alone is set, with no channel or trigger, so the enable fails and the log gets an
    // error line to check.
    QCOMPARE(board.run(wr(adcFile("buffer/enable"), "1")), QByteArray("EINVAL"));
    QCOMPARE(board.run(cmd("adc stop")), QByteArray("done"));
    // The read of the layout leaves no line in the log compared below, which holds writes, their
    // answers and control commands.
    QVERIFY(
        board.run(rd("layout", {})).startsWith("devices=/sys/bus/iio/devices\nadc=/sys/bus/iio/devices/iio:device0\n"));
    // The complete log in its order, so one extra line fails too. The NUL is shown as \x00 and is
    // counted in the 4 bytes.
    QCOMPARE(board.log, QStringList({
                            "write /sys/bus/iio/devices/iio:device0/buffer/length \"256\\x00\"",
                            "answer /sys/bus/iio/devices/iio:device0/buffer/length offset 0: ok 4 bytes",
                            "write /sys/bus/iio/devices/iio:device0/buffer/enable \"1\"",
                            "answer /sys/bus/iio/devices/iio:device0/buffer/enable offset 0: EINVAL",
                            "control adc stop: done",
                        }));
}

// Runs with a QCoreApplication, so no display is needed. The moc file included below is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBoardModel)
#include "tst_boardmodel.moc"
