// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the scene the way start-up does (a QApplication with high-DPI
// scaling on Qt 5, a QQmlApplicationEngine, "qrc:/main.qml") and checks that
// it runs without a single Qt or QML message, with the backends missing as
// well as with stand-ins feeding it, in the Controls style of the style file,
// with its line series drawn the way the scene graph can draw them. On the
// way it saves a screenshot of each page to the build folder
// (screenshots/page-<n>-<name>.png, under screenshots/software/ on the
// software scene graph, QT_QUICK_BACKEND=software).

#include "chartrenders.h"
#include "messagecollector.h"
#include "scenehost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <memory>
#include <utility>

namespace {

using SceneItems::inherits;

// The 127 points of a frame, all of one value.
QVariantList constantFrame(double point)
{
    QVariantList points;
    for (int k = 1; k <= 127; ++k)
        points.append(point);
    return points;
}

// Empty when the two images are the same, otherwise how many pixels differ
// and where.
QString differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    QRect box;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            if (p[column] != q[column]) {
                ++count;
                box |= QRect(column, row, 1, 1);
            }
        }
    }
    if (!count)
        return QString();
    return QStringLiteral("%1 pixels within (%2,%3) %4x%5")
        .arg(count)
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height());
}

// The scene graph this run asks for: the software one when QT_QUICK_BACKEND
// says so, else OpenGL (Mesa's on the test display, and Qt 6's default
// graphics API on X11).
bool softwareSceneGraph()
{
    return qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
}

// The line series of a chart page, in the order they were declared, as the
// chart view's series(index) gives them.
QObjectList lineSeriesOf(QQuickItem *page)
{
    QObjectList series;
    const int count = page->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQmlExpression expression(qmlContext(page), page, QStringLiteral("series(%1)").arg(i));
        QObject *one = expression.evaluate().value<QObject *>();
        // Qt 5's Qt Charts classes live in a namespace of their own.
        if (one && (inherits(one, "QLineSeries") || inherits(one, "QtCharts::QLineSeries")))
            series.append(one);
    }
    return series;
}

} // namespace

class TestScene : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
#endif
    }

private slots:
    void init();
    void cleanup();
    void collection();
    void style();
    void lineSeriesFollowSceneGraph();
    void nullAccelerometerNoFft();
    void withBackends();
    void fftBackendPublishedLater();
    void pagesOutOfViewRenderNothing_data();
    void pagesOutOfViewRenderNothing();
    void hiddenChartsRedrawNoImage_data();
    void hiddenChartsRedrawNoImage();
    void openGLAfterFirstFrameChangesNothing_data();
    void openGLAfterFirstFrameChangesNothing();
    void pageShowsLatestDataWhenItAppears_data();
    void pageShowsLatestDataWhenItAppears();
    void fftPageAfterWiderLabels();
    void swipeShowsBothPagesWithTheirData();

private:
    QQuickWindow *load(SceneHost &host);
    void showPage(SceneHost &host, int index);
    // Every message printed since the test began, one per line.
    QString messages() const;
    void waitForFrames(QQuickWindow *window, int frames);
    void waitForQuiet(QQuickWindow *window);
    void saveScreenshot(QQuickWindow *window, const QString &name);

    QStringList screenshots;
    std::unique_ptr<MessageCollector> collector;
};

void TestScene::init()
{
    collector = std::make_unique<MessageCollector>();
}

void TestScene::cleanup()
{
    collector.reset();
}

QString TestScene::messages() const
{
    return collector ? (collector->lines() + collector->others()).join(QLatin1Char('\n')) : QString();
}

