// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef CHARTSUPPORT_H
#define CHARTSUPPORT_H

// What the chart pages need of Qt Charts beyond its QML types, published to
// the scene as the singleton ChartSupport of the module "IioDashboard 1.0".
//
// Qt Charts redraws a chart view's whole scene into an image on every change;
// on the software scene graph (the board without a GPU) that redraw is most of
// a frame's work. Two parts of it need not be repeated:
// - points appended one by one from QML each make the series report its count
//   (Qt Charts copies the whole series for it) and lay itself out again, so a
//   frame filled point by point costs the square of its points: appendPoints
//   hands a batch to the series as one change;
// - a rolling chart's new sample would reach each series twice (the point
//   added, the oldest dropped) and a scrolling axis twice (the new minimum,
//   the new maximum), and every one of those lays the series out again:
//   appendPoint and setRange make each one change, and scrollPoint moves the
//   points instead of the axis, so that the axis never changes and a sample
//   lays each series out once;
// - the scene's BSP index of its items is kept up to date on every layout and
//   searched on every redraw, which costs more than a list of a few dozen
//   items: useLinearIndex drops it;
// - the grid, tick and axis lines are stroked anew each time although they
//   seldom move: keepFixedLines has Qt's graphics scene keep each of them as a
//   pixmap of its device pixels, drawn again until the line itself changes.

#include <QObject>
#include <QVariantList>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

class ChartSupport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Registers the singleton; every engine that loads the scene needs it.
    static void registerQmlType();

    // Appends the points (firstX + i, ys[i]) to `series` (a line series) in
    // one change of the series. False, with a warning, if `series` is none.
    Q_INVOKABLE bool appendPoints(QObject *series, double firstX, const QVariantList &ys) const;

    // Appends the point (x, y) to `series` (a line series) and drops its
    // oldest points beyond the newest `maxPoints`, in one change of the
    // series. False, with a warning, if `series` is none.
    Q_INVOKABLE bool appendPoint(QObject *series, double x, double y, int maxPoints) const;

    // Scrolls `series` (a line series) by one unit to the left: every point's
    // x decreases by 1, the point (-1, y) is appended and the oldest points
    // beyond the newest `maxPoints` are dropped, in one change of the series.
    // The newest point so always lies at x = -1, the k-th newest at -k, and
    // a fixed axis from -maxPoints to 0 shows the series exactly as an axis
    // scrolled along with sample numbers would. False, with a warning, if
    // `series` is none.
    Q_INVOKABLE bool scrollPoint(QObject *series, double y, int maxPoints) const;

    // Sets the range of `axis` (a value axis) from `min` to `max` in one
    // change. False, with a warning, if `axis` is none.
    Q_INVOKABLE bool setRange(QObject *axis, double min, double max) const;

    // Makes `chartView` (a chart view) take no hover events. It takes them
    // by default and hands each to its graphics scene, which looks up the
    // items under the pointer, every line's outline among them, again
    // after every frame while a pointer rests over the window; nothing in
    // the scene reacts to hovering. False if `chartView` is none.
    Q_INVOKABLE bool ignoreHover(QQuickItem *chartView) const;

    // Sets the bool property `property` of `window` (a Qt Quick window) to
    // false once the window's first frame is out. frameSwapped comes from
    // the render thread on the threaded render loop: it is taken here on the
    // window's own thread, once, with nothing left connected after it (a QML
    // handler on it would be called through a proxy object made for every
    // frame from then on). False, with a warning, if `window` is none.
    Q_INVOKABLE bool clearOnFirstFrame(QObject *window, const QString &property) const;

    // Has `chartView`'s (a chart view's) graphics scene keep its items in a
    // plain list instead of a BSP tree. The tree is updated on every change
    // of a line's outline and searched on every redraw of the chart's image;
    // for the few dozen items of a chart the list is cheaper both ways, and
    // items are drawn in the same stacking order. False if `chartView` is
    // none or holds no scene.
    Q_INVOKABLE bool useLinearIndex(QQuickItem *chartView) const;

    // Marks the straight lines of `chartView`'s scene to be kept as device
    // pixmaps. Lines Qt Charts creates later (an axis that gains ticks) are
    // marked by the next call, so the pages call this after each change.
    // Returns how many lines the scene holds.
    Q_INVOKABLE int keepFixedLines(QQuickItem *chartView) const;
};

#endif
