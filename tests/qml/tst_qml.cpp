// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the Qt Quick tests (tst_*.qml) of this folder against the scene
// compiled in from qml/qml.qrc, with stand-in backends published under the
// names start-up uses.

#include "chartsupport.h"
#include "standins.h"

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("accelerometerBackend"), &accelerometer);
        engine->rootContext()->setContextProperty(QStringLiteral("fftBackend"), &fft);
    }

private:
    StandInAccelerometer accelerometer;
    StandInFft fft;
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
