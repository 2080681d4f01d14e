// SPDX-License-Identifier: GPL-3.0-or-later
// The application's scene (qrc:/main.qml and its pages, compiled in from the
// real qml.qrc) fed at the application's rates by stand-in backends with the
// backends' own signals: one sample every 500 ms, one frame of 1 + 127
// signals every 1500 ms, always with every series full (100 points held), as
// the application runs after its first 50 s. It reports, per page shown:
//   - frames rendered per second (QQuickWindow::frameSwapped) and the most
//     frames rendered within one FFT period (1.5 s) and one pie period (1 s);
//   - CPU time of the whole process per second of wall time (getrusage);
//   - each chart's image redraws per minute, shown or not (Qt Charts' calls
//     of QGraphicsScene::render, counted by tests/scene/chartrenders.h);
// and, per kind of update, the cost of one update including the render it
// causes: instructions under callgrind when run there, CPU time otherwise;
// under callgrind also the instructions per second on each page over the
// board's seconds (--parts idle) and per tick of the accelerometer page
// (--parts ticks), with an estimate of the board's core (a Cortex-A7) for
// each count. The counts are the GUI thread's (callgrind's
// --separate-threads=yes) or, with --all-threads (--separate-threads=no),
// every thread's. --parts startup times start-up to the first frame against
// a one-series chart view app (oneseries.qml), a fresh process each run
// (--first-frame URL). With --baseline DIR it also loads the
// scene from DIR/main.qml and measures both side by side, round by round, so
// that the ratios come from one run on one machine state.
//
// The --stall part measures how long the accelerometer backend holds the GUI
// thread per tick: the real Lsm6ds3Accelerometer on a temporary tree whose
// raw reads are made to take a simulated sensor query time (a read at offset
// 0 stands for one query, as in sysfs; a read further on returns the rest of
// the text without asking the driver).

#include "chartrenders.h"
#include "lsm6ds3accelerometer.h"
#include "scenehost.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSGRendererInterface>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QProcess>
#include <QTimer>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define HAVE_CALLGRIND 1
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(label) (void)(label)
#endif

#include <dlfcn.h>
#include <time.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// --- The simulated sensor query: read() on the registered raw files ---------

struct SlowFiles
{
    std::set<std::pair<dev_t, ino_t>> files;
    std::atomic<int> queryMicroseconds{0};
    std::atomic<int> reads{0};
    std::atomic<int> queries{0};
};
SlowFiles slowFiles;

bool isSlowFile(int fd)
{
    if (slowFiles.files.empty() || fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    return slowFiles.files.count({st.st_dev, st.st_ino}) > 0;
}

// One read of a registered raw file at `offset`: a read at offset 0 is one
// query of the sensor and takes the query time first.
void slowRead(off_t offset)
{
    ++slowFiles.reads;
    if (offset == 0) {
        ++slowFiles.queries;
        if (const int us = slowFiles.queryMicroseconds.load())
            usleep(useconds_t(us));
    }
}

} // namespace

// Every read(2) and pread(2) of the process comes through here (the
// executable exports the symbols, so Qt's and the backends' calls bind to
// them) and then goes on to the C library's.
extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    using Function = ssize_t (*)(int, void *, size_t);
    static const auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "read"));
    if (isSlowFile(fd))
        slowRead(lseek(fd, 0, SEEK_CUR));
    return real(fd, buffer, count);
}

extern "C" ssize_t pread(int fd, void *buffer, size_t count, off_t offset)
{
    using Function = ssize_t (*)(int, void *, size_t, off_t);
    static const auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "pread"));
    if (isSlowFile(fd))
        slowRead(offset);
    return real(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void *buffer, size_t count, off64_t offset)
{
    using Function = ssize_t (*)(int, void *, size_t, off64_t);
    static const auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "pread64"));
    if (isSlowFile(fd))
        slowRead(off_t(offset));
    return real(fd, buffer, count, offset);
}

namespace {

const double pi = 3.14159265358979323846;

QElapsedTimer clock_;

qint64 realtimeNs()
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

qint64 cpuMicroseconds()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec
           + usage.ru_stime.tv_usec;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double maximum(const std::vector<double> &values)
{
    return values.empty() ? std::nan("") : *std::max_element(values.begin(), values.end());
}

// Runs the event loop for `ms` milliseconds of wall time, asleep whenever
// nothing is due.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done()` (checked every 5 ms, since render-thread
// counters change without an event here) or the timeout.
template<typename Condition>
bool spinUntil(Condition done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || timer.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    return done();
}

// --- The feeds: what the backends emit, at their rates ----------------------

// A board tumbling slowly under gravity, with a little noise: every sample
// differs from the last, as on the board.
class Feeds : public QObject
{
public:
    Feeds(StandInAccelerometer *accelerometer, StandInFft *fft) : accelerometer(accelerometer), fft(fft)
    {
        for (int f = 0; f < 8; ++f) {
            QVariantList points;
            double max = 0;
            for (int k = 1; k <= 127; ++k) {
                const double point = 20 + 15 * std::sin(k / 5.0 + f) + (k == 5 + f ? 800 : 0)
                                     + (k == 41 ? 300 + 20 * f : 0) + (k * 7 + f * 13) % 9;
                points.append(point);
                max = std::max(max, point);
            }
            frames.push_back({max, points});
        }
        sampleTimer.setTimerType(Qt::PreciseTimer);
        frameTimer.setTimerType(Qt::PreciseTimer);
        connect(&sampleTimer, &QTimer::timeout, this, [this] { sample(); });
        connect(&frameTimer, &QTimer::timeout, this, [this] { frame(); });
    }

    void start()
    {
        sampleTimer.start(500);
        frameTimer.start(1500);
    }
    void stop()
    {
        sampleTimer.stop();
        frameTimer.stop();
    }

    void sample()
    {
        const double a = samples * 0.05, b = samples * 0.021;
        const double noise = ((samples * 7919) % 13 - 6) * 0.02;
        accelerometer->sample(float(9.81 * std::sin(a) * std::cos(b) + noise), float(9.81 * std::sin(b) - noise),
                              float(9.81 * std::cos(a) * std::cos(b) + noise));
        sampleTimes.push_back(clock_.nsecsElapsed());
        ++samples;
    }
    void frame()
    {
        const auto &f = frames[size_t(framesSent % int(frames.size()))];
        fft->frame(f.first, f.second);
        frameTimes.push_back(clock_.nsecsElapsed());
        ++framesSent;
    }

