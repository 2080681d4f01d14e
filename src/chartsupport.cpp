// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartsupport.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QLoggingCategory>
#include <QPointF>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>
#include <memory>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// Adjusts Qt Charts and Qt Quick objects handed over from QML. The point methods share one path:
// they cast the object to a line series, edit a copy of its points and hand the copy back in a
// single replace. The scene methods go through sceneOf to reach the graphics scene behind a chart
// view. An argument of the wrong kind is answered with false or a count of 0 and left untouched.
// The singleton keeps no state between calls; clearOnFirstFrame alone finishes its work later, in
// a queued call.
QT_CHARTS_USE_NAMESPACE
#endif

namespace {

Q_LOGGING_CATEGORY(lcCharts, "iio.charts")

// A chart view draws a graphics scene of its own, its child.
QGraphicsScene *sceneOf(QQuickItem *chartView)
{
    // Null for a null view as well as for a view without a scene, so callers need one test for
    // both.
    return chartView ? chartView->findChild<QGraphicsScene *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void ChartSupport::registerQmlType()
{
    // The engine calls the function when the singleton is first needed and owns the object
    // returned, so nothing here deletes it.
    qmlRegisterSingletonType<ChartSupport>("IioDashboard", 1, 0, "ChartSupport",
                                           [](QQmlEngine *, QJSEngine *) -> QObject * { return new ChartSupport; });
}

bool ChartSupport::appendPoints(QObject *series, double firstX, const QVariantList &ys) const
{
    auto *xy = qobject_cast<QXYSeries *>(series);
    if (!xy) {
        qCWarning(lcCharts) << "appendPoints: not a line series:" << series;
        return false;
    }
    // Nothing to add counts as success, and skipping the replace spares the series a needless
    // layout.
    if (ys.isEmpty())
        return true;
        // One replace of the whole series is one change: a single layout and a
        // single count report, whatever the number of points.
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QVector<QPointF> points = xy->pointsVector();
#else
    QList<QPointF> points = xy->points();
#endif
    points.reserve(points.size() + ys.size());
    // With firstX 10 and the values 3 and 4, this adds (10, 3) and (11, 4). A value that does not
    // convert to a number becomes 0.
    for (int i = 0; i < ys.size(); ++i)
        points.append(QPointF(firstX + i, ys.at(i).toDouble()));
    xy->replace(points);
    return true;
}

bool ChartSupport::appendPoint(QObject *series, double x, double y, int maxPoints) const
{
    auto *xy = qobject_cast<QXYSeries *>(series);
    if (!xy) {
        qCWarning(lcCharts) << "appendPoint: not a line series:" << series;
        return false;
    }
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QVector<QPointF> points = xy->pointsVector();
#else
    QList<QPointF> points = xy->points();
#endif
    points.append(QPointF(x, y));
    // A negative maxPoints counts as 0, which empties the series. With 300 points held and a
    // maximum of 300, the copy now has 301 and the oldest one goes.
    const int excess = int(points.size()) - std::max(maxPoints, 0);
    if (excess > 0)
        points.remove(0, excess);
    xy->replace(points);
    return true;
}

bool ChartSupport::scrollPoint(QObject *series, double y, int maxPoints) const
{
    auto *xy = qobject_cast<QXYSeries *>(series);
    if (!xy) {
        qCWarning(lcCharts) << "scrollPoint: not a line series:" << series;
        return false;
    }
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QVector<QPointF> points = xy->pointsVector();
#else
    QList<QPointF> points = xy->points();
#endif
    // The 1 stands for the point not yet appended: 5 points with a maximum of 5 give an excess of
    // 1, leaving 4 plus the new one. With a maximum of 0 the excess is one more than the points
    // held, hence the bound on the removal below.
    const int excess = int(points.size()) + 1 - std::max(maxPoints, 0);
    if (excess > 0)
        points.remove(0, std::min(excess, int(points.size())));
    // Shifted before the new point is added, so that the new one stays at -1 while the former
    // newest moves to -2.
    for (QPointF &point : points)
        point.rx() -= 1;
    if (maxPoints > 0)
        points.append(QPointF(-1, y));
    xy->replace(points);
    return true;
}

bool ChartSupport::setRange(QObject *axis, double min, double max) const
{
    auto *value = qobject_cast<QValueAxis *>(axis);
    if (!value) {
        qCWarning(lcCharts) << "setRange: not a value axis:" << axis;
        return false;
    }
    value->setRange(min, max);
    return true;
}

bool ChartSupport::ignoreHover(QQuickItem *chartView) const
{
    if (!chartView)
        return false;
    chartView->setAcceptHoverEvents(false);
    return true;
}

bool ChartSupport::clearOnFirstFrame(QObject *window, const QString &property) const
{
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    if (!quickWindow) {
        qCWarning(lcCharts) << "clearOnFirstFrame: not a window:" << window;
        return false;
    }
    // The connection goes with the first call; a frame swapped before that
    // call had run is queued already, and finds it gone.
    auto connection = std::make_shared<QMetaObject::Connection>();
    const QByteArray name = property.toLatin1();
    *connection = connect(
        quickWindow, &QQuickWindow::frameSwapped, quickWindow,
        [quickWindow, name, connection] {
            if (!*connection)
                return;
            // This also empties the shared handle, so a call still queued stops at the test above.
            disconnect(*connection);
            quickWindow->setProperty(name.constData(), false);
        },
        Qt::QueuedConnection);
    return true;
}

bool ChartSupport::useLinearIndex(QQuickItem *chartView) const
{
    auto *scene = sceneOf(chartView);
    if (!scene)
        return false;
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    return true;
}

int ChartSupport::keepFixedLines(QQuickItem *chartView) const
{
    const QGraphicsScene *scene = sceneOf(chartView);
    if (!scene)
        return 0;
    int lines = 0;
    const QList<QGraphicsItem *> items = scene->items();
    for (QGraphicsItem *item : items) {
        if (item->type() != QGraphicsLineItem::Type)
            continue;
        // Counted before the cache mode is looked at, so lines marked by an earlier call are in
        // the result too.
        ++lines;
        // Setting the mode again would drop the pixmap kept so far.
        if (item->cacheMode() != QGraphicsItem::DeviceCoordinateCache)
            item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    }
    return lines;
}
