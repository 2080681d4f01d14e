// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick 2.9
import QtTest 1.2

// The main window, driven through the stand-in backends' signals.
TestCase {
    id: testCase
    name: "Main"
    when: windowShown

    property Component mainComponent: Qt.createComponent("qrc:/main.qml")

    function createWindow() {
        verify(mainComponent.status === Component.Ready, mainComponent.errorString())
        var window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        verify(frames.waitForFrames(window.contentItem))
        return window
    }

    // True when the object is of the named QML type, whether the type is
    // made in C++ ("QQuickTabBar(0x...)") or in QML ("TabBar_QMLTYPE_5(0x...)",
    // "Page1Form.ui_QMLTYPE_13(0x...)").
    function isA(object, typeName) {
        var text = String(object)
        return text.indexOf(typeName + "(") === 0 || text.indexOf("QQuick" + typeName + "(") === 0
            || text.indexOf(typeName + "_QML") === 0 || text.indexOf(typeName + ".ui_QML") === 0
    }

    function findItem(item, className) {
        if (isA(item, className))
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = findItem(item.children[i], className)
            if (found)
                return found
        }
        return null
    }

    function swipeViewOf(window) {
        var view = findItem(window.contentItem, "SwipeView")
        verify(view !== null)
        return view
    }

    // Waits until the view has come to rest on its current page.
    function waitForPage(view) {
        tryCompare(view.contentItem, "contentX", view.currentIndex * view.width)
    }

    function test_window() {
        var window = createWindow()
        compare(window.visible, true)
        compare(window.width, 1280)
        compare(window.height, 720)
        compare(window.flags, Qt.FramelessWindowHint)
        compare(window.title, "")
        var view = swipeViewOf(window)
        compare(view.parent, window.contentItem)
        compare(view.width, window.contentItem.width)
        compare(view.height, window.contentItem.height)
        verify(isA(window.footer, "TabBar"))
        // The footer takes the bottom edge, the view the rest.
        compare(window.footer.y + window.footer.height, window.height)
        compare(view.height + window.footer.height, window.height)
    }

    function test_pagesAndTabs() {
        var window = createWindow()
        var view = swipeViewOf(window)
        var tabBar = window.footer
        compare(view.count, 3)
        compare(tabBar.count, 3)
        var titles = ["Accelerometer", "Accelerometer Pie", "FFT Chart"]
        var tabs = ["Accelerometer", "Pie Chart", "FFT"]
        var kinds = ["ChartForm", "Page1Form", "FftForm"]
        for (var i = 0; i < 3; ++i) {
            compare(view.itemAt(i).title, titles[i])
            compare(tabBar.itemAt(i).text, tabs[i])
            verify(isA(view.itemAt(i), kinds[i]), String(view.itemAt(i)))
            // The view gives every page its own size.
            compare(view.itemAt(i).width, view.width)
            compare(view.itemAt(i).height, view.height)
        }
    }

    function test_startsOnFirstPage() {
        var window = createWindow()
        var view = swipeViewOf(window)
        compare(view.currentIndex, 0)
        compare(window.footer.currentIndex, 0)
        compare(window.footer.currentItem.text, "Accelerometer")
        waitForPage(view)
    }

    function test_tabBarIndexMovesView_data() {
        return [ { tag: "Pie Chart", index: 1 }, { tag: "FFT", index: 2 }, { tag: "Accelerometer", index: 0 } ]
    }

    function test_tabBarIndexMovesView(data) {
        var window = createWindow()
        var view = swipeViewOf(window)
        window.footer.currentIndex = data.index
        compare(view.currentIndex, data.index)
        waitForPage(view)
    }

    function test_viewIndexMovesTabBar_data() {
        return test_tabBarIndexMovesView_data()
    }

    function test_viewIndexMovesTabBar(data) {
        var window = createWindow()
        var view = swipeViewOf(window)
        view.currentIndex = data.index
        compare(window.footer.currentIndex, data.index)
        compare(window.footer.currentItem.text, data.tag)
        waitForPage(view)
    }

    // Taps and swipes keep both bindings, so the two stay together both ways.
    function test_tapsAndSwipes() {
        var window = createWindow()
        var view = swipeViewOf(window)
        var tabBar = window.footer
        mouseClick(tabBar.itemAt(2))
        compare(tabBar.currentIndex, 2)
        compare(view.currentIndex, 2)
        waitForPage(view)
        // No page after the last one.
        view.incrementCurrentIndex()
        compare(view.currentIndex, 2)
        view.decrementCurrentIndex()
        compare(tabBar.currentIndex, 1)
        waitForPage(view)
        mouseClick(tabBar.itemAt(0))
        compare(view.currentIndex, 0)
        waitForPage(view)
        // No page before the first one.
        view.decrementCurrentIndex()
        compare(view.currentIndex, 0)
        compare(tabBar.currentIndex, 0)
        view.incrementCurrentIndex()
        compare(tabBar.currentIndex, 1)
        compare(tabBar.currentItem.text, "Pie Chart")
        waitForPage(view)
    }

    function test_swipeGesture() {
        var window = createWindow()
        var view = swipeViewOf(window)
        waitForPage(view)
        // A flick from right to left brings the next page.
        mouseDrag(view, view.width * 0.8, view.height / 2, -view.width * 0.6, 0)
        tryCompare(view, "currentIndex", 1)
        compare(window.footer.currentIndex, 1)
        waitForPage(view)
    }

    // Only the page in view is drawn, so that the others' changes make the
    // window render nothing.
    function test_onlyPageInViewDrawn_data() {
        return test_tabBarIndexMovesView_data()
    }

    function test_onlyPageInViewDrawn(data) {
        var window = createWindow()
        var view = swipeViewOf(window)
        window.footer.currentIndex = data.index
        waitForPage(view)
        for (var i = 0; i < 3; ++i)
            compare(view.itemAt(i).visible, i === data.index, "page " + i)
    }

    // While a finger holds the view between two pages, both are drawn.
    function test_swipeDrawsBothPages() {
        var window = createWindow()
        var view = swipeViewOf(window)
        waitForPage(view)
        var y = view.height / 2
        mousePress(view, view.width * 0.8, y)
        for (var step = 1; step <= 10; ++step)
            mouseMove(view, view.width * (0.8 - 0.04 * step), y)
        var left = view.contentItem.contentX
        verify(left > 0 && left < view.width, "contentX " + left)
        compare([view.itemAt(0).visible, view.itemAt(1).visible, view.itemAt(2).visible], [true, true, false])
        mouseRelease(view, view.width * 0.4, y)
        tryCompare(view, "currentIndex", 1)
        waitForPage(view)
        compare([view.itemAt(0).visible, view.itemAt(1).visible, view.itemAt(2).visible], [false, true, false],
                "contentX " + view.contentItem.contentX)
    }

    // Both accelerometer pages take every sample, whichever page is shown.
    function test_accelerometerPagesTakeSamples_data() {
        return [ { tag: "page 1 shown", index: 0 }, { tag: "page 2 shown", index: 1 }, { tag: "page 3 shown", index: 2 } ]
    }

    function test_accelerometerPagesTakeSamples(data) {
        var window = createWindow()
        var view = swipeViewOf(window)
        window.footer.currentIndex = data.index
        waitForPage(view)
        var chart = view.itemAt(0)
        var pie = view.itemAt(1)
        // Drawn or not, they take them.
        compare([chart.visible, pie.visible], [data.index === 0, data.index === 1])
        accelerometerBackend.sample(-3, 4, 0)
        accelerometerBackend.sample(9, 9, 9)
        accelerometerBackend.sample(1, -2, 5)
        compare(chart.numberOfPoints, 3)
        compare(pie.numberOfPoints, 3)
        var x = chart.series("X")
        var y = chart.series("Y")
        var z = chart.series("Z")
        compare(x.count, 3)
        // The points count back from the newest, at x = -1, on an axis
        // that stays.
        compare([x.at(0).x, x.at(0).y, y.at(0).y, z.at(0).y], [-3, -3, 4, 0])
        compare([x.at(2).x, x.at(2).y, y.at(2).y, z.at(2).y], [-1, 1, -2, 5])
        compare(x.axisX.min, -100)
        compare(x.axisX.max, 0)
        // Samples 1 and 3 are drawn, sample 2 only counted.
        var slices = pie.series(0)
        compare([slices.find("X").value, slices.find("Y").value, slices.find("Z").value], [1, 2, 5])
        // The spectrum page is not fed by the accelerometer.
        compare(view.itemAt(2).numberOfPoints, 0)
    }

    function test_samplesWhileAwayAreKept() {
        var window = createWindow()
        var view = swipeViewOf(window)
        var chart = view.itemAt(0)
        accelerometerBackend.sample(1, 1, 1)
        window.footer.currentIndex = 2
        waitForPage(view)
        for (var i = 0; i < 120; ++i)
            accelerometerBackend.sample(i % 11, 0, 0)
        window.footer.currentIndex = 0
        waitForPage(view)
        compare(chart.numberOfPoints, 121)
        var x = chart.series("X")
        compare(x.count, 100)
        compare(x.at(0).x, -100)
        compare(x.at(0).y, 20 % 11)
        compare(x.at(99).x, -1)
        compare(x.at(99).y, 119 % 11)
    }

    function test_timeStampIgnored() {
        var window = createWindow()
        var chart = swipeViewOf(window).itemAt(0)
        var t = new Date(2001, 1, 2)
        accelerometerBackend.sampleAt(t, 1, 2, 3)
        accelerometerBackend.sampleAt(t, 4, 5, 6)
        accelerometerBackend.sampleAt(new Date(2040, 1, 2), 7, 8, 9)
        var x = chart.series("X")
        compare([x.at(0).x, x.at(1).x, x.at(2).x], [-3, -2, -1])
        compare([x.at(0).y, x.at(1).y, x.at(2).y], [1, 4, 7])
    }

    function test_spectrumPageTakesFrames_data() {
        return [ { tag: "page 1 shown", index: 0 }, { tag: "page 3 shown", index: 2 } ]
    }

    // The spectrum page takes every frame, shown or not. Its vertical axis
    // follows each announcement while the page is shown; out of view it
    // takes the last one as the page comes into view.
    function test_spectrumPageTakesFrames(data) {
        var window = createWindow()
        var view = swipeViewOf(window)
        window.footer.currentIndex = data.index
        waitForPage(view)
        var fft = view.itemAt(2)
        var shown = data.index === 2
        compare(fft.visible, shown)
        var points = []
        for (var k = 1; k <= 127; ++k)
            points.push(k)
        fftBackend.frame(250, points)
        var series = fft.series(0)
        compare(series.count, 127)
        compare(series.axisY.max, shown ? 250 : 100)
        compare([series.at(0).x, series.at(0).y], [0, 1])
        compare([series.at(126).x, series.at(126).y], [126, 127])
        fftBackend.frame(40, points.slice(0, 10).concat(points.slice(0, 117)))
        compare(series.count, 127)
        compare(series.axisY.max, shown ? 40 : 100)
        fftBackend.addPoint(7)
        compare(series.count, 128)
        compare([series.at(127).x, series.at(127).y], [127, 7])
        fftBackend.announce(0)
        compare(series.count, 0)
        // From the first step of the swipe that brings the page in.
        window.footer.currentIndex = 2
        tryCompare(fft, "visible", true)
        compare(series.axisY.min, 0)
        compare(series.axisY.max, 1)
        // The accelerometer pages are not fed by the spectrum backend.
        compare(view.itemAt(0).numberOfPoints, 0)
        compare(view.itemAt(1).numberOfPoints, 0)
    }

    // The line series of the two line chart pages.
    function lineSeriesOf(view) {
        var chart = view.itemAt(0)
        return [chart.series("X"), chart.series("Y"), chart.series("Z"), view.itemAt(2).series(0)]
    }

    // What each line series uses once the window no longer defers OpenGL:
    // OpenGL on an OpenGL scene graph, else only out of view.
    function compareSettledLines(view, openGL) {
        var lines = lineSeriesOf(view)
        for (var i = 0; i < lines.length; ++i)
            compare(lines[i].useOpenGL, openGL || !lines[i].visible, "line " + i)
    }

    // Until its first frame is out the window keeps the (empty) lines off
    // OpenGL on an OpenGL scene graph; the first frame, a sample or a
    // spectrum frame's announcement ends that, the data before the pages
    // take it.
    function test_openGLAfterFirstFrame_data() {
        return [ { tag: "first frame" }, { tag: "sample" }, { tag: "frame" } ]
    }

    function test_openGLAfterFirstFrame(data) {
        verify(mainComponent.status === Component.Ready, mainComponent.errorString())
        // No event handled yet, so no frame drawn either.
        var window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        var view = swipeViewOf(window)
        var chart = view.itemAt(0)
        var fft = view.itemAt(2)
        var openGL = chart.GraphicsInfo.api === GraphicsInfo.OpenGL
        compare(window.deferOpenGL, true)
        compare([chart.deferOpenGL, fft.deferOpenGL], [true, true])
        var lines = lineSeriesOf(view)
        for (var i = 0; i < lines.length; ++i)
            compare(lines[i].useOpenGL, !openGL && !lines[i].visible, "line " + i)
        if (data.tag === "first frame") {
            verify(frames.waitForFrames(window.contentItem))
            tryCompare(window, "deferOpenGL", false)
        } else {
            // The line that takes the data already uses what it uses once
            // settled: OpenGL on an OpenGL scene graph.
            var taking = data.tag === "sample" ? lines[0] : lines[3]
            var whenTaken = []
            var record = function () {
                whenTaken.push(taking.useOpenGL)
            }
            taking.pointAdded.connect(record)
            taking.pointsReplaced.connect(record)
            if (data.tag === "sample")
                accelerometerBackend.sample(1, 2, 3)
            else
                fftBackend.frame(20, new Array(127).fill(5))
            taking.pointAdded.disconnect(record)
            taking.pointsReplaced.disconnect(record)
            compare(window.deferOpenGL, false)
            verify(whenTaken.length > 0 && whenTaken.every(function (used) {
                return used === (openGL || !taking.visible)
            }), "[" + String(whenTaken) + "]")
        }
        compare([chart.deferOpenGL, fft.deferOpenGL], [false, false])
        compareSettledLines(view, openGL)
        compare(chart.numberOfPoints, data.tag === "sample" ? 1 : 0)
        compare(fft.numberOfPoints, data.tag === "frame" ? 127 : 0)
        verify(frames.waitForFrames(window.contentItem))
        compareSettledLines(view, openGL)
    }
}
