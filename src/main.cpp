// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: finds the accelerometer among the board's IIO devices, creates
// the backends, publishes them to the QML scene and runs the event loop.

#include "cachefolder.h"
#include "chartsupport.h"
#include "discovery.h"
#include "fft.h"
#include "iio.h"
#include "lsm6ds3accelerometer.h"
#include "quitsignals.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QUrl>

#include <memory>

int main(int argc, char **argv)
{
    const int quitFd = QuitSignals::block();
    // Before anything can draw: a full cache folder must not kill the kiosk.
    CacheFolder::keepDrawingOnFullDisk();
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 always scales for high DPI and has deprecated the attribute.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
#endif
    QApplication app(argc, argv);

    const QStringList devName = defaultDeviceDirectories();
    const int lsm6dsAccelIndex = findAccelerometer(devName);

    // Configures the ADC and starts its own capture timer.
    Fft fft(nullptr);

    // Without an accelerometer the scene still runs: its pages simply get no
    // samples, and the backend is published as null. A sensor that goes away
    // is looked for again in the five directories beside the one found here,
    // the same five the scan read.
    std::unique_ptr<Lsm6ds3Accelerometer> accelerometer;
    if (lsm6dsAccelIndex >= 0)
        accelerometer = std::make_unique<Lsm6ds3Accelerometer>(500, devName.at(lsm6dsAccelIndex), nullptr);
    else
        qCWarning(lcIio).noquote() << noAccelerometerMessage(devName);

    QuitSignals::quitOn(quitFd, &app);

    ChartSupport::registerQmlType();
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("fftBackend"), &fft);
    engine.rootContext()->setContextProperty(QStringLiteral("accelerometerBackend"), accelerometer.get());
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    if (engine.rootObjects().isEmpty())
        return -1;

    return app.exec();
}
