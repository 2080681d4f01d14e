// The 256-point transform alone, and one whole capture of the ADC backend on
// a temporary tree with a regular file as the character device.

#include "adcfixture.h"
#include "fft.h"
#include "iiotree.h"
#include "le16frame.h"
#include "radix2fft.h"

#include <QCoreApplication>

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
        Radix2::fft(Radix2::forward, 8, x, y);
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
    // The board's ADC and trigger, so that every attribute the backend
    // writes exists and a run prints nothing but its figures.
    IioTree tree;
    const AdcPaths adc = layOutAdc(tree);
    tree.put(BoardLayout::characterDevice,
             Le16::frame([](int i) { return 2048 + 1000 * std::sin(2 * pi * 5 * i / 256); }, Fft::frameSamples));

    Fft fft(adc.as<Fft::Paths>());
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
