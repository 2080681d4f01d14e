// SPDX-License-Identifier: GPL-3.0-or-later
// The scene's C++ helpers for Qt Charts: a batch of points handed to a line
// series in one change, and a chart view's fixed lines kept as pixmaps.

#include "chartsupport.h"

#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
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
    void keepFixedLines();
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

QTEST_MAIN(TestChartSupport)
#include "tst_chartsupport.moc"