    StandInAccelerometer *accelerometer;
    StandInFft *fft;
    std::vector<std::pair<double, QVariantList>> frames;
    QTimer sampleTimer, frameTimer;
    int samples = 0;
    int framesSent = 0;
    std::vector<qint64> sampleTimes, frameTimes;
};

// --- One scene: an engine, its window and the backends it is fed by --------

struct Scene
{
    QString name;
    QUrl url;
};

class LoadedScene
{
public:
    explicit LoadedScene(const Scene &scene, QObject *accelerometerBackend = nullptr)
        : host(SceneHost::Backends::StandIns, accelerometerBackend), feeds(&host.accelerometer, &host.fft)
    {
        frameTimes.resize(1 << 16);
        window = host.load(scene.url);
        if (!window)
            qFatal("bench_scene: %s did not load as a window with a tab bar and a swipe view",
                   qPrintable(scene.url.toString()));
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                const int n = swapped.fetch_add(1);
                if (n < int(frameTimes.size()))
                    frameTimes[size_t(n)] = clock_.nsecsElapsed();
            },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::beforeRendering, window, [this] { ++renderStarted; }, Qt::DirectConnection);
        // The software scene graph reports renders that swap no frame (a
        // grab, for one): a render's end is counted apart from the frames.
        QObject::connect(
            window, &QQuickWindow::afterRendering, window, [this] { ++renderEnded; }, Qt::DirectConnection);
        tabBar = host.tabBar;
        if (!spinUntil([this] { return swapped.load() > 0; }, 60000))
            qFatal("bench_scene: the window never rendered");
    }

    QObject *page(int index) const { return host.page(index); }
    bool atRest(int index) const { return host.atRest(index); }

    // As a tap on the tab: the view moves there and comes to rest.
    void showPage(int index, int settleMs)
    {
        host.pickTab(index);
        if (!spinUntil([this, index] { return atRest(index); }, 60000))
            qFatal("bench_scene: the view did not come to rest on page %d", index);
        spin(settleMs);
    }

    // Waits until no frame has been rendered for `quietMs`.
    void quiesce(int quietMs, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        int last = swapped.load();
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < quietMs && timer.elapsed() < timeoutMs) {
            spin(std::min(20, quietMs));
            if (swapped.load() != last) {
                last = swapped.load();
                quiet.restart();
            }
        }
    }

    // Before the scene, so that they outlive the window's render thread.
    std::atomic<int> swapped{0};
    std::atomic<int> renderStarted{0};
    std::atomic<int> renderEnded{0};
    std::vector<qint64> frameTimes;
    int idleFrames = 0;
    SceneHost host;
    Feeds feeds;
    QQuickWindow *window = nullptr;
    QObject *tabBar = nullptr;
};

const char *const pageNames[] = {"accelerometer", "pie chart", "FFT"};

// --- Frames and CPU per page shown ------------------------------------------

struct RateFigures
{
    std::vector<double> framesPerSecond, cpuPercent, maxPerFftPeriod, maxPerPiePeriod;
    // Image redraws per minute of each chart (the accelerometer, pie and
    // spectrum pages' charts), shown or not.
    std::vector<double> redrawsPerMinute[3];
};

// The most frames rendered between two consecutive events of `events` (both
// inside the window from `from` to `to`).
double maxFramesPerPeriod(const std::vector<qint64> &frames, const std::vector<qint64> &events, qint64 from, qint64 to)
{
    int most = 0;
    for (size_t i = 0; i + 1 < events.size(); ++i) {
        if (events[i] < from || events[i + 1] > to)
            continue;
        const int n = int(
            std::count_if(frames.begin(), frames.end(), [&](qint64 t) { return t >= events[i] && t < events[i + 1]; }));
        most = std::max(most, n);
    }
    return most;
}

void measureRates(LoadedScene &scene, int page, int seconds, RateFigures *figures)
{
    scene.showPage(page, 1500);
    int redraws0[3];
    for (int chart = 0; chart < 3; ++chart)
        redraws0[chart] = ChartRenders::of(scene.host.page(chart));
    const int frames0 = scene.swapped.load();
    const qint64 cpu0 = cpuMicroseconds();
    const qint64 wall0 = clock_.nsecsElapsed();
    spin(seconds * 1000);
    const qint64 wall1 = clock_.nsecsElapsed();
    const qint64 cpu1 = cpuMicroseconds();
    const int frames1 = scene.swapped.load();
    const double wallSeconds = (wall1 - wall0) / 1e9;
    for (int chart = 0; chart < 3; ++chart)
        figures->redrawsPerMinute[chart].push_back((ChartRenders::of(scene.host.page(chart)) - redraws0[chart]) * 60.0
                                                   / wallSeconds);
    figures->framesPerSecond.push_back((frames1 - frames0) / wallSeconds);
    figures->cpuPercent.push_back(100.0 * (cpu1 - cpu0) / 1e6 / wallSeconds);

    std::vector<qint64> frames(scene.frameTimes.begin() + frames0,
                               scene.frameTimes.begin() + std::min<size_t>(size_t(frames1), scene.frameTimes.size()));
    // The pie redraws on every second sample: its period runs from one
    // drawn sample to the next.
    std::vector<qint64> pieTimes;
    for (size_t i = 0; i < scene.feeds.sampleTimes.size(); i += 2)
        pieTimes.push_back(scene.feeds.sampleTimes[i]);
    figures->maxPerFftPeriod.push_back(maxFramesPerPeriod(frames, scene.feeds.frameTimes, wall0, wall1));
    figures->maxPerPiePeriod.push_back(maxFramesPerPeriod(frames, pieTimes, wall0, wall1));
}

// --- The cost of one update -------------------------------------------------

struct UpdateKind
{
    const char *name;
    int page;     // the page shown
    int kind;     // 0: a sample, 1: a frame
    int pieDraws; // for a sample: 1 when it is one the pie draws, 0 when it only counts it
};

const UpdateKind updateKinds[] = {
    {"sample, accelerometer page shown", 0, 0, 1},
    {"sample, pie page shown (pie drawn)", 1, 0, 1},
    {"sample, pie page shown (pie counts)", 1, 0, 0},
    {"FFT frame, FFT page shown", 2, 1, 0},
    {"sample, FFT page shown", 2, 0, 1},
    {"FFT frame, accelerometer page shown", 0, 1, 0},
};

struct CostFigures
{
    std::vector<double> cost;    // CPU microseconds, or filled in from the callgrind dumps
    std::vector<double> frames;  // frames rendered within the wait
    std::vector<QString> labels; // callgrind dump labels
};

// One update, then the event loop runs for `waitMs` (and on to the end of a
// render that started in it); the renders it caused are counted.
void measureUpdate(LoadedScene &scene, const UpdateKind &kind, int waitMs, const QString &label, CostFigures *figures)
{
    if (kind.kind == 0) {
        // The pie draws on the samples with an even count before them.
        const int count = scene.page(1)->property("numberOfPoints").toInt();
        if ((count % 2 == 0) != (kind.pieDraws == 1)) {
            scene.feeds.sample();
            scene.quiesce(300, 20 * waitMs);
        }
    }
    const int frames0 = scene.swapped.load();
    const qint64 cpu0 = cpuMicroseconds();
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    if (kind.kind == 0)
        scene.feeds.sample();
    else
        scene.feeds.frame();
    spin(waitMs);
    // A render that started ends within seconds; bounded all the same, so
    // that the phase ends on a backend that reports its starts and ends
    // differently.
    spinUntil([&scene] { return scene.renderStarted.load() <= scene.renderEnded.load(); }, 5000);
    CALLGRIND_STOP_INSTRUMENTATION;
    const qint64 cpu1 = cpuMicroseconds();
    CALLGRIND_DUMP_STATS_AT(qPrintable(label));
    figures->cost.push_back(double(cpu1 - cpu0));
    figures->frames.push_back(scene.swapped.load() - frames0);
    figures->labels.push_back(label);
}

