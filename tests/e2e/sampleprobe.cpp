// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into a start-up test build: once the event loop runs, it listens to
// the backends that start-up published to the scene and prints on stderr,
// each on a line of its own, with T the wall-clock time in milliseconds:
//   probe: sample T X Y Z           every accelerometer sample
//   probe: health T SOURCE failing SINCE | flowing
//                                   every health change (SINCE in ms too)
//   probe: gap T D                  the GUI thread gave no turn to a 5 ms
//                                   timer for D ms (D of 20 or more)
//   probe: capture T D              one capture of the spectrum backend (its
//                                   timer's tick, emissions included) took D ms
// The app runs on as usual.

#include "fft.h"
#include "lsm6ds3accelerometer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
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

// Times each tick of the spectrum backend's own timer: from the timer's
// event (seen first here) to the end of its timeout() signal (this probe's
// slot is connected after the backend's).
class CaptureTimer : public QObject
{
public:
    explicit CaptureTimer(QTimer *timer) : QObject(timer)
    {
        timer->installEventFilter(this);
        connect(timer, &QTimer::timeout, this, [this] {
            if (clock.isValid())
                say(QStringLiteral("capture %1 %2").arg(now()).arg(double(clock.nsecsElapsed()) / 1e6, 0, 'f', 1));
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            clock.start();
        return false;
    }

private:
    QElapsedTimer clock;
};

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
    if (auto *fft = qobject_cast<Fft *>(published("fftBackend"))) {
        new HealthRelay(fft, "adc");
        if (auto *timer = fft->findChild<QTimer *>())
            new CaptureTimer(timer);
    }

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
