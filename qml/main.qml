// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick 2.9
import QtQuick.Controls 2.2
import IioDashboard 1.0

// The frameless window: three chart pages in a swipe view, picked by swiping
// or from the tab bar along the bottom edge. Each page is fed by its own
// Connections element from the backend that start-up publishes.
ApplicationWindow {
    id: window
    visible: true
    width: 1280
    height: 720
    flags: Qt.FramelessWindowHint

    // On an OpenGL scene graph Qt Charts draws the line series with OpenGL,
    // each chart into frame buffers of its own that it sets up when it first
    // draws them (a multisampled buffer, its shaders), whether the chart is
    // in view or not: on a software OpenGL that is more than the rest of the
    // first frame. The lines are empty until a backend sends data, and an
    // empty line draws nothing either way, so until the first frame is out
    // the charts keep their lines off OpenGL and that set-up follows it. A
    // sample, or a spectrum frame's announcement (its points follow it), that
    // comes sooner turns OpenGL on before the pages take it, so every line
    // holding points is drawn as always.
    property bool deferOpenGL: true
    Component.onCompleted: ChartSupport.clearOnFirstFrame(window, "deferOpenGL")

    // One line over a page's chart while its source gives no data: what is
    // missing and for how long, as the backend measures it on the monotonic
    // clock (a wall clock set back, or set from 1970 to today, changes
    // nothing). The time counts on at most once a second, and only while
    // the page is shown. A page whose source works shows nothing more.
    component HealthNotice: Label {
        id: notice
        property string source
        property bool failing: false
        property real reportedMs: 0 // the backend's last count
        property real shownMs: 0 // the count the text says
        property bool fresh: false // no count shown yet for this outage
        readonly property bool shown: failing && parent !== null && parent.visible
        function show(isFailing) {
            failing = isFailing
            fresh = isFailing
        }
        function missingFor(ms) {
            reportedMs = ms
            if (fresh) {
                fresh = false
                shownMs = ms
            }
        }
        function duration(ms) {
            var s = Math.floor(ms / 1000)
            if (s < 60)
                return qsTr("%1 s").arg(s)
            var m = Math.floor(s / 60)
            if (m < 60)
                return qsTr("%1 min %2 s").arg(m).arg(s % 60)
            var h = Math.floor(m / 60)
            if (h < 24)
                return qsTr("%1 h %2 min").arg(h).arg(m % 60)
            return qsTr("%1 d %2 h").arg(Math.floor(h / 24)).arg(h % 24)
        }
        onShownChanged: if (shown) shownMs = reportedMs
        Timer {
            interval: 1000
            repeat: true
            running: notice.shown
            onTriggered: notice.shownMs = notice.reportedMs
        }
        objectName: "healthNotice"
        visible: failing
        text: failing ? qsTr("No %1 data for %2").arg(source).arg(duration(shownMs)) : ""
        // Over the top of the plot, below the title and the legend.
        anchors.horizontalCenter: parent.horizontalCenter
        y: 112
        z: 1
        padding: 8
        font.pixelSize: 20
        color: "#4d3200"
        background: Rectangle {
            color: "#ffe9a8"
            border.color: "#c99400"
            radius: 4
        }
    }

    SwipeView {
        id: swipeView
        anchors.fill: parent
        currentIndex: tabBar.currentIndex

        // True while some of the page lies in the view: the current page at
        // rest, both pages during a swipe. A page off screen keeps taking
        // every sample and frame, but only a page in view may make the
        // window render (a chart redraws on every change, hidden or not).
        // The page's place follows from its index: the view lays out only
        // the pages near the one shown. A flick may come to rest a hair off
        // the page's edge: the view's position counts in whole pixels.
        function inView(index) {
            var left = Math.round(contentItem.contentX)
            var x = index * (width + spacing)
            return x < left + width && x + width > left
        }

        ChartForm {
            id: accelerometerChart
            visible: swipeView.inView(SwipeView.index)
            title: "Accelerometer"
            deferOpenGL: window.deferOpenGL

            Connections {
                // Looked up with typeof so that a missing backend leaves the
                // page idle instead of raising a ReferenceError.
                target: typeof accelerometerBackend === "undefined" ? null : accelerometerBackend
                function onDoAddSample(time, accX, accY, accZ) {
                    window.deferOpenGL = false
                    accelerometerChart.addPoint(time, accX, accY, accZ)
                }
                function onDoHealthChanged(failing, since) {
                    accelerometerChartNotice.show(failing)
                }
                function onDoMissingFor(ms) {
                    accelerometerChartNotice.missingFor(ms)
                }
            }
            HealthNotice {
                id: accelerometerChartNotice
                // A chart view takes its declared children as series: the
                // notice is placed on the page by hand.
                parent: accelerometerChart
                source: qsTr("accelerometer")
            }
        }

        Page1Form {
            id: accelerometerPieChart
            visible: swipeView.inView(SwipeView.index)
            title: "Accelerometer Pie"

            Connections {
                target: typeof accelerometerBackend === "undefined" ? null : accelerometerBackend
                function onDoAddSample(time, accX, accY, accZ) {
                    window.deferOpenGL = false
                    accelerometerPieChart.addPoint(time, accX, accY, accZ)
                }
                function onDoHealthChanged(failing, since) {
                    accelerometerPieNotice.show(failing)
                }
                function onDoMissingFor(ms) {
                    accelerometerPieNotice.missingFor(ms)
                }
            }
            HealthNotice {
                id: accelerometerPieNotice
                parent: accelerometerPieChart
                source: qsTr("accelerometer")
            }
        }

        FftForm {
            id: fftChart
            visible: swipeView.inView(SwipeView.index)
            title: "FFT Chart"
            deferOpenGL: window.deferOpenGL

            Connections {
                target: typeof fftBackend === "undefined" ? null : fftBackend
                function onDoAddPoint(point) {
                    fftChart.addPoint(point)
                }
                function onDoPointsCollected(max) {
                    window.deferOpenGL = false
                    fftChart.clearPoints(max)
                }
                function onDoHealthChanged(failing, since) {
                    fftNotice.show(failing)
                }
                function onDoMissingFor(ms) {
                    fftNotice.missingFor(ms)
                }
            }
            HealthNotice {
                id: fftNotice
                parent: fftChart
                source: qsTr("ADC")
            }
        }
    }

    footer: TabBar {
        id: tabBar
        currentIndex: swipeView.currentIndex

        TabButton {
            text: qsTr("Accelerometer")
        }
        TabButton {
            text: qsTr("Pie Chart")
        }
        TabButton {
            text: qsTr("FFT")
        }
    }
}