// Reads the callgrind dumps of this process: label -> instructions of the
// GUI thread. Run with --separate-threads=yes, a client request dumps the
// thread that makes it ("<out>.<n>-01"): the other threads' counts are only
// written at exit, so that the render thread's share is not in these figures
// (on Mesa's software OpenGL it is mostly rasterizing, which a GPU does on
// the board).
//
// Run with --separate-threads=no instead (--all-threads here), every dump
// holds the counts of all threads since the last one ("<out>.<n>"): the
// render thread's and, on Qt 6, the pool threads' that fill large areas of
// the software scene graph's image. On the board's single core they all
// count.
bool allThreads = false;

std::map<QString, double> readCallgrindDumps(const QString &outFile)
{
    std::map<QString, double> result;
    const QFileInfo info(outFile);
    QStringList files
        = info.dir().entryList({info.fileName() + QLatin1String(allThreads ? ".*" : ".*-01")}, QDir::Files);
    // All threads' dumps are "<out>.<n>"; the GUI thread's "<out>.<n>-01".
    if (allThreads) {
        const int prefix = int(info.fileName().size()) + 1;
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [prefix](const QString &f) { return f.mid(prefix).contains('-'); }),
                    files.end());
    }
    for (const QString &name : files) {
        QFile file(info.dir().filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString label;
        double instructions = std::nan("");
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.startsWith("desc: Trigger: Client Request: "))
                label = QString::fromUtf8(line.mid(int(qstrlen("desc: Trigger: Client Request: "))));
            else if (line.startsWith("totals: "))
                instructions = line.mid(8).split(' ').value(0).toDouble();
        }
        if (!label.isEmpty())
            result[label] = instructions;
    }
    return result;
}

// --- The accelerometer's stall ----------------------------------------------

struct StallFigures
{
    std::vector<double> stallMs;
    double readsPerTick = 0;
    double queriesPerTick = 0;
};

StallFigures measureStall(int queryMicroseconds, int ticks)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    auto write = [&root](const char *name, const QByteArray &text) {
        QFile file(root + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("bench_scene: cannot write the fixture file %s", name);
    };
    write("sampling_frequency", "13");
    write("in_accel_x_scale", "0.000598\n");
    write("in_accel_y_scale", "0.000598\n");
    write("in_accel_z_scale", "0.000598\n");
    write("in_accel_x_raw", "1234\n");
    write("in_accel_y_raw", "-567\n");
    write("in_accel_z_raw", "16405\n");
    for (const char *name : {"in_accel_x_raw", "in_accel_y_raw", "in_accel_z_raw"}) {
        struct stat st;
        if (stat(QFile::encodeName(root + QLatin1String(name)).constData(), &st) == 0)
            slowFiles.files.insert({st.st_dev, st.st_ino});
    }
    StallFigures figures;
    {
        Lsm6ds3Accelerometer accelerometer(500, root);
        int samples = 0;
        QObject::connect(&accelerometer, &Lsm6ds3Accelerometer::doAddSample, [&samples] { ++samples; });
        slowFiles.queryMicroseconds = queryMicroseconds;
        slowFiles.reads = 0;
        slowFiles.queries = 0;
        for (int i = 0; i < ticks; ++i) {
            QElapsedTimer timer;
            timer.start();
            accelerometer.timeout();
            figures.stallMs.push_back(timer.nsecsElapsed() / 1e6);
        }
        figures.readsPerTick = double(slowFiles.reads) / ticks;
        figures.queriesPerTick = double(slowFiles.queries) / ticks;
        slowFiles.queryMicroseconds = 0;
        if (samples != ticks)
            qFatal("bench_scene: the accelerometer emitted %d samples in %d ticks", samples, ticks);
    }
    slowFiles.files.clear();
    return figures;
}

// Frames during tab changes back and forth, with the real accelerometer
// backend (on the slow tree) ticking every 500 ms on the GUI thread.
// The time between two frames while the view moves, split by whether an
// accelerometer tick fell into it.
struct SwipeFigures
{
    std::vector<double> gapWithTickMs;
    std::vector<double> gapWithoutTickMs;
};

SwipeFigures measureSwipes(const Scene &scene, int queryMicroseconds, int seconds)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    for (const auto &file : {std::pair<const char *, const char *>{"sampling_frequency", "13"},
                             {"in_accel_scale", "0.000598\n"},
                             {"in_accel_x_raw", "1234\n"},
                             {"in_accel_y_raw", "-567\n"},
                             {"in_accel_z_raw", "16405\n"}}) {
        QFile f(root + QLatin1String(file.first));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("bench_scene: cannot write the fixture tree");
        f.write(file.second);
    }
    for (const char *name : {"in_accel_x_raw", "in_accel_y_raw", "in_accel_z_raw"}) {
        struct stat st;
        if (stat(QFile::encodeName(root + QLatin1String(name)).constData(), &st) == 0)
            slowFiles.files.insert({st.st_dev, st.st_ino});
    }
    slowFiles.queryMicroseconds = queryMicroseconds;
    SwipeFigures figures;
    {
        Lsm6ds3Accelerometer accelerometer(500, root);
        std::vector<qint64> ticks;
        QObject::connect(&accelerometer, &Lsm6ds3Accelerometer::doAddSample,
                         [&ticks] { ticks.push_back(clock_.nsecsElapsed()); });
        LoadedScene loaded(scene, &accelerometer);
        loaded.feeds.frameTimer.start(1500);
        loaded.showPage(0, 1000);
        QElapsedTimer total;
        total.start();
        int next = 1;
        while (total.elapsed() < seconds * 1000) {
            // One tab change, and the frames while the view moves to it.
            const int frames0 = loaded.swapped.load();
            loaded.tabBar->setProperty("currentIndex", next);
            spinUntil([&loaded, next] { return loaded.atRest(next); }, 60000);
            const int frames1 = loaded.swapped.load();
            for (int i = frames0 + 1; i < frames1 && i < int(loaded.frameTimes.size()); ++i) {
                const qint64 from = loaded.frameTimes[size_t(i - 1)], to = loaded.frameTimes[size_t(i)];
                const bool tick
                    = std::any_of(ticks.begin(), ticks.end(), [from, to](qint64 t) { return t >= from && t < to; });
                (tick ? figures.gapWithTickMs : figures.gapWithoutTickMs).push_back((to - from) / 1e6);
            }
            next = next == 0 ? 1 : 0;
            spin(137); // off the 500 ms beat, so the ticks fall on every phase of a swipe
        }
    }
    slowFiles.queryMicroseconds = 0;
    slowFiles.files.clear();
    return figures;
}