// Loads the scene as start-up does and waits until its window is shown.
QQuickWindow *TestScene::load(SceneHost &host)
{
    QQuickWindow *window = host.load();
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

void TestScene::saveScreenshot(QQuickWindow *window, const QString &name)
{
    const QString dir = QStringLiteral(SCREENSHOT_DIR) + (softwareSceneGraph() ? "/software" : "");
    QVERIFY(QDir().mkpath(dir));
    const QImage image = window->grabWindow();
    QCOMPARE(image.isNull(), false);
    const QString file = QDir::cleanPath(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    QVERIFY2(image.save(file), qPrintable(file));
    screenshots.append(file);
}

void TestScene::waitForFrames(QQuickWindow *window, int frames)
{
    // frameSwapped may come from the render thread: count it on this one.
    // The counter is shared with the connection, which may outlive a failure.
    auto swapped = std::make_shared<int>(0);
    QMetaObject::Connection connection = connect(
        window, &QQuickWindow::frameSwapped, this, [swapped] { ++*swapped; }, Qt::QueuedConnection);
    for (int i = 1; i <= frames; ++i) {
        window->update();
        QTRY_VERIFY(*swapped >= i);
    }
    disconnect(connection);
}

// Picks the page as a tap on its tab would and waits until the swipe view
// has come to rest on it.
void TestScene::showPage(SceneHost &host, int index)
{
    host.pickTab(index);
    QCOMPARE(host.view->property("currentIndex").toInt(), index);
    QTRY_COMPARE(host.list->property("contentX").toReal(), index * host.view->width());
    waitForFrames(host.window, 2);
}

// The collection compiled in holds the five files at the root of ":/", the
// style file exactly as Qt Quick Controls 2 expects it. Qt 6 calls Qt 5's
// "Default" style "Basic" (its "Default" picks a platform style).
void TestScene::collection()
{
    const QStringList files = QDir(QStringLiteral(":/")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files,
             QStringList({"ChartForm.qml", "FftForm.qml", "Page1Form.ui.qml", "main.qml", "qtquickcontrols2.conf"}));
    QFile style(QStringLiteral(":/qtquickcontrols2.conf"));
    QVERIFY(style.open(QIODevice::ReadOnly));
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCOMPARE(style.readAll(), QByteArray("[Controls]\nStyle=Default\n"));
#else
    QCOMPARE(style.readAll(), QByteArray("[Controls]\nStyle=Basic\n"));
#endif
}

// The controls come out in Qt 5's default style on either Qt, not in a
// platform style (Qt 6's Fusion for "Default", whose light tab bar changes
// the pages' look).
void TestScene::style()
{
    SceneHost host(SceneHost::Backends::NullAccelerometerOnly);
    QVERIFY(load(host));
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCOMPARE(QQuickStyle::name(), QStringLiteral("Default"));
#else
    QCOMPARE(QQuickStyle::name(), QStringLiteral("Basic"));
#endif
    QVERIFY2(messages().isEmpty(), qPrintable(messages()));
}

// Qt Charts draws a series that uses OpenGL on an OpenGL scene graph only
// (on another it stays blank), so each line series of the page in view uses
// OpenGL exactly when the window's scene graph is OpenGL. Out of view a page
// keeps its series in Qt Charts' OpenGL store, which lays nothing out.
void TestScene::lineSeriesFollowSceneGraph()
{
    SceneHost host(SceneHost::Backends::NullAccelerometerOnly);
    QQuickWindow *window = load(host);
    QVERIFY(window);
    const QSGRendererInterface::GraphicsApi api
        = softwareSceneGraph() ? QSGRendererInterface::Software : QSGRendererInterface::OpenGL;
    QCOMPARE(window->rendererInterface()->graphicsApi(), api);
    QQuickItem *view = host.view;
    QVERIFY(view);
    const QList<int> lineSeriesPerPage = {3, 0, 1};
    for (int shown : {0, 2, 1}) {
        showPage(host, shown);
        if (QTest::currentTestFailed())
            return;
        for (int page = 0; page < 3; ++page) {
            QQuickItem *item = nullptr;
            item = host.page(page);
            QVERIFY(item);
            const QObjectList series = lineSeriesOf(item);
            QCOMPARE(series.size(), lineSeriesPerPage.at(page));
            const bool openGL = page != shown || api == QSGRendererInterface::OpenGL;
            for (QObject *line : series)
                QTRY_COMPARE(line->property("useOpenGL").toBool(), openGL);
        }
    }
    QVERIFY2(messages().isEmpty(), qPrintable(messages()));
}

void TestScene::nullAccelerometerNoFft()
{
    // As on a board without an accelerometer, and before the spectrum
    // backend is published at all.
    SceneHost host(SceneHost::Backends::NullAccelerometerOnly);
    QQuickWindow *window = load(host);
    QVERIFY(window);
    for (int page : {1, 2, 0}) {
        showPage(host, page);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(messages().isEmpty(), qPrintable(messages()));
}

void TestScene::withBackends()
{
    SceneHost host;
    StandInAccelerometer &accelerometer = host.accelerometer;
    StandInFft &fft = host.fft;
    QQuickWindow *window = load(host);
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(1280, 720));
    QVERIFY(window->flags() & Qt::FramelessWindowHint);

    // 130 samples of a slow swing around 9.81 m/s^2 on Z, with a little
    // noise on X and Y, and one frame with a few peaks.
    for (int n = 0; n < 130; ++n) {
        const double phase = n / 8.0;
        accelerometer.sample(float(2.5 * std::sin(phase)), float(1.5 * std::cos(phase / 2)),
                             float(9.81 + 0.8 * std::sin(phase / 3)));
    }
    QVariantList points;
    double max = 0;
    for (int k = 1; k <= 127; ++k) {
        double point = 20 + 15 * std::sin(k / 5.0) + (k % 32 == 8 ? 180 : 0) + (k == 50 ? 240 : 0);
        points.append(point);
        max = std::max(max, point);
    }
    fft.frame(max + 10, points);

    const QStringList names = {"accelerometer", "pie-chart", "fft"};
    for (int page = 0; page < 3; ++page) {
        showPage(host, page);
        if (QTest::currentTestFailed())
            return;
        saveScreenshot(window, QStringLiteral("page-%1-%2").arg(page + 1).arg(names.at(page)));
    }

    // A flat frame (maximum 0, every point 0) lies on the bottom edge.
    fft.frame(0, constantFrame(0.0));
    waitForFrames(window, 2);
    saveScreenshot(window, QStringLiteral("page-3-fft-flat-frame"));

    // Frames keep coming while the spectrum page is shown, samples while the
    // others are.
    for (int i = 0; i < 3; ++i) {
        fft.frame(max, points);
        waitForFrames(window, 1);
    }
    showPage(host, 0);
    for (int i = 0; i < 5; ++i) {
        accelerometer.sample(1, 2, 3);
        waitForFrames(window, 1);
    }
    QVERIFY2(messages().isEmpty(), qPrintable(messages()));
    collector.reset();
    for (const QString &file : std::as_const(screenshots))
        qInfo("screenshot: %s", qPrintable(file));
}

// The spectrum backend is published after the scene has loaded: the page
// picks it up then.
void TestScene::fftBackendPublishedLater()
{
    SceneHost host(SceneHost::Backends::NullAccelerometerOnly);
    QQuickWindow *window = load(host);
    QVERIFY(window);
    host.publishFft();
    host.fft.frame(50, constantFrame(25.0));
    QQuickItem *page = host.page(2);
    QVERIFY(page);
    QCOMPARE(page->property("numberOfPoints").toInt(), 127);
    showPage(host, 2);
    QVERIFY2(messages().isEmpty(), qPrintable(messages()));
}

// Waits until the window has rendered no frame for 600 ms (a loaded machine
// can hold back the last frame of a page change that long), so that a frame
// counted next comes from what the test does next.
void TestScene::waitForQuiet(QQuickWindow *window)
{
    auto swapped = std::make_shared<int>(0);
    QMetaObject::Connection connection = connect(
        window, &QQuickWindow::frameSwapped, this, [swapped] { ++*swapped; }, Qt::QueuedConnection);
    QElapsedTimer total;
    total.start();
    int seen = -1;
    while (seen != *swapped && total.elapsed() < 30000) {
        seen = *swapped;
        QTest::qWait(600);
    }
    disconnect(connection);
}

// A page out of view keeps taking every sample and frame, but its changes
// make the window render nothing; the page in view still makes it render on
// each of its changes. (The pie draws every second sample: the odd one only
// counts, so on the pie page it changes only the hidden rolling chart.)
void TestScene::pagesOutOfViewRenderNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("update");
    QTest::addColumn<bool>("renders");
    QTest::newRow("FFT page, samples") << 2 << "samples" << false;
    QTest::newRow("accelerometer page, frame") << 0 << "frame" << false;
    QTest::newRow("pie page, frame") << 1 << "frame" << false;
    QTest::newRow("pie page, sample the pie counts") << 1 << "odd sample" << false;
    QTest::newRow("accelerometer page, sample") << 0 << "even sample" << true;
    QTest::newRow("pie page, sample the pie draws") << 1 << "even sample" << true;
    QTest::newRow("FFT page, frame") << 2 << "frame" << true;
    // The spectrum page's vertical axis, laid out once, would get wider
    // labels (1000.0 over 100.0): a hidden axis that lays them out reports
    // their old outlines, and the chart redraws for it.
    QTest::newRow("accelerometer page, frame of a wider range") << 0 << "wide frame" << false;
}

void TestScene::pagesOutOfViewRenderNothing()
{
    QFETCH(int, page);
    QFETCH(QString, update);
    QFETCH(bool, renders);
    SceneHost host;
    StandInAccelerometer &accelerometer = host.accelerometer;
    StandInFft &fft = host.fft;
    QQuickWindow *window = load(host);
    QVERIFY(window);
    // Some data on every page first, so that every chart has its axes laid out.
    for (int n = 0; n < 10; ++n)
        accelerometer.sample(float(n), 1, 9);
    fft.frame(100, constantFrame(30.0));
    // The spectrum drawn once, so that its axis has laid its labels out.
    if (update == QLatin1String("wide frame"))
        showPage(host, 2);
    showPage(host, page);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *view = host.view;
    QVERIFY(view);
    waitForQuiet(window);

    // Counted where they are emitted: with the threaded render loop that is
    // the render thread.
    auto swapped = std::make_shared<std::atomic<int>>(0);
    QMetaObject::Connection connection = connect(
        window, &QQuickWindow::frameSwapped, window, [swapped] { ++*swapped; }, Qt::DirectConnection);
    QQuickItem *pie = nullptr;
    pie = host.page(1);
    const int counted = pie->property("numberOfPoints").toInt();
    if (update == QLatin1String("frame")) {
        fft.frame(80, constantFrame(60.0));
    } else if (update == QLatin1String("wide frame")) {
        fft.frame(1000, constantFrame(600.0));
    } else if (update == QLatin1String("samples")) {
        for (int n = 0; n < 4; ++n)
            accelerometer.sample(-3, float(n), 7);
    } else {
        // The pie draws the samples with an even count before them.
        if ((counted % 2 == 1) == (update == QLatin1String("even sample"))) {
            accelerometer.sample(2, 2, 2);
            waitForQuiet(window);
            *swapped = 0;
        }
        accelerometer.sample(-5, 6, -7);
    }
    if (renders) {
        QTRY_VERIFY(*swapped > 0);
    } else {
        // A render would follow within a few milliseconds: a second is
        // generous. Every render loop (threaded, basic, software) renders
        // on an update request whatever is in view, so none may come.
        QTest::qWait(1000);
        QCOMPARE(swapped->load(), 0);
    }
    disconnect(connection);
    QVERIFY2(messages().isEmpty(), qPrintable(messages()));
}

// A chart out of view never redraws its image, from start-up on (the window
// starts on the accelerometer page, the others never shown yet) and after it
// was shown and left; the chart in view redraws it for its changes. Counted
// per chart where Qt Charts redraws (QGraphicsScene::render): that work
// makes no frame, so no frame counter would see it.
void TestScene::hiddenChartsRedrawNoImage_data()
{
    QTest::addColumn<QList<int>>("pagesShown");
    QTest::newRow("start-up") << QList<int>{};
    QTest::newRow("accelerometer page after the others") << QList<int>{1, 2, 0};
    QTest::newRow("pie page after the others") << QList<int>{2, 0, 1};
    QTest::newRow("FFT page after the others") << QList<int>{1, 0, 2};
}

void TestScene::hiddenChartsRedrawNoImage()
{
    QFETCH(QList<int>, pagesShown);
    SceneHost host;
    QQuickWindow *window = load(host);
    QVERIFY(window);
    // Some data first, so that every chart holds some and has laid its axes out.
    for (int n = 0; n < 10; ++n)
        host.accelerometer.sample(float(n), 1, 9);
    host.fft.frame(100, constantFrame(30.0));
    for (int page : pagesShown) {
        showPage(host, page);
        if (QTest::currentTestFailed())
            return;
    }
    const int shown = host.view->property("currentIndex").toInt();
    waitForQuiet(window);
    int before[3] = {};
    for (int page = 0; page < 3; ++page)
        before[page] = ChartRenders::of(host.page(page));
    // Two samples the pie draws, with one it only counts between them, and
    // a frame: every page changes.
    for (int n = 0; n < 4; ++n)
        host.accelerometer.sample(-4, float(n), 6);
    host.fft.frame(80, constantFrame(60.0));
    // The chart in view redraws where its image shows a change (on OpenGL
    // the lines are drawn apart from it); a hidden one would have redrawn in
    // the same turns of the event loop, before the next frames.
    if (softwareSceneGraph() || shown == 1)
        QTRY_VERIFY(ChartRenders::of(host.page(shown)) > before[shown]);
    waitForFrames(window, 2);
    for (int page = 0; page < 3; ++page) {
        if (page != shown)
            QVERIFY2(ChartRenders::of(host.page(page)) == before[page],
                     qPrintable(QStringLiteral("page %1 redrew its image %2 times out of view")
                                    .arg(page)
                                    .arg(ChartRenders::of(host.page(page)) - before[page])));
    }
    QVERIFY2(messages().isEmpty(), qPrintable(messages()));
}

// Until its first frame is out the window keeps the charts' empty lines off
// OpenGL; the first frame, or data coming sooner, turns it on. A start that
// defers it looks, page by page, exactly like one that uses OpenGL from the
// outset, and its hidden charts redraw their images no more often: turning
// OpenGL on after the first frame redraws no hidden chart, nor does data that
// comes before it (here right after the load, before any event is handled).
void TestScene::openGLAfterFirstFrameChangesNothing_data()
{
    // What comes before the first frame, if anything: the samples, then a
    // spectrum frame, or the other way round.
    QTest::addColumn<QString>("first");
    QTest::newRow("data after the first frame") << QString();
    QTest::newRow("samples before the first frame") << "samples";
    QTest::newRow("spectrum frame before the first frame") << "frame";
}

void TestScene::openGLAfterFirstFrameChangesNothing()
{
    QFETCH(QString, first);
    const QStringList runs = {"OpenGL from the outset", "OpenGL after the first frame"};
    int redraws[2][3] = {};
    QImage images[2][3];
    for (int run = 0; run < 2; ++run) {
        SceneHost host;
        // No event handled yet, so no frame drawn either.
        QQuickWindow *window = host.load();
        QVERIFY(window);
        QCOMPARE(window->property("deferOpenGL").toBool(), true);
        // A new chart may take the place of one of a run before: its count
        // goes on from there.
        int atLoad[3] = {};
        for (int page = 0; page < 3; ++page)
            atLoad[page] = ChartRenders::of(host.page(page));
        if (run == 0)
            QVERIFY(window->setProperty("deferOpenGL", false));
        // Lines that never cross: where they cross, the one on top follows
        // the order Qt Charts' OpenGL node keeps them in (their addresses).
        auto feed = [&host, &first] {
            if (first == QLatin1String("frame"))
                host.fft.frame(100, constantFrame(30.0));
            for (int n = 0; n < 10; ++n)
                host.accelerometer.sample(float(-8 + n % 3), float(n % 3), float(6 + n % 2));
            if (first != QLatin1String("frame"))
                host.fft.frame(100, constantFrame(30.0));
        };
        if (!first.isEmpty()) {
            feed();
            QCOMPARE(window->property("deferOpenGL").toBool(), false);
        }
        QVERIFY(QTest::qWaitForWindowExposed(window));
        waitForFrames(window, 2);
        QTRY_COMPARE(window->property("deferOpenGL").toBool(), false);
        waitForQuiet(window);
        if (first.isEmpty()) {
            feed();
            waitForFrames(window, 2);
            waitForQuiet(window);
        }
        for (int page = 0; page < 3; ++page)
            redraws[run][page] = ChartRenders::of(host.page(page)) - atLoad[page];
        for (int page : {0, 1, 2}) {
            if (page > 0)
                showPage(host, page);
            if (QTest::currentTestFailed())
                return;
            images[run][page] = window->grabWindow();
            QVERIFY(!images[run][page].isNull());
        }
        QVERIFY2(messages().isEmpty(), qPrintable(runs.at(run) + QStringLiteral(": ") + messages()));
    }
    for (int page = 1; page < 3; ++page)
        QVERIFY2(redraws[1][page] == redraws[0][page],
                 qPrintable(QStringLiteral("hidden page %1 redrew its image %2 times, %3 times with %4")
                                .arg(page)
                                .arg(redraws[1][page])
                                .arg(redraws[0][page])
                                .arg(runs.at(0))));
    for (int page = 0; page < 3; ++page) {
        const QString difference = differingPixels(images[0][page], images[1][page]);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("page %1 differs: ").arg(page) + difference));
    }
}

