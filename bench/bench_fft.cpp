// The 256-point transform alone, and one whole capture of the ADC backend on
// a temporary tree with a regular file as the character device.

#include "fft.h"
#include "radix2fft.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace {

const double pi = 3.14159265358979323846;

// The transform works in place, so each iteration starts from a fresh copy
// of the frame (4 KiB of memcpy, a small part of the figure).
void transform256(benchmark::State &state)
{
    double frameX[256], frameY[256], x[256], y[256];
    for (int i = 0; i < 256; ++i) {
        frameX[i] = 1000 * std::sin(2 * pi * 5 * i / 256) + 17 * std::cos(2 * pi * 41 * i / 256);
        frameY[i] = 0.0;
    }
    for (auto _ : state) {
        std::memcpy(x, frameX, sizeof x);
        std::memcpy(y, frameY, sizeof y);
        fft(1, 8, x, y);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(transform256)->Repetitions(10)->ReportAggregatesOnly(true);

// Stop, read 512 bytes, restart, transform and 128 emissions (with one
// receiver, as in the application).
void capture(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    for (const char *name : {"trigger0/", "iio:device0/scan_elements/", "iio:device0/trigger/",
                             "iio:device0/buffer/", "dev/"})
        QDir().mkpath(root + QLatin1String(name));
    // The attributes the backend writes at start and around each capture, as
    // empty files: a missing one would be reported on stderr at every start.
    for (const char *name : {"trigger0/sampling_frequency", "iio:device0/scan_elements/in_voltage5_en",
                             "iio:device0/trigger/current_trigger", "iio:device0/buffer/watermark",
                             "iio:device0/buffer/length", "iio:device0/buffer/enable"}) {
        QFile attribute(root + QLatin1String(name));
        attribute.open(QIODevice::WriteOnly);
    }
    QByteArray frame(Fft::frameBytes, '\0');
    for (int i = 0; i < Fft::frameSamples; ++i) {
        const auto word = quint16(std::lround(2048 + 1000 * std::sin(2 * pi * 5 * i / 256)));
        frame[2 * i] = char(word & 0xff);
        frame[2 * i + 1] = char(word >> 8);
    }
    QFile device(root + QLatin1String("dev/iio:device0"));
    device.open(QIODevice::WriteOnly);
    device.write(frame);
    device.close();

    Fft fft({root + QLatin1String("trigger0/"), root + QLatin1String("iio:device0/"), device.fileName()});
    double sum = 0.0;
    QObject::connect(&fft, &Fft::doAddPoint, [&sum](double point) { sum += point; });
    for (auto _ : state) {
        fft.timeout();
        benchmark::DoNotOptimize(sum);
    }
    if (sum == 0.0)
        state.SkipWithError("the capture emitted no spectrum");
}
BENCHMARK(capture)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The backend's timer needs an application object; its event loop never
    // runs here, so only the benchmark calls timeout().
    int appArgc = 1;
    QCoreApplication app(appArgc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