// --- Reporting --------------------------------------------------------------

QString ratio(double after, double before)
{
    if (!(before > 0) || std::isnan(after))
        return QStringLiteral("-");
    return QString::number(after / before, 'f', 2);
}

void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString graphicsDescription(QQuickWindow *window)
{
    switch (window->rendererInterface()->graphicsApi()) {
    case QSGRendererInterface::Software: return QStringLiteral("software");
    case QSGRendererInterface::OpenGL: return QStringLiteral("OpenGL");
    default: return QStringLiteral("other");
    }
}

// --- Instructions per second on a page ------------------------------------

// Ten seconds of the board's life on `page`, in the board's own time: a sample
// every 500 ms and a frame every 1500 ms, each followed by the event loop for
// `waitMs` (and on to the end of a render it started), so the counts hold the
// updates and the renders they cause and nothing of the slower clock under
// callgrind. Dumped as `label`.
void measureIdle(LoadedScene &scene, int page, int seconds, int waitMs, const QString &label)
{
    scene.showPage(page, 0);
    scene.quiesce(waitMs, 10 * waitMs);
    const int frames0 = scene.swapped.load();
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (int ms = 500; ms <= seconds * 1000; ms += 500) {
        scene.feeds.sample();
        if (ms % 1500 == 0)
            scene.feeds.frame();
        spin(waitMs);
        spinUntil([&scene] { return scene.renderStarted.load() <= scene.renderEnded.load(); }, 5000);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(qPrintable(label));
    scene.idleFrames = scene.swapped.load() - frames0;
}

// The board's core, estimated from an x86 instruction count: a 1.0 GHz
// Cortex-A7 retiring 0.5 to 0.7 instructions per cycle, needing 1.0 to 1.5
// ARMv7 instructions per x86 one. Returns the range in milliseconds of one
// core for `instructions`.
std::pair<double, double> cortexA7Ms(double instructions)
{
    const double hz = 1.0e9;
    return {instructions * 1.0 / (0.7 * hz) * 1e3, instructions * 1.5 / (0.5 * hz) * 1e3};
}

const char *const cortexA7Assumptions
    = "Cortex-A7 estimate: 1.0 GHz, IPC 0.5 to 0.7, 1.0 to 1.5 ARMv7 instructions per x86 instruction";

} // namespace

namespace {

// --- The parts --------------------------------------------------------------

struct Options
{
    int seconds = 15;
    int rounds = 3;
    int repeats = 9;
    int queryMs = 8;
    int idleSeconds = 10;
    QStringList parts;
    QString callgrindOut;
    std::vector<Scene> scenes;
    bool underValgrind = false;
};

Options parseOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The scene's frames, CPU and update costs per page shown."));
    parser.addHelpOption();
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("Seconds measured per page and round (default 15)."),
                                           QStringLiteral("s"), QStringLiteral("15"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds (default 3)."),
                                          QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption repeatsOption(QStringLiteral("repeats"),
                                           QStringLiteral("Updates measured per kind (default 9)."),
                                           QStringLiteral("n"), QStringLiteral("9"));
    const QCommandLineOption baselineOption(QStringLiteral("baseline"),
                                            QStringLiteral("Also measure the scene in DIR/main.qml, side by side."),
                                            QStringLiteral("dir"));
    const QCommandLineOption partsOption(QStringLiteral("parts"),
                                         QStringLiteral("Comma-separated: rates, costs, idle, ticks, startup, "
                                                        "stall (default rates,costs,startup,stall; idle and ticks "
                                                        "count under callgrind only)."),
                                         QStringLiteral("list"), QStringLiteral("rates,costs,startup,stall"));
    const QCommandLineOption queryOption(QStringLiteral("query-ms"),
                                         QStringLiteral("Simulated time of one sensor query (default 8)."),
                                         QStringLiteral("ms"), QStringLiteral("8"));
    const QCommandLineOption idleOption(QStringLiteral("idle-seconds"),
                                        QStringLiteral("The board's seconds counted per page in the idle part "
                                                       "(default 10)."),
                                        QStringLiteral("s"), QStringLiteral("10"));
    const QCommandLineOption callgrindOutOption(QStringLiteral("callgrind-out"),
                                                QStringLiteral("callgrind's --callgrind-out-file, to read the "
                                                               "dumps back."),
                                                QStringLiteral("file"));
    const QCommandLineOption allThreadsOption(
        QStringLiteral("all-threads"),
        QStringLiteral("Under callgrind with --separate-threads=no: the counts are every thread's."));
    parser.addOptions({secondsOption, roundsOption, repeatsOption, baselineOption, partsOption, queryOption, idleOption,
                       callgrindOutOption, allThreadsOption});
    parser.process(app);
    Options options;
    options.seconds = parser.value(secondsOption).toInt();
    options.rounds = parser.value(roundsOption).toInt();
    options.repeats = parser.value(repeatsOption).toInt();
    options.queryMs = parser.value(queryOption).toInt();
    options.idleSeconds = parser.value(idleOption).toInt();
    options.parts = parser.value(partsOption).split(QLatin1Char(','));
    options.callgrindOut = parser.value(callgrindOutOption);
    allThreads = parser.isSet(allThreadsOption);
    options.underValgrind = RUNNING_ON_VALGRIND;
    if (parser.isSet(baselineOption)) {
        const QString dir = QDir(parser.value(baselineOption)).absolutePath();
        options.scenes.push_back({QStringLiteral("before"), QUrl::fromLocalFile(dir + QStringLiteral("/main.qml"))});
        options.scenes.push_back({QStringLiteral("after"), QUrl(QStringLiteral("qrc:/main.qml"))});
    } else {
        options.scenes.push_back({QStringLiteral("scene"), QUrl(QStringLiteral("qrc:/main.qml"))});
    }
    return options;
}

void printHeader(const Options &options)
{
    LoadedScene probe(options.scenes.back());
    // The render loop as asked for (QSG_RENDER_LOOP); Qt picks one when unset.
    const QString loop = qEnvironmentVariable("QSG_RENDER_LOOP");
    print(QStringLiteral("bench_scene: Qt %1, platform %2, %3 scene graph, %4 render loop%5")
              .arg(QString::fromLatin1(qVersion()), QGuiApplication::platformName(), graphicsDescription(probe.window),
                   loop.isEmpty() ? QStringLiteral("default") : loop,
                   options.underValgrind ? QStringLiteral(", under callgrind") : QString()));
    for (const Scene &scene : options.scenes)
        print(QStringLiteral("  %1: %2").arg(scene.name, scene.url.toString()));
}

// Frames and CPU per page shown, the scenes taking turns round by round.
void runRates(const Options &options)
{
    const std::vector<Scene> &scenes = options.scenes;
    std::map<QString, std::vector<RateFigures>> rates;
    for (const Scene &scene : scenes)
        rates[scene.name].resize(3);
    for (int round = 0; round < options.rounds; ++round) {
        for (const Scene &scene : scenes) {
            LoadedScene loaded(scene);
            // The steady state: every series full (100 points held), as
            // after the first 50 s; the window still on the page it starts
            // on, the others never shown yet.
            for (int i = 0; i < 120; ++i)
                loaded.feeds.sample();
            loaded.feeds.frame();
            // On the software scene graph the window renders a few dozen
            // frames in its first seconds, fed or not; the application
            // shows none of them once it runs.
            loaded.quiesce(1000, 30000);
            loaded.feeds.start();
            for (int page = 0; page < 3; ++page)
                measureRates(loaded, page, options.seconds, &rates[scene.name][size_t(page)]);
            loaded.feeds.stop();
        }
    }
    print(QString());
    print(QStringLiteral("Per page shown, fed at 500 ms / 1500 ms, series full, pages shown in this order from "
                         "start-up: medians of %1 rounds of %2 s")
              .arg(options.rounds)
              .arg(options.seconds));
    print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
              .arg(QStringLiteral("page"), -14)
              .arg(QStringLiteral("scene"), -7)
              .arg(QStringLiteral("frames/s"), 9)
              .arg(QStringLiteral("CPU %"), 7)
              .arg(QStringLiteral("max frames/1.5 s FFT period"), 28)
              .arg(QStringLiteral("max frames/1 s pie period"), 26)
              .arg(QStringLiteral("image redraws/min: accel pie FFT"), 33));
    for (int page = 0; page < 3; ++page) {
        for (const Scene &scene : scenes) {
            const RateFigures &f = rates[scene.name][size_t(page)];
            print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                      .arg(QString::fromLatin1(pageNames[page]), -14)
                      .arg(scene.name, -7)
                      .arg(median(f.framesPerSecond), 9, 'f', 2)
                      .arg(median(f.cpuPercent), 7, 'f', 2)
                      .arg(maximum(f.maxPerFftPeriod), 28, 'f', 0)
                      .arg(maximum(f.maxPerPiePeriod), 26, 'f', 0)
                      .arg(median(f.redrawsPerMinute[0]), 19, 'f', 1)
                      .arg(median(f.redrawsPerMinute[1]), 6, 'f', 1)
                      .arg(median(f.redrawsPerMinute[2]), 6, 'f', 1));
        }
        if (scenes.size() == 2) {
            const RateFigures &b = rates[scenes[0].name][size_t(page)];
            const RateFigures &a = rates[scenes[1].name][size_t(page)];
            print(QStringLiteral("%1 %2 %3 %4")
                      .arg(QString(), -14)
                      .arg(QStringLiteral("ratio"), -7)
                      .arg(ratio(median(a.framesPerSecond), median(b.framesPerSecond)), 9)
                      .arg(ratio(median(a.cpuPercent), median(b.cpuPercent)), 7));
        }
    }
}

