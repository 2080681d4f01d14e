// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the Qt Quick tests (tst_*.qml) of this folder against the scene
// compiled in from qml/qml.qrc, with stand-in backends published under the
// names start-up uses.

#include "chartsupport.h"
#include "standins.h"

#include <QApplication>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest>

#include <memory>

// The tests' wait for drawn frames, in place of Qt Quick Test's
// waitForRendering(): that one counts frameSwapped with a signal spy on the
// GUI thread's stack while the threaded render loop emits it from the render
// thread, and now and then the two race (a crash on QSGRenderThread). Here
// the signal is counted on the GUI thread, through a queued connection, and
// the counter is shared with the connection, which may outlive a timeout.
// Only the test's wait is on this path: the dashboard itself never waits
// for a frame.
class FrameWaiter : public QObject
{
    Q_OBJECT

public:
    // True once the item's window has drawn COUNT frames after this call.
    Q_INVOKABLE bool waitForFrames(QQuickItem *item, int count = 1)
    {
        QPointer<QQuickWindow> window = item ? item->window() : nullptr;
        if (!window)
            return false;
        auto swapped = std::make_shared<int>(0);
        const QMetaObject::Connection connection = connect(
            window, &QQuickWindow::frameSwapped, this, [swapped] { ++*swapped; }, Qt::QueuedConnection);
        bool drawn = true;
        for (int i = 1; drawn && i <= count; ++i) {
            window->update();
            // A bound only for a window that never draws again: a loaded
            // machine takes seconds for a frame, never this long.
            drawn = QTest::qWaitFor([&] { return *swapped >= i || !window; }, 60000) && window;
        }
        disconnect(connection);
        return drawn;
    }
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("accelerometerBackend"), &accelerometer);
        engine->rootContext()->setContextProperty(QStringLiteral("fftBackend"), &fft);
        engine->rootContext()->setContextProperty(QStringLiteral("frames"), &frames);
    }

private:
    StandInAccelerometer accelerometer;
    StandInFft fft;
    FrameWaiter frames;
};

// What QUICK_TEST_MAIN_WITH_SETUP(scene, Setup) expands to, with one
// addition: a QApplication made first (Qt Quick Test would otherwise make a
// QGuiApplication, and Qt Charts' chart views need the widgets kind).
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    ChartSupport::registerQmlType();
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "scene", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_qml.moc"
