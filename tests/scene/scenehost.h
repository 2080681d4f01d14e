// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SCENEHOST_H
#define SCENEHOST_H

// The application's scene loaded the way start-up loads it: a
// QQmlApplicationEngine with the backends published as the root-context
// properties "fftBackend" and "accelerometerBackend", then the root document.
// The scene's tests and its benchmark both load it through here; the host
// holds stand-in backends and finds the window's navigation.

#include "chartsupport.h"
#include "sceneitems.h"
#include "standins.h"

#include <QMetaObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

class SceneHost
{
public:
    // What start-up publishes: both stand-ins; or, as on a board without an
    // accelerometer before the spectrum backend is published, a null
    // accelerometer and no spectrum backend at all.
    enum class Backends { StandIns, NullAccelerometerOnly };

    // `accelerometerBackend`, when given, is published instead of the
    // stand-in accelerometer (the benchmark's real backend).
    explicit SceneHost(Backends backends = Backends::StandIns, QObject *accelerometerBackend = nullptr)
    {
        ChartSupport::registerQmlType();
        QQmlContext *context = engine.rootContext();
        if (backends == Backends::StandIns) {
            context->setContextProperty(QStringLiteral("fftBackend"), &fft);
            context->setContextProperty(QStringLiteral("accelerometerBackend"),
                                        accelerometerBackend ? accelerometerBackend : &accelerometer);
        } else {
            context->setContextProperty(QStringLiteral("accelerometerBackend"), nullptr);
        }
    }

    // Publishes the stand-in spectrum backend (after the load, as a late one).
    void publishFft() { engine.rootContext()->setContextProperty(QStringLiteral("fftBackend"), &fft); }

    // Loads `url` (the compiled-in root document by default): the scene's one
    // root object, a window, or nullptr. Finds the tab bar and the swipe view.
    QQuickWindow *load(const QUrl &url = QUrl(QStringLiteral("qrc:/main.qml")))
    {
        engine.load(url);
        if (engine.rootObjects().size() != 1)
            return nullptr;
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        if (!window)
            return nullptr;
        tabBar = window->property("footer").value<QObject *>();
        view = SceneItems::findItem(window->contentItem(), "QQuickSwipeView");
        if (view)
            list = view->property("contentItem").value<QQuickItem *>();
        return tabBar && view && list ? window : nullptr;
    }

    // Page `index` of the swipe view.
    QQuickItem *page(int index) const
    {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(view, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item;
    }

    // Picks page `index` as a tap on its tab does; the view then moves there.
    void pickTab(int index) { tabBar->setProperty("currentIndex", index); }

    // Whether the view rests on page `index`.
    bool atRest(int index) const
    {
        return view->property("currentIndex").toInt() == index && !list->property("moving").toBool()
               && qFuzzyCompare(1 + list->property("contentX").toReal(), 1 + index * view->width());
    }

    // Before the engine, so that they outlive the scene's connections.
    StandInAccelerometer accelerometer;
    StandInFft fft;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    QObject *tabBar = nullptr;
    QQuickItem *view = nullptr;
    QQuickItem *list = nullptr;
};

#endif // SCENEHOST_H