// Loads each scene with full charts, as after the first 50 s, and hidden.
std::vector<std::unique_ptr<LoadedScene>> loadFullScenes(const std::vector<Scene> &scenes)
{
    std::vector<std::unique_ptr<LoadedScene>> loaded;
    for (const Scene &scene : scenes) {
        loaded.push_back(std::make_unique<LoadedScene>(scene));
        LoadedScene &s = *loaded.back();
        for (int i = 0; i < 120; ++i)
            s.feeds.sample();
        s.feeds.frame();
        s.window->setVisible(false);
    }
    return loaded;
}

void showScene(LoadedScene &scene)
{
    scene.window->setVisible(true);
    spinUntil([&scene] { return scene.window->isExposed(); }, 60000);
}

// The median of each scene's dumps under `labels`, in instructions.
double medianOfDumps(const std::map<QString, double> &dumps, const std::vector<QString> &labels)
{
    std::vector<double> values;
    for (const QString &label : labels) {
        const auto it = dumps.find(label);
        values.push_back(it == dumps.end() ? std::nan("") : it->second);
    }
    return median(values);
}

QString cortexA7Range(double instructions, double scale, const char *unit)
{
    if (std::isnan(instructions))
        return QStringLiteral("-");
    const auto ms = cortexA7Ms(instructions);
    return QStringLiteral("%1 to %2%3")
        .arg(ms.first * scale, 0, 'f', 1)
        .arg(ms.second * scale, 0, 'f', 1)
        .arg(QLatin1String(unit));
}

// The cost of one update of each kind and the renders it causes; the scenes
// take turns, one round of every kind each, so that both see the same machine
// state.
void runCosts(const Options &options)
{
    const std::vector<Scene> &scenes = options.scenes;
    const bool underValgrind = options.underValgrind;
    // Under callgrind everything runs some fifty times slower: the wait for
    // the render an update causes grows with it.
    const int waitMs = underValgrind ? 4000 : 300;
    std::map<QString, std::vector<CostFigures>> costs;
    for (const Scene &scene : scenes)
        costs[scene.name].resize(std::size(updateKinds));
    std::vector<std::unique_ptr<LoadedScene>> loaded = loadFullScenes(scenes);
    for (int repeat = 0; repeat < options.repeats; ++repeat) {
        for (size_t si = 0; si < scenes.size(); ++si) {
            LoadedScene &s = *loaded[si];
            showScene(s);
            for (size_t k = 0; k < std::size(updateKinds); ++k) {
                const UpdateKind &kind = updateKinds[k];
                if (!s.atRest(kind.page) || repeat == 0)
                    s.showPage(kind.page, 0);
                s.quiesce(underValgrind ? 2000 : 300, underValgrind ? 120000 : 3000);
                measureUpdate(s, kind, waitMs, QStringLiteral("%1/%2/%3").arg(scenes[si].name).arg(k).arg(repeat),
                              &costs[scenes[si].name][k]);
            }
            s.window->setVisible(false);
        }
    }
    std::map<QString, double> dumps;
    if (underValgrind && !options.callgrindOut.isEmpty())
        dumps = readCallgrindDumps(options.callgrindOut);
    const bool instructions = !dumps.empty();
    print(QString());
    print(QStringLiteral("Cost of one update and the renders it causes: medians of %1 (%2)")
              .arg(options.repeats)
              .arg(instructions ? (allThreads ? QStringLiteral("all threads' instructions under callgrind, millions")
                                              : QStringLiteral("GUI thread instructions under callgrind, millions"))
                                : QStringLiteral("CPU time of the whole process, ms")));
    if (instructions)
        print(QStringLiteral("%1; the GUI thread's burst per update, ms").arg(QLatin1String(cortexA7Assumptions)));
    print(QStringLiteral("%1 %2 %3 %4 %5")
              .arg(QStringLiteral("update"), -38)
              .arg(QStringLiteral("scene"), -7)
              .arg(instructions ? (allThreads ? QStringLiteral("all Minstr") : QStringLiteral("GUI Minstr"))
                                : QStringLiteral("CPU ms"),
                   11)
              .arg(QStringLiteral("frames"), 7)
              .arg(instructions ? QStringLiteral("Cortex-A7 ms") : QString(), 16));
    for (size_t k = 0; k < std::size(updateKinds); ++k) {
        std::vector<double> cost[2];
        for (size_t si = 0; si < scenes.size(); ++si) {
            const CostFigures &f = costs[scenes[si].name][k];
            for (size_t i = 0; i < f.cost.size(); ++i) {
                if (instructions) {
                    const auto it = dumps.find(f.labels[i]);
                    cost[si].push_back(it == dumps.end() ? std::nan("") : it->second / 1e6);
                } else {
                    cost[si].push_back(f.cost[i] / 1e3);
                }
            }
            print(QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(QString::fromLatin1(updateKinds[k].name), -38)
                      .arg(scenes[si].name, -7)
                      .arg(median(cost[si]), 11, 'f', 2)
                      .arg(median(f.frames), 7, 'f', 0)
                      .arg(instructions ? cortexA7Range(median(cost[si]) * 1e6, 1, "") : QString(), 16));
        }
        if (scenes.size() == 2)
            print(QStringLiteral("%1 %2 %3")
                      .arg(QString(), -38)
                      .arg(QStringLiteral("ratio"), -7)
                      .arg(ratio(median(cost[1]), median(cost[0])), 11));
    }
}

