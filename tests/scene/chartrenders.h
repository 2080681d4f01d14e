// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef CHARTRENDERS_H
#define CHARTRENDERS_H

// Counts how often each chart redraws its image. A chart view draws its own
// graphics scene (its child) into an image with QGraphicsScene::render,
// whole, on every change of the scene, and that redraw happens whether the
// chart is in view or not, so a frame counter does not see it. The
// executable that includes this header (once, in one source file, and built
// with ENABLE_EXPORTS) defines QGraphicsScene::render itself: Qt Charts'
// call binds to it, it counts the call against the scene and goes on to
// Qt's own, timing it.

#include <QElapsedTimer>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMutex>
#include <QMutexLocker>
#include <QQuickItem>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace ChartRenders {

inline QMutex &mutex()
{
    static QMutex m;
    return m;
}

inline std::map<const QGraphicsScene *, int> &counts()
{
    static std::map<const QGraphicsScene *, int> c;
    return c;
}

// The wall time spent in all redraws so far, in nanoseconds.
inline qint64 &nanoseconds()
{
    static qint64 ns = 0;
    return ns;
}

// The redraws of every chart so far.
inline int total()
{
    QMutexLocker locker(&mutex());
    int sum = 0;
    for (const auto &entry : counts())
        sum += entry.second;
    return sum;
}

// The graphics scene a chart view (a ChartView item) draws.
inline const QGraphicsScene *sceneOf(const QQuickItem *chartView)
{
    return chartView ? chartView->findChild<QGraphicsScene *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The redraws of the chart view's image so far.
inline int of(const QQuickItem *chartView)
{
    const QGraphicsScene *scene = sceneOf(chartView);
    QMutexLocker locker(&mutex());
    const auto it = counts().find(scene);
    return scene && it != counts().end() ? it->second : 0;
}

} // namespace ChartRenders

void QGraphicsScene::render(QPainter *painter, const QRectF &target, const QRectF &source, Qt::AspectRatioMode mode)
{
    using Render = void (*)(QGraphicsScene *, QPainter *, const QRectF &, const QRectF &, Qt::AspectRatioMode);
    static const auto real = reinterpret_cast<Render>(
        dlsym(RTLD_NEXT, "_ZN14QGraphicsScene6renderEP8QPainterRK6QRectFS4_N2Qt15AspectRatioModeE"));
    if (!real) {
        std::fputs("chartrenders: Qt's QGraphicsScene::render not found\n", stderr);
        std::abort();
    }
    QElapsedTimer timer;
    timer.start();
    real(this, painter, target, source, mode);
    QMutexLocker locker(&ChartRenders::mutex());
    ++ChartRenders::counts()[this];
    ChartRenders::nanoseconds() += timer.nsecsElapsed();
}

#endif
