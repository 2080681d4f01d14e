// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into a start-up test build: once the event loop runs, it listens to
// the backends that start-up published to the scene, times their signals
// for a few seconds, prints the median period of each on stderr
//   rates: accelerometer N samples, median P ms; fft M frames, median Q ms
// and ends the event loop with status 0.

#include "fft.h"
#include "lsm6ds3accelerometer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int listenMs = 7000;

struct Times
{
    std::vector<qint64> at;
    qint64 medianPeriod() const
    {
        std::vector<qint64> periods;
        for (size_t i = 1; i < at.size(); ++i)
            periods.push_back(at[i] - at[i - 1]);
        if (periods.empty())
            return -1;
        std::nth_element(periods.begin(), periods.begin() + long(periods.size() / 2), periods.end());
        return periods[periods.size() / 2];
    }
};

QElapsedTimer clock;
Times samples;
Times frames;

QObject *published(const char *name)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (QQmlEngine *engine = qmlEngine(window))
            return engine->rootContext()->contextProperty(QLatin1String(name)).value<QObject *>();
    }
    return nullptr;
}

void listen()
{
    clock.start();
    if (auto *accelerometer = qobject_cast<Lsm6ds3Accelerometer *>(published("accelerometerBackend")))
        QObject::connect(accelerometer, &Lsm6ds3Accelerometer::doAddSample,
                         [] { samples.at.push_back(clock.elapsed()); });
    if (auto *fft = qobject_cast<Fft *>(published("fftBackend")))
        QObject::connect(fft, &Fft::doPointsCollected, [] { frames.at.push_back(clock.elapsed()); });
    QTimer::singleShot(listenMs, [] {
        std::fprintf(stderr, "rates: accelerometer %zu samples, median %lld ms; fft %zu frames, median %lld ms\n",
                     samples.at.size(), samples.medianPeriod(), frames.at.size(), frames.medianPeriod());
        std::fflush(stderr);
        QCoreApplication::exit(0);
    });
}

void armRateProbe()
{
    QTimer::singleShot(0, listen);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(armRateProbe)