// Instructions per second of the GUI thread on each page, counted under
// callgrind over the board's seconds, and the Cortex-A7 estimate of them.
void runIdle(const Options &options)
{
    const std::vector<Scene> &scenes = options.scenes;
    const int waitMs = 1500;
    const int rounds = std::max(1, options.rounds);
    std::vector<std::unique_ptr<LoadedScene>> loaded = loadFullScenes(scenes);
    std::map<QString, std::vector<std::vector<QString>>> labels;
    std::map<QString, std::vector<std::vector<double>>> frames;
    for (const Scene &scene : scenes) {
        labels[scene.name].resize(3);
        frames[scene.name].resize(3);
    }
    for (int round = 0; round < rounds; ++round) {
        for (size_t si = 0; si < scenes.size(); ++si) {
            LoadedScene &s = *loaded[si];
            showScene(s);
            for (int page = 0; page < 3; ++page) {
                const QString label = QStringLiteral("idle/%1/%2/%3").arg(scenes[si].name).arg(page).arg(round);
                measureIdle(s, page, options.idleSeconds, waitMs, label);
                labels[scenes[si].name][size_t(page)].push_back(label);
                frames[scenes[si].name][size_t(page)].push_back(s.idleFrames);
            }
            s.window->setVisible(false);
        }
    }
    const std::map<QString, double> dumps = readCallgrindDumps(options.callgrindOut);
    print(QString());
    print(QStringLiteral("%1 on each page, series full, fed at 500 ms / 1500 ms for %2 s of the board's time "
                         "(callgrind, medians of %3)")
              .arg(allThreads ? QStringLiteral("All threads") : QStringLiteral("GUI thread"))
              .arg(options.idleSeconds)
              .arg(rounds));
    print(QLatin1String(cortexA7Assumptions));
    print(QStringLiteral("%1 %2 %3 %4 %5")
              .arg(QStringLiteral("page"), -14)
              .arg(QStringLiteral("scene"), -7)
              .arg(QStringLiteral("Minstr/s"), 9)
              .arg(QStringLiteral("frames/s"), 9)
              .arg(QStringLiteral("Cortex-A7 core"), 16));
    for (int page = 0; page < 3; ++page) {
        double perSecond[2] = {std::nan(""), std::nan("")};
        for (size_t si = 0; si < scenes.size(); ++si) {
            perSecond[si] = medianOfDumps(dumps, labels[scenes[si].name][size_t(page)]) / options.idleSeconds;
            print(QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(QString::fromLatin1(pageNames[page]), -14)
                      .arg(scenes[si].name, -7)
                      .arg(perSecond[si] / 1e6, 9, 'f', 2)
                      .arg(median(frames[scenes[si].name][size_t(page)]) / options.idleSeconds, 9, 'f', 2)
                      // ms of core per second, in percent: one tenth.
                      .arg(cortexA7Range(perSecond[si], 0.1, " %"), 16));
        }
        if (scenes.size() == 2)
            print(QStringLiteral("%1 %2 %3")
                      .arg(QString(), -14)
                      .arg(QStringLiteral("ratio"), -7)
                      .arg(ratio(perSecond[1], perSecond[0]), 9));
    }
}

// The accelerometer page's tick in the steady state (every series full, 100
// points held): `ticks` samples with the page shown, each followed by the
// event loop until its render has ended, counted under callgrind in one
// dump per scene and round; with the charts' image redraws per tick.
void runTicks(const Options &options)
{
    const std::vector<Scene> &scenes = options.scenes;
    const int ticks = 20;
    const int waitMs = 1500;
    const int rounds = std::max(1, options.rounds);
    std::vector<std::unique_ptr<LoadedScene>> loaded = loadFullScenes(scenes);
    std::map<QString, std::vector<QString>> labels;
    std::map<QString, std::vector<double>> frames, redraws[3];
    for (int round = 0; round < rounds; ++round) {
        for (size_t si = 0; si < scenes.size(); ++si) {
            LoadedScene &s = *loaded[si];
            showScene(s);
            s.showPage(0, 0);
            s.quiesce(waitMs, 10 * waitMs);
            int redraws0[3];
            for (int chart = 0; chart < 3; ++chart)
                redraws0[chart] = ChartRenders::of(s.host.page(chart));
            const int frames0 = s.swapped.load();
            const QString label = QStringLiteral("ticks/%1/%2").arg(scenes[si].name).arg(round);
            CALLGRIND_ZERO_STATS;
            CALLGRIND_START_INSTRUMENTATION;
            for (int i = 0; i < ticks; ++i) {
                s.feeds.sample();
                spin(waitMs);
                spinUntil([&s] { return s.renderStarted.load() <= s.renderEnded.load(); }, 5000);
            }
            CALLGRIND_STOP_INSTRUMENTATION;
            CALLGRIND_DUMP_STATS_AT(qPrintable(label));
            labels[scenes[si].name].push_back(label);
            frames[scenes[si].name].push_back(double(s.swapped.load() - frames0) / ticks);
            for (int chart = 0; chart < 3; ++chart)
                redraws[chart][scenes[si].name].push_back(double(ChartRenders::of(s.host.page(chart)) - redraws0[chart])
                                                          / ticks);
            s.window->setVisible(false);
        }
    }
    const std::map<QString, double> dumps = readCallgrindDumps(options.callgrindOut);
    print(QString());
    print(QStringLiteral("The accelerometer page's tick, series full (100 points held): %1 ticks, %2 instructions "
                         "under callgrind, medians of %3")
              .arg(ticks)
              .arg(allThreads ? QStringLiteral("all threads'") : QStringLiteral("the GUI thread's"))
              .arg(rounds));
    print(QStringLiteral("%1 %2 %3 %4 %5")
              .arg(QStringLiteral("scene"), -7)
              .arg(QStringLiteral("Minstr/tick"), 12)
              .arg(QStringLiteral("frames/tick"), 12)
              .arg(QStringLiteral("image redraws/tick: accel pie FFT"), 34)
              .arg(QStringLiteral("Cortex-A7 ms"), 16));
    double perTick[2] = {std::nan(""), std::nan("")};
    for (size_t si = 0; si < scenes.size(); ++si) {
        const QString &name = scenes[si].name;
        perTick[si] = medianOfDumps(dumps, labels[name]) / ticks;
        print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                  .arg(name, -7)
                  .arg(perTick[si] / 1e6, 12, 'f', 2)
                  .arg(median(frames[name]), 12, 'f', 2)
                  .arg(median(redraws[0][name]), 22, 'f', 2)
                  .arg(median(redraws[1][name]), 5, 'f', 2)
                  .arg(median(redraws[2][name]), 5, 'f', 2)
                  .arg(cortexA7Range(perTick[si], 1, ""), 16));
    }
    if (scenes.size() == 2)
        print(QStringLiteral("%1 %2").arg(QStringLiteral("ratio"), -7).arg(ratio(perTick[1], perTick[0]), 12));
}

