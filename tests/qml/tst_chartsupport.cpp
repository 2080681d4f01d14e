// SPDX-License-Identifier: GPL-3.0-or-later
// The scene's C++ helpers for Qt Charts: a batch of points, or a point with
// the oldest dropped (the others moved or not), handed to a line series in
// one change, an axis' range set in one change, a window's property cleared
// on its first frame, a chart view's scene kept without a BSP index, and its
// fixed lines kept as pixmaps.

#include "chartsupport.h"

#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QValueAxis>
#include <QtTest>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
QT_CHARTS_USE_NAMESPACE
#endif

using Points = QList<QPointF>;

class TestChartSupport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ChartSupport::registerQmlType(); }
    void appendPoints_data();
    void appendPoints();
    void appendPointsToSomethingElse();
    void appendPoint_data();
    void appendPoint();
    void scrollPoint_data();
    void scrollPoint();
    void setRange();
    void useLinearIndex();
    void clearOnFirstFrame();
    void keepFixedLines();
    void chartsTakeNoHover_data();
    void chartsTakeNoHover();
};

void TestChartSupport::appendPoints_data()
{
    QTest::addColumn<Points>("before");
    QTest::addColumn<double>("firstX");
    QTest::addColumn<QVariantList>("ys");
    QTest::addColumn<Points>("after");
    QTest::newRow("into an empty series")
        << Points{} << 0.0 << QVariantList{5, 6.5, 0} << Points{{0, 5}, {1, 6.5}, {2, 0}};
    QTest::newRow("after the points held")
        << Points{{0, 1}, {1, 2}} << 2.0 << QVariantList{3} << Points{{0, 1}, {1, 2}, {2, 3}};
    QTest::newRow("nothing") << Points{{0, 1}} << 1.0 << QVariantList{} << Points{{0, 1}};
}

// However many points, the series changes once: one report of the points
// replaced and nothing point by point.
void TestChartSupport::appendPoints()
{
    QFETCH(Points, before);
    QFETCH(double, firstX);
    QFETCH(QVariantList, ys);
    QFETCH(Points, after);
    QLineSeries series;
    series.append(before);
    QSignalSpy replaced(&series, &QXYSeries::pointsReplaced);
    QSignalSpy added(&series, &QXYSeries::pointAdded);
    ChartSupport support;
    QVERIFY(support.appendPoints(&series, firstX, ys));
    QCOMPARE(series.points(), after);
    QCOMPARE(replaced.count(), ys.isEmpty() ? 0 : 1);
    QCOMPARE(added.count(), 0);
}

void TestChartSupport::appendPointsToSomethingElse()
{
    QObject notASeries;
    ChartSupport support;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("appendPoints: not a line series"));
    QVERIFY(!support.appendPoints(&notASeries, 0, {1, 2}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("appendPoints: not a line series"));
    QVERIFY(!support.appendPoints(nullptr, 0, {1}));
}

void TestChartSupport::appendPoint_data()
{
    QTest::addColumn<Points>("before");
    QTest::addColumn<int>("maxPoints");
    QTest::addColumn<Points>("after");
    QTest::newRow("into an empty series") << Points{} << 3 << Points{{7, 0.5}};
    QTest::newRow("below the limit") << Points{{5, 1}, {6, 2}} << 3 << Points{{5, 1}, {6, 2}, {7, 0.5}};
    QTest::newRow("at the limit: the oldest goes")
        << Points{{4, 0}, {5, 1}, {6, 2}} << 3 << Points{{5, 1}, {6, 2}, {7, 0.5}};
    QTest::newRow("over the limit: all beyond it go")
        << Points{{3, 9}, {4, 0}, {5, 1}, {6, 2}} << 2 << Points{{6, 2}, {7, 0.5}};
    QTest::newRow("a limit of one") << Points{{6, 2}} << 1 << Points{{7, 0.5}};
}