// What a page shows when it comes into view is exactly what it shows when
// it was in view all along: the data it took while out of view is drawn.
void TestScene::pageShowsLatestDataWhenItAppears_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("awayPage");
    QTest::newRow("accelerometer") << 0 << 2;
    QTest::newRow("pie chart") << 1 << 2;
    QTest::newRow("FFT") << 2 << 0;
}

void TestScene::pageShowsLatestDataWhenItAppears()
{
    QFETCH(int, page);
    QFETCH(int, awayPage);
    QImage images[2];
    for (int run = 0; run < 2; ++run) {
        SceneHost host;
        StandInAccelerometer &accelerometer = host.accelerometer;
        StandInFft &fft = host.fft;
        QQuickWindow *window = load(host);
        QVERIFY(window);
        // Run 0 takes the data with the page in view, run 1 while away.
        showPage(host, run == 0 ? page : awayPage);
        if (QTest::currentTestFailed())
            return;
        fft.frame(400, constantFrame(50.0));
        // The three lines never cross: where lines cross, which one lies on
        // top follows the order Qt Charts' OpenGL node keeps its series in,
        // and that order depends on when the node first drew them.
        for (int n = 0; n < 130; ++n) {
            const double phase = n / 6.0;
            accelerometer.sample(float(8 + 2 * std::sin(phase)), float(2 * std::cos(phase)), float(-8 - n % 3));
        }
        QVariantList points;
        for (int k = 1; k <= 127; ++k)
            points.append(100 + 80 * std::sin(k / 9.0) + (k == 64 ? 250 : 0));
        fft.frame(360, points);
        waitForFrames(window, 2);
        if (run == 1)
            showPage(host, page);
        if (QTest::currentTestFailed())
            return;
        images[run] = window->grabWindow();
        QVERIFY(!images[run].isNull());
    }
    const QString difference = differingPixels(images[0], images[1]);
    if (!difference.isEmpty()) {
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        images[0].save(QStringLiteral(SCREENSHOT_DIR "/latest-data-in-view.png"));
        images[1].save(QStringLiteral(SCREENSHOT_DIR "/latest-data-after-away.png"));
    }
    QVERIFY2(difference.isEmpty(),
             qPrintable(QStringLiteral("the page drawn after it was away differs from the page drawn in view: ")
                        + difference));
    QVERIFY2(messages().isEmpty(), qPrintable(messages()));
}

