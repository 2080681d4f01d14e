// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick 2.9
import QtTest 1.2

// The line a page shows over its chart while its source gives no data,
// driven through the stand-in backends' health signals: whether data is
// missing, and for how long (the backend's count on the monotonic clock).
TestCase {
    id: testCase
    name: "HealthNotice"
    when: windowShown

    property Component mainComponent: Qt.createComponent("qrc:/main.qml")

    function createWindow() {
        verify(mainComponent.status === Component.Ready, mainComponent.errorString())
        var window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        verify(frames.waitForFrames(window.contentItem))
        return window
    }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = findNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function findView(item) {
        if (String(item).indexOf("QQuickSwipeView(") === 0 || String(item).indexOf("SwipeView_QML") === 0)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = findView(item.children[i])
            if (found)
                return found
        }
        return null
    }

    function viewOf(window) {
        var view = findView(window.contentItem)
        verify(view !== null && view.count === 3, "a swipe view of three pages")
        return view
    }

    // The notice of each page, in page order.
    function notices(window) {
        var view = viewOf(window)
        var found = []
        for (var i = 0; i < 3; ++i) {
            var notice = findNamed(view.itemAt(i), "healthNotice")
            verify(notice !== null, "page " + (i + 1) + " has a notice")
            found.push(notice)
        }
        return found
    }

    function shown(list) {
        return list.map(function (notice) { return notice.failing })
    }

    function test_noneWhileDataFlows() {
        var window = createWindow()
        var list = notices(window)
        compare(shown(list), [false, false, false])
        accelerometerBackend.sample(1, 2, 3)
        compare(shown(list), [false, false, false])
    }

    function test_sourceFailing_data() {
        return [
            { tag: "accelerometer", backend: "accelerometer", pages: [true, true, false], what: "accelerometer" },
            { tag: "ADC", backend: "fft", pages: [false, false, true], what: "ADC" }
        ]
    }

    function test_sourceFailing(data) {
        var window = createWindow()
        var list = notices(window)
        var backend = data.backend === "fft" ? fftBackend : accelerometerBackend
        var since = new Date(2026, 11, 18, 12, 3, 4)
        backend.health(true, since)
        backend.missingFor(130000)
        compare(shown(list), data.pages)
        for (var i = 0; i < 3; ++i) {
            if (data.pages[i])
                compare(list[i].text, "No " + data.what + " data for 2 min 10 s")
        }
        // Over the chart: inside the page, near its top, above the plot.
        var page = viewOf(window).itemAt(data.pages.indexOf(true))
        var notice = list[data.pages.indexOf(true)]
        verify(notice.parent === page)
        verify(notice.y > 0 && notice.y + notice.height < page.height / 4, "y " + notice.y)
        compare(Math.round(notice.x + notice.width / 2), Math.round(page.width / 2))

        // A later outage tells its own time; data flowing again clears it.
        backend.health(false, since)
        compare(shown(list), [false, false, false])
        backend.health(true, new Date(2026, 11, 18, 23, 59, 1))
        backend.missingFor(1500)
        for (i = 0; i < 3; ++i) {
            if (data.pages[i])
                compare(list[i].text, "No " + data.what + " data for 1 s")
        }
        backend.health(false, since)
        compare(shown(list), [false, false, false])
    }

    function test_duration_data() {
        return [
            { tag: "none yet", ms: 0, text: "0 s" },
            { tag: "under a minute", ms: 59999, text: "59 s" },
            { tag: "a minute", ms: 60000, text: "1 min 0 s" },
            { tag: "minutes", ms: 130000, text: "2 min 10 s" },
            { tag: "hours", ms: 3723000, text: "1 h 2 min" },
            { tag: "days", ms: 90061000, text: "1 d 1 h" }
        ]
    }

    function test_duration(data) {
        var window = createWindow()
        accelerometerBackend.health(true, new Date(1970, 0, 1, 0, 5, 10))
        accelerometerBackend.missingFor(data.ms)
        compare(notices(window)[0].text, "No accelerometer data for " + data.text)
    }

    function test_countsOnWhileShown() {
        // The page shown counts on, at most once a second: a count that
        // comes between two of its updates waits for the next one. A page
        // not shown keeps its text until it is shown.
        var window = createWindow()
        var list = notices(window)
        accelerometerBackend.health(true, new Date())
        accelerometerBackend.missingFor(1000)
        fftBackend.health(true, new Date())
        fftBackend.missingFor(1500)
        compare(list[0].text, "No accelerometer data for 1 s")
        compare(list[2].text, "No ADC data for 1 s")
        accelerometerBackend.missingFor(2500)
        fftBackend.missingFor(4500)
        compare(list[0].text, "No accelerometer data for 1 s")
        tryCompare(list[0], "text", "No accelerometer data for 2 s")
        compare(list[2].text, "No ADC data for 1 s")
        viewOf(window).currentIndex = 2
        tryCompare(list[2], "text", "No ADC data for 4 s")
    }

    function test_drawnOverTheChart() {
        var window = createWindow()
        var page = viewOf(window).itemAt(0)
        var healthy = grabImage(page)
        accelerometerBackend.health(true, new Date(2026, 11, 18, 12, 3, 4))
        accelerometerBackend.missingFor(130000)
        verify(frames.waitForFrames(page))
        var failing = grabImage(page)
        var notice = notices(window)[0]
        var x = Math.round(notice.x + notice.width / 2)
        var y = Math.round(notice.y + notice.height / 2)
        verify(!failing.equals(healthy), "the notice changes the page's pixels")
        verify(String(failing.pixel(x, y)) !== String(healthy.pixel(x, y)))
        accelerometerBackend.health(false, new Date())
        verify(frames.waitForFrames(page))
        verify(grabImage(page).equals(healthy), "the page is as it was once data flows")
    }
}
