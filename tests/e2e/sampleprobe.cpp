// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into a start-up test build: once the event loop runs, it listens to
// the backends that start-up published to the scene and prints on stderr,
// each on a line of its own, with T the wall-clock time in milliseconds:
//   probe: sample T X Y Z           every accelerometer sample
//   probe: health T SOURCE failing SINCE | flowing
//                                   every health change (SINCE in ms too)
//   probe: gap T D                  the GUI thread gave no turn to a 5 ms
//                                   timer for D ms (D of 20 or more)
// The app runs on as usual.

#include "fft.h"
#include "lsm6ds3accelerometer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

namespace {

QObject *published(const char *name)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (QQmlEngine *engine = qmlEngine(window))
            return engine->rootContext()->contextProperty(QLatin1String(name)).value<QObject *>();
    }
    return nullptr;
}

void say(const QString &line)
{
    std::fprintf(stderr, "probe: %s\n", qPrintable(line));
    std::fflush(stderr);
}

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Tells a backend's health changes; connected by name, so that the probe
// also builds with backends that have no such signal (which then say nothing).
class HealthRelay : public QObject
{
    Q_OBJECT

public:
    HealthRelay(QObject *backend, const char *source) : QObject(backend), source(source)
    {
        if (backend->metaObject()->indexOfSignal("doHealthChanged(bool,QDateTime)") >= 0)
            connect(backend, SIGNAL(doHealthChanged(bool, QDateTime)), this, SLOT(changed(bool, QDateTime)));
    }

private slots:
    void changed(bool failing, const QDateTime &since)
    {
        say(failing ? QStringLiteral("health %1 %2 failing %3").arg(now()).arg(source).arg(since.toMSecsSinceEpoch())
                    : QStringLiteral("health %1 %2 flowing").arg(now()).arg(source));
    }

private:
    const char *source;
};

void listen()
{
    if (auto *accelerometer = qobject_cast<Lsm6ds3Accelerometer *>(published("accelerometerBackend"))) {
        QObject::connect(accelerometer, &Lsm6ds3Accelerometer::doAddSample,
                         [](const QDateTime &, float x, float y, float z) {
                             say(QStringLiteral("sample %1 %2 %3 %4").arg(now()).arg(x).arg(y).arg(z));
                         });
        new HealthRelay(accelerometer, "accelerometer");
    }
    if (auto *fft = qobject_cast<Fft *>(published("fftBackend")))
        new HealthRelay(fft, "adc");

    auto *ticker = new QTimer(QCoreApplication::instance());
    static QElapsedTimer last;
    last.start();
    ticker->setTimerType(Qt::PreciseTimer);
    QObject::connect(ticker, &QTimer::timeout, [] {
        const qint64 gap = last.restart();
        if (gap >= 20)
            say(QStringLiteral("gap %1 %2").arg(now()).arg(gap));
    });
    ticker->start(5);
}

void armSampleProbe()
{
    QTimer::singleShot(0, listen);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(armSampleProbe)

#include "sampleprobe.moc"
