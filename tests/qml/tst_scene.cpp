// Loads the scene the way start-up does (a QApplication with high-DPI
// scaling on Qt 5, a QQmlApplicationEngine, "qrc:/main.qml") and checks that
// it runs without a single Qt or QML message, with the backends missing as
// well as with stand-ins feeding it, in the Controls style of the style file,
// with its line series drawn the way the scene graph can draw them. On the
// way it saves a screenshot of each page to the build folder
// (screenshots/page-<n>-<name>.png, under screenshots/software/ on the
// software scene graph, QT_QUICK_BACKEND=software).

#include "standins.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

QStringList messages;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    messages.append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

bool inherits(const QObject *object, const char *className)
{
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), className) == 0)
            return true;
    }
    return false;
}

QQuickItem *findItem(QQuickItem *item, const char *className)
{
    if (inherits(item, className))
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, className))
            return found;
    }
    return nullptr;
}

// The 127 points of a frame, all of one value.
QVariantList constantFrame(double point)
{
    QVariantList points;
    for (int k = 1; k <= 127; ++k)
        points.append(point);
    return points;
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

private:
    QQuickWindow *load(QQmlApplicationEngine &engine);
    void showPage(QQuickWindow *window, int index);
    void waitForFrames(QQuickWindow *window, int frames);
    void saveScreenshot(QQuickWindow *window, const QString &name);

    QStringList screenshots;
};

void TestScene::init()
{
    messages.clear();
    previousHandler = qInstallMessageHandler(recordMessage);
}

void TestScene::cleanup()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

QQuickWindow *TestScene::load(QQmlApplicationEngine &engine)
{
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    if (engine.rootObjects().size() != 1)
        return nullptr;
    auto window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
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
    QMetaObject::Connection connection = connect(window, &QQuickWindow::frameSwapped, this,
                                                 [swapped] { ++*swapped; }, Qt::QueuedConnection);
    for (int i = 1; i <= frames; ++i) {
        window->update();
        QTRY_VERIFY(*swapped >= i);
    }
    disconnect(connection);
}

// Picks the page as a tap on its tab would and waits until the swipe view
// has come to rest on it.
void TestScene::showPage(QQuickWindow *window, int index)
{
    QObject *tabBar = window->property("footer").value<QObject *>();
    QVERIFY(tabBar);
    QVERIFY(tabBar->setProperty("currentIndex", index));
    QQuickItem *view = findItem(window->contentItem(), "QQuickSwipeView");
    QVERIFY(view);
    QCOMPARE(view->property("currentIndex").toInt(), index);
    QObject *list = view->property("contentItem").value<QObject *>();
    QVERIFY(list);
    QTRY_COMPARE(list->property("contentX").toReal(), index * view->width());
    waitForFrames(window, 2);
}

// The collection compiled in holds the five files at the root of ":/", the
// style file exactly as Qt Quick Controls 2 expects it. Qt 6 calls Qt 5's
// "Default" style "Basic" (its "Default" picks a platform style).
void TestScene::collection()
{
    const QStringList files = QDir(QStringLiteral(":/")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({"ChartForm.qml", "FftForm.qml", "Page1Form.ui.qml", "main.qml",
                                 "qtquickcontrols2.conf"}));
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
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("accelerometerBackend"), nullptr);
    QVERIFY(load(engine));
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCOMPARE(QQuickStyle::name(), QStringLiteral("Default"));
#else
    QCOMPARE(QQuickStyle::name(), QStringLiteral("Basic"));
#endif
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

// Qt Charts draws a series that uses OpenGL on an OpenGL scene graph only
// (on another it stays blank), so each line series of pages 1 and 3 uses
// OpenGL exactly when the window's scene graph is OpenGL.
void TestScene::lineSeriesFollowSceneGraph()
{
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("accelerometerBackend"), nullptr);
    QQuickWindow *window = load(engine);
    QVERIFY(window);
    const QSGRendererInterface::GraphicsApi api = softwareSceneGraph() ? QSGRendererInterface::Software
                                                                       : QSGRendererInterface::OpenGL;
    QCOMPARE(window->rendererInterface()->graphicsApi(), api);
    QQuickItem *view = findItem(window->contentItem(), "QQuickSwipeView");
    QVERIFY(view);
    const QList<int> lineSeriesPerPage = {3, 0, 1};
    for (int page = 0; page < 3; ++page) {
        QQuickItem *item = nullptr;
        QVERIFY(QMetaObject::invokeMethod(view, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, page)));
        QVERIFY(item);
        const QObjectList series = lineSeriesOf(item);
        QCOMPARE(series.size(), lineSeriesPerPage.at(page));
        for (QObject *line : series)
            QTRY_COMPARE(line->property("useOpenGL").toBool(), api == QSGRendererInterface::OpenGL);
    }
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

void TestScene::nullAccelerometerNoFft()
{
    // As on a board without an accelerometer, and before the spectrum
    // backend is published at all.
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("accelerometerBackend"), nullptr);
    QQuickWindow *window = load(engine);
    QVERIFY(window);
    for (int page : {1, 2, 0}) {
        showPage(window, page);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

void TestScene::withBackends()
{
    StandInAccelerometer accelerometer;
    StandInFft fft;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("fftBackend"), &fft);
    engine.rootContext()->setContextProperty(QStringLiteral("accelerometerBackend"), &accelerometer);
    QQuickWindow *window = load(engine);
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
        showPage(window, page);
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
    showPage(window, 0);
    for (int i = 0; i < 5; ++i) {
        accelerometer.sample(1, 2, 3);
        waitForFrames(window, 1);
    }
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    cleanup();
    for (const QString &file : qAsConst(screenshots))
        qInfo("screenshot: %s", qPrintable(file));
}

// The spectrum backend is published after the scene has loaded: the page
// picks it up then.
void TestScene::fftBackendPublishedLater()
{
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("accelerometerBackend"), nullptr);
    QQuickWindow *window = load(engine);
    QVERIFY(window);
    StandInFft fft;
    engine.rootContext()->setContextProperty(QStringLiteral("fftBackend"), &fft);
    fft.frame(50, constantFrame(25.0));
    QQuickItem *view = findItem(window->contentItem(), "QQuickSwipeView");
    QVERIFY(view);
    QQuickItem *page = nullptr;
    QVERIFY(QMetaObject::invokeMethod(view, "itemAt", Q_RETURN_ARG(QQuickItem *, page), Q_ARG(int, 2)));
    QVERIFY(page);
    QCOMPARE(page->property("numberOfPoints").toInt(), 127);
    showPage(window, 2);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestScene)

#include "tst_scene.moc"