// The new point and the points dropped reach the series as one change.
void TestChartSupport::appendPoint()
{
    QFETCH(Points, before);
    QFETCH(int, maxPoints);
    QFETCH(Points, after);
    QLineSeries series;
    series.append(before);
    QSignalSpy replaced(&series, &QXYSeries::pointsReplaced);
    QSignalSpy added(&series, &QXYSeries::pointAdded);
    QSignalSpy removed(&series, &QXYSeries::pointRemoved);
    ChartSupport support;
    QVERIFY(support.appendPoint(&series, 7, 0.5, maxPoints));
    QCOMPARE(series.points(), after);
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(added.count(), 0);
    QCOMPARE(removed.count(), 0);

    QObject notASeries;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("appendPoint: not a line series"));
    QVERIFY(!support.appendPoint(&notASeries, 0, 1, 3));
}

void TestChartSupport::scrollPoint_data()
{
    QTest::addColumn<Points>("before");
    QTest::addColumn<int>("maxPoints");
    QTest::addColumn<Points>("after");
    QTest::newRow("into an empty series") << Points{} << 3 << Points{{-1, 0.5}};
    QTest::newRow("below the limit") << Points{{-2, 1}, {-1, 2}} << 3 << Points{{-3, 1}, {-2, 2}, {-1, 0.5}};
    QTest::newRow("at the limit: the oldest goes")
        << Points{{-3, 0}, {-2, 1}, {-1, 2}} << 3 << Points{{-3, 1}, {-2, 2}, {-1, 0.5}};
    QTest::newRow("over the limit: all beyond it go")
        << Points{{-4, 9}, {-3, 0}, {-2, 1}, {-1, 2}} << 2 << Points{{-2, 2}, {-1, 0.5}};
    QTest::newRow("a limit of one") << Points{{-1, 2}} << 1 << Points{{-1, 0.5}};
    QTest::newRow("a limit of none") << Points{{-2, 1}, {-1, 2}} << 0 << Points{};
    // Whatever x the points had: each moves one unit to the left.
    QTest::newRow("other x") << Points{{0.5, 1}, {7, 2}} << 5 << Points{{-0.5, 1}, {6, 2}, {-1, 0.5}};
}

// The points moved, the new point and the points dropped reach the series as
// one change.
void TestChartSupport::scrollPoint()
{
    QFETCH(Points, before);
    QFETCH(int, maxPoints);
    QFETCH(Points, after);
    QLineSeries series;
    series.append(before);
    QSignalSpy replaced(&series, &QXYSeries::pointsReplaced);
    QSignalSpy added(&series, &QXYSeries::pointAdded);
    QSignalSpy removed(&series, &QXYSeries::pointRemoved);
    QSignalSpy changed(&series, &QXYSeries::pointReplaced);
    ChartSupport support;
    QVERIFY(support.scrollPoint(&series, 0.5, maxPoints));
    QCOMPARE(series.points(), after);
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(added.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(changed.count(), 0);

    QObject notASeries;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("scrollPoint: not a line series"));
    QVERIFY(!support.scrollPoint(&notASeries, 1, 3));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("scrollPoint: not a line series"));
    QVERIFY(!support.scrollPoint(nullptr, 1, 3));
}

// Both ends of the range move in one change: one report of the range, none
// of either end alone with the other one's old value.
void TestChartSupport::setRange()
{
    QValueAxis axis;
    axis.setRange(-100, 0);
    QList<std::pair<qreal, qreal>> ranges;
    connect(&axis, &QValueAxis::rangeChanged, this, [&ranges](qreal min, qreal max) { ranges.append({min, max}); });
    QSignalSpy minChanged(&axis, &QValueAxis::minChanged);
    QSignalSpy maxChanged(&axis, &QValueAxis::maxChanged);
    ChartSupport support;
    QVERIFY(support.setRange(&axis, -99, 1));
    QCOMPARE(axis.min(), -99.0);
    QCOMPARE(axis.max(), 1.0);
    QCOMPARE(ranges, (QList<std::pair<qreal, qreal>>{{-99, 1}}));
    QCOMPARE(minChanged.count(), 1);
    QCOMPARE(maxChanged.count(), 1);

    QObject notAnAxis;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setRange: not a value axis"));
    QVERIFY(!support.setRange(&notAnAxis, 0, 1));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setRange: not a value axis"));
    QVERIFY(!support.setRange(nullptr, 0, 1));
}