// Start-up to the first frame of the scene against a one-series chart view
// app (bench/oneseries.qml): each run is a fresh process of this executable
// (--first-frame), the two taking turns, `runs` times each; the medians of
// every phase, and where the difference goes.
void runStartup(const Options &options)
{
    const int runs = std::max(5, options.repeats);
    struct Target
    {
        QString name;
        QString url;
        std::map<QString, std::vector<double>> phases;
        int charts = 0;
    };
    std::vector<Target> targets
        = {{QStringLiteral("one series"), QUrl::fromLocalFile(QStringLiteral(ONESERIES_QML)).toString(), {}, 0}};
    for (const Scene &scene : options.scenes)
        targets.push_back({scene.name, scene.url.toString(), {}, 0});
    for (int run = 0; run < runs; ++run) {
        for (Target &target : targets) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("BENCH_T0_NS"), QString::number(realtimeNs()));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-frame"), target.url});
            if (!child.waitForFinished(120000) || child.exitCode() != 0)
                qFatal("bench_scene: the start-up run of %s failed: %s", qPrintable(target.url),
                       child.readAllStandardError().constData());
            const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (int i = 1; i + 1 < words.size(); i += 2) {
                // The images of each chart, "a/b/c": one figure per chart.
                if (words[i] == QLatin1String("images-per-chart")) {
                    const QStringList counts = words[i + 1].split(QLatin1Char('/'));
                    for (int c = 0; c < counts.size(); ++c)
                        target.phases[QStringLiteral("images-%1").arg(c)].push_back(counts[c].toDouble());
                    target.charts = std::max(target.charts, int(counts.size()));
                } else {
                    target.phases[words[i]].push_back(words[i + 1].toDouble());
                }
            }
        }
    }
    print(QString());
    print(QStringLiteral("Start-up to the first frame, a fresh process each (medians of %1 runs, ms): the process "
                         "up to main, the QApplication, the engine's load (compile and create), the first frame "
                         "(the scene graph's start and first render); the charts' image redraws until then and "
                         "their time")
              .arg(runs));
    print(QStringLiteral("The first frame in steps: start (from the load to the first sync: the window's exposure, "
                         "the scene graph's set-up, the charts' first images), sync, render (with Qt Charts' "
                         "OpenGL lines, drawn into frame buffers of their own), swap; the line series on OpenGL "
                         "in it, and each chart's images until then in the pages' order"));
    print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13  %14")
              .arg(QStringLiteral("app"), -11)
              .arg(QStringLiteral("process"), 8)
              .arg(QStringLiteral("app"), 6)
              .arg(QStringLiteral("load"), 7)
              .arg(QStringLiteral("frame"), 7)
              .arg(QStringLiteral("start"), 6)
              .arg(QStringLiteral("sync"), 6)
              .arg(QStringLiteral("render"), 7)
              .arg(QStringLiteral("swap"), 6)
              .arg(QStringLiteral("total"), 7)
              .arg(QStringLiteral("ratio"), 6)
              .arg(QStringLiteral("image ms"), 9)
              .arg(QStringLiteral("GL lines"), 9)
              .arg(QStringLiteral("images per chart")));
    const double reference = median(targets.front().phases[QStringLiteral("total")]);
    for (Target &target : targets) {
        auto m = [&target](const QString &phase) { return median(target.phases[phase]); };
        QStringList images;
        for (int c = 0; c < target.charts; ++c)
            images.append(QString::number(m(QStringLiteral("images-%1").arg(c)), 'f', 0));
        print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13  %14")
                  .arg(target.name, -11)
                  .arg(m("process"), 8, 'f', 1)
                  .arg(m("application"), 6, 'f', 1)
                  .arg(m("load"), 7, 'f', 1)
                  .arg(m("frame"), 7, 'f', 1)
                  .arg(m("start"), 6, 'f', 1)
                  .arg(m("sync"), 6, 'f', 1)
                  .arg(m("render"), 7, 'f', 1)
                  .arg(m("swap"), 6, 'f', 1)
                  .arg(m("total"), 7, 'f', 1)
                  .arg(ratio(m("total"), reference), 6)
                  .arg(m("chart-image-ms"), 9, 'f', 1)
                  .arg(m("opengl-lines"), 9, 'f', 0)
                  .arg(images.join(QLatin1Char(' '))));
    }
    // Where the difference goes: each phase's median against the one-series
    // app's (the medians of the phases need not add up to the total's).
    print(QString());
    print(QStringLiteral("Where the difference from the one-series app goes (differences of the medians, ms)"));
    const QStringList steps = {"process", "application", "load", "start", "sync", "render", "swap", "total"};
    QString header = QStringLiteral("%1").arg(QStringLiteral("app"), -11);
    for (const QString &step : steps)
        header += QStringLiteral(" %1").arg(step == QLatin1String("application") ? QStringLiteral("app") : step, 8);
    print(header);
    for (size_t t = 1; t < targets.size(); ++t) {
        QString row = QStringLiteral("%1").arg(targets[t].name, -11);
        for (const QString &step : steps)
            row += QStringLiteral(" %1").arg(median(targets[t].phases[step]) - median(targets[0].phases[step]), 8, 'f',
                                             1);
        print(row);
    }
}