// The chart keeps its grid and axis lines as pixmaps: a frame whose labels
// are wider moves them with the plot area, and the page then looks exactly as
// one that only ever showed that frame.
void TestScene::fftPageAfterWiderLabels()
{
    QImage images[2];
    for (int run = 0; run < 2; ++run) {
        SceneHost host;
        QQuickWindow *window = load(host);
        QVERIFY(window);
        showPage(host, 2);
        if (QTest::currentTestFailed())
            return;
        if (run == 1) {
            host.fft.frame(90, constantFrame(40.0));
            waitForFrames(window, 1);
        }
        host.fft.frame(12000, constantFrame(7000.0));
        waitForFrames(window, 1);
        images[run] = window->grabWindow();
        QVERIFY(!images[run].isNull());
    }
    const QString difference = differingPixels(images[0], images[1]);
    QVERIFY2(difference.isEmpty(),
             qPrintable(QStringLiteral("the page differs after a narrower frame: ") + difference));
    QVERIFY2(messages().isEmpty(), qPrintable(messages()));
}

// During a swipe both pages are drawn, each with its latest data: halfway
// from the accelerometer page to the pie, the left half of the window is
// the right half of the accelerometer page at rest and the right half is the
// left half of the pie page at rest. Data taken while the pie was away is
// on it, and a sample taken during the swipe shows on both.
void TestScene::swipeShowsBothPagesWithTheirData()
{
    SceneHost host;
    StandInAccelerometer &accelerometer = host.accelerometer;
    QQuickWindow *window = load(host);
    QVERIFY(window);
    for (int n = 0; n < 120; ++n)
        accelerometer.sample(float(5 * std::sin(n / 7.0)), 2, 9);
    QQuickItem *view = host.view;
    QVERIFY(view);
    auto *list = view->property("contentItem").value<QQuickItem *>();
    QVERIFY(list);
    const int half = int(view->width() / 2);

    // Halfway, held there as a finger would hold it: the view is placed
    // directly, since a drag's end position depends on the drag threshold.
    QVERIFY(list->setProperty("contentX", half));
    waitForFrames(window, 2);
    accelerometer.sample(-9, 9, -9);
    accelerometer.sample(9, -9, 9);
    waitForFrames(window, 2);
    const QImage during = window->grabWindow();
    QQuickItem *pages[2] = {};
    for (int index = 0; index < 2; ++index) {
        pages[index] = host.page(index);
        QVERIFY2(pages[index]->isVisible(), qPrintable(QStringLiteral("page %1 hidden").arg(index)));
    }

    const qreal dpr = window->effectiveDevicePixelRatio();
    const int height = int(view->height() * dpr);
    const int halfPixels = int(half * dpr);
    QImage atRest[2];
    for (int index : {1, 0}) {
        showPage(host, index);
        if (QTest::currentTestFailed())
            return;
        atRest[index] = window->grabWindow();
    }
    QCOMPARE(during.copy(0, 0, halfPixels, height), atRest[0].copy(halfPixels, 0, halfPixels, height));
    QCOMPARE(during.copy(halfPixels, 0, halfPixels, height), atRest[1].copy(0, 0, halfPixels, height));
    QVERIFY2(messages().isEmpty(), qPrintable(messages()));
}

QTEST_MAIN(TestScene)

#include "tst_scene.moc"