// The accelerometer page's chart keeps its scene's items in a list; a chart
// view's scene otherwise has a BSP tree.
// The property goes false with the first frame and is left alone after it:
// set again, it stays set through the frames that follow.
void TestChartSupport::clearOnFirstFrame()
{
    ChartSupport support;
    QQuickView view;
    view.setProperty("deferred", true);
    QVERIFY(support.clearOnFirstFrame(&view, QStringLiteral("deferred")));
    QCOMPARE(view.property("deferred").toBool(), true);
    view.resize(64, 64);
    view.show();
    QTRY_COMPARE(view.property("deferred").toBool(), false);

    view.setProperty("deferred", true);
    int swapped = 0;
    connect(
        &view, &QQuickWindow::frameSwapped, this, [&swapped] { ++swapped; }, Qt::QueuedConnection);
    for (int frame = 1; frame <= 2; ++frame) {
        view.update();
        QTRY_VERIFY(swapped >= frame);
    }
    QCOMPARE(view.property("deferred").toBool(), true);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("clearOnFirstFrame: not a window"));
    QVERIFY(!support.clearOnFirstFrame(this, QStringLiteral("deferred")));
}

void TestChartSupport::useLinearIndex()
{
    QQuickView view;
    view.setSource(QUrl(QStringLiteral("qrc:/ChartForm.qml")));
    const QList<QQmlError> errors = view.errors();
    QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors.first().toString()));
    QQuickItem *chart = view.rootObject();
    QVERIFY(chart);
    const auto *scene = chart->findChild<QGraphicsScene *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(scene);
    QCOMPARE(scene->itemIndexMethod(), QGraphicsScene::NoIndex);

    QQuickView other;
    other.setSource(QUrl(QStringLiteral("qrc:/FftForm.qml")));
    QQuickItem *spectrum = other.rootObject();
    QVERIFY(spectrum);
    auto *otherScene = spectrum->findChild<QGraphicsScene *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(otherScene);
    QCOMPARE(otherScene->itemIndexMethod(), QGraphicsScene::BspTreeIndex);
    ChartSupport support;
    QVERIFY(support.useLinearIndex(spectrum));
    QCOMPARE(otherScene->itemIndexMethod(), QGraphicsScene::NoIndex);
    QVERIFY(!support.useLinearIndex(nullptr));
    QQuickItem plain;
    QVERIFY(!support.useLinearIndex(&plain));
}

// The spectrum page's chart once laid out: its vertical axis' grid lines,
// ticks and axis line are marked, and marking them again changes nothing.
void TestChartSupport::keepFixedLines()
{
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(640, 480);
    view.setSource(QUrl(QStringLiteral("qrc:/FftForm.qml")));
    const QList<QQmlError> errors = view.errors();
    QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors.first().toString()));
    QCOMPARE(view.status(), QQuickView::Ready);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QQuickItem *chart = view.rootObject();
    const auto *scene = chart->findChild<QGraphicsScene *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(scene);
    ChartSupport support;
    QTRY_VERIFY(support.keepFixedLines(chart) > 0);
    int lines = 0;
    for (QGraphicsItem *item : scene->items()) {
        if (item->type() != QGraphicsLineItem::Type)
            continue;
        ++lines;
        QCOMPARE(item->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    }
    QCOMPARE(support.keepFixedLines(chart), lines);
    QCOMPARE(support.keepFixedLines(nullptr), 0);
}

void TestChartSupport::chartsTakeNoHover_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("rolling chart") << "qrc:/ChartForm.qml";
    QTest::newRow("pie") << "qrc:/Page1Form.ui.qml";
    QTest::newRow("spectrum") << "qrc:/FftForm.qml";
}

// A chart view takes hover events by default and has its scene look up the
// items under the pointer for each; the pages' charts take none.
void TestChartSupport::chartsTakeNoHover()
{
    QFETCH(QString, file);
    QQuickView view;
    view.setSource(QUrl(file));
    const QList<QQmlError> errors = view.errors();
    QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors.first().toString()));
    QQuickItem *chart = view.rootObject();
    QVERIFY(chart);
    QCOMPARE(chart->acceptHoverEvents(), false);
    QQuickItem plain;
    plain.setAcceptHoverEvents(true);
    ChartSupport support;
    QVERIFY(support.ignoreHover(&plain));
    QCOMPARE(plain.acceptHoverEvents(), false);
    QVERIFY(!support.ignoreHover(nullptr));
}

QTEST_MAIN(TestChartSupport)
#include "tst_chartsupport.moc"