// How long the accelerometer backend holds the GUI thread, alone and while
// the view moves.
void runStall(const Options &options)
{
    print(QString());
    print(QStringLiteral("The accelerometer's tick on the GUI thread (the real backend on a temporary tree; "
                         "a read at offset 0 is one sensor query)"));
    print(QStringLiteral("%1 %2 %3 %4 %5")
              .arg(QStringLiteral("query time"), -12)
              .arg(QStringLiteral("queries/tick"), 13)
              .arg(QStringLiteral("reads/tick"), 11)
              .arg(QStringLiteral("median stall ms"), 16)
              .arg(QStringLiteral("max stall ms"), 13));
    for (int ms : {0, options.queryMs}) {
        const StallFigures f = measureStall(ms * 1000, 40);
        print(QStringLiteral("%1 %2 %3 %4 %5")
                  .arg(QStringLiteral("%1 ms").arg(ms), -12)
                  .arg(f.queriesPerTick, 13, 'f', 1)
                  .arg(f.readsPerTick, 11, 'f', 1)
                  .arg(median(f.stallMs), 16, 'f', 2)
                  .arg(maximum(f.stallMs), 13, 'f', 2));
    }
    print(QString());
    print(QStringLiteral("Tab changes back and forth (accelerometer <-> pie) for %1 s with the real backend "
                         "ticking on that tree: time between frames while the view moves")
              .arg(options.seconds));
    print(QStringLiteral("%1 %2 %3 %4 %5 %6")
              .arg(QStringLiteral("query time"), -12)
              .arg(QStringLiteral("scene"), -7)
              .arg(QStringLiteral("median gap ms"), 14)
              .arg(QStringLiteral("gaps with a tick"), 17)
              .arg(QStringLiteral("their median ms"), 16)
              .arg(QStringLiteral("their max ms"), 13));
    for (int ms : {0, options.queryMs}) {
        for (const Scene &scene : options.scenes) {
            const SwipeFigures f = measureSwipes(scene, ms * 1000, options.seconds);
            print(QStringLiteral("%1 %2 %3 %4 %5 %6")
                      .arg(QStringLiteral("%1 ms").arg(ms), -12)
                      .arg(scene.name, -7)
                      .arg(median(f.gapWithoutTickMs), 14, 'f', 1)
                      .arg(int(f.gapWithTickMs.size()), 17)
                      .arg(median(f.gapWithTickMs), 16, 'f', 1)
                      .arg(maximum(f.gapWithTickMs), 13, 'f', 1));
        }
    }
}

} // namespace

namespace {

// --- Start-up to the first frame ---------------------------------------------

// `bench_scene --first-frame URL` (the first arguments): loads URL as
// start-up loads the scene (qrc:/main.qml with the stand-in backends
// published, anything else on its own), prints how long each phase took
// from BENCH_T0_NS (the wall clock in ns, taken just before the process was
// started) and exits after the first frame: the process up to main, the
// QApplication, the engine's load (compiling and creating the scene), the
// first frame (the scene graph's start and the first render, the charts'
// first images among it).
int firstFrame(int argc, char **argv)
{
    const qint64 t0 = qEnvironmentVariable("BENCH_T0_NS").toLongLong();
    const qint64 tMain = realtimeNs();
    QApplication app(argc, argv);
    const qint64 tApp = realtimeNs();
    const QUrl url(QString::fromLocal8Bit(argv[2]));
    SceneHost host;
    // The first frame's steps, each time taken once where the signal is
    // emitted (with the threaded render loop, the render thread). Qt Charts
    // draws its OpenGL lines on beforeRendering, so they count as rendering.
    enum Step { Sync, Synced, Render, Rendered, Swapped, Steps };
    auto steps = std::make_shared<std::array<std::atomic<qint64>, Steps>>();
    QObject::connect(&host.engine, &QQmlApplicationEngine::objectCreated, &app, [steps](QObject *object) {
        auto *window = qobject_cast<QQuickWindow *>(object);
        if (!window)
            qFatal("bench_scene: the root object is no window");
        auto first = [steps](Step step) {
            qint64 none = 0;
            (*steps)[step].compare_exchange_strong(none, realtimeNs());
        };
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window, [first] { first(Sync); }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window, [first] { first(Synced); }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::beforeRendering, window, [first] { first(Render); }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::afterRendering, window, [first] { first(Rendered); }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [first] {
                first(Swapped);
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    });
    host.engine.load(url);
    if (host.engine.rootObjects().size() != 1)
        qFatal("bench_scene: %s did not load", argv[2]);
    const qint64 tLoaded = realtimeNs();
    // The chart views in the order of the tree (the pages' order), and the
    // line series that use OpenGL as the load ends: nothing changes them
    // before the first frame, which has each of them set up Qt Charts'
    // OpenGL drawing (its frame buffers and shaders).
    auto *window = qobject_cast<QQuickWindow *>(host.engine.rootObjects().first());
    std::vector<QQuickItem *> charts;
    std::function<void(QQuickItem *)> collect = [&charts, &collect](QQuickItem *item) {
        if (SceneItems::inherits(item, "QtCharts::DeclarativeChart") || SceneItems::inherits(item, "DeclarativeChart"))
            charts.push_back(item);
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            collect(child);
    };
    collect(window->contentItem());
    int openGLLines = 0;
    for (QQuickItem *chart : charts) {
        const int count = chart->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQmlExpression expression(qmlContext(chart), chart, QStringLiteral("series(%1).useOpenGL").arg(i));
            openGLLines += expression.evaluate().toBool() ? 1 : 0;
        }
    }
    app.exec();
    auto ms = [](qint64 from, qint64 to) { return from && to ? QString::number((to - from) / 1e6, 'f', 1) : "nan"; };
    const auto &t = *steps;
    QStringList perChart;
    for (QQuickItem *chart : charts)
        perChart.append(QString::number(ChartRenders::of(chart)));
    print(
        QStringLiteral("first-frame: process %1 application %2 load %3 frame %4 total %5 chart-images %6 "
                       "chart-image-ms %7 start %8 sync %9 render %10 swap %11 opengl-lines %12 images-per-chart %13")
            .arg(t0 ? ms(t0, tMain) : QStringLiteral("nan"), ms(tMain, tApp), ms(tApp, tLoaded),
                 ms(tLoaded, t[Swapped]), t0 ? ms(t0, t[Swapped]) : QStringLiteral("nan"))
            .arg(ChartRenders::total())
            .arg(ChartRenders::nanoseconds() / 1e6, 0, 'f', 1)
            .arg(ms(tLoaded, t[Sync]), ms(t[Sync], t[Synced]), ms(t[Render], t[Rendered]), ms(t[Rendered], t[Swapped]))
            .arg(openGLLines)
            .arg(perChart.join(QLatin1Char('/'))));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // As start-up does (Qt 6 always scales).
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
#endif
    if (argc == 3 && qstrcmp(argv[1], "--first-frame") == 0)
        return firstFrame(argc, argv);
    QApplication app(argc, argv);
    clock_.start();
    const Options options = parseOptions(app);
    printHeader(options);
    // Native runs time; callgrind runs count instructions.
    if (options.parts.contains(QStringLiteral("rates")) && !options.underValgrind)
        runRates(options);
    if (options.parts.contains(QStringLiteral("costs")))
        runCosts(options);
    if (options.parts.contains(QStringLiteral("idle")) && options.underValgrind && !options.callgrindOut.isEmpty())
        runIdle(options);
    if (options.parts.contains(QStringLiteral("ticks")) && options.underValgrind && !options.callgrindOut.isEmpty())
        runTicks(options);
    if (options.parts.contains(QStringLiteral("startup")) && !options.underValgrind)
        runStartup(options);
    if (options.parts.contains(QStringLiteral("stall")) && !options.underValgrind)
        runStall(options);
    return 0;
}
