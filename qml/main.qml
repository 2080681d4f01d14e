// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick 2.9
import QtQuick.Controls 2.2

// The frameless window: three chart pages in a swipe view, picked by swiping
// or from the tab bar along the bottom edge. Each page is fed by its own
// Connections element from the backend that start-up publishes.
ApplicationWindow {
    visible: true
    width: 1280
    height: 720
    flags: Qt.FramelessWindowHint

    // One line over a page's chart while its source gives no data: what is
    // missing and since when. A page whose source works shows nothing more.
    component HealthNotice: Label {
        property string source
        property var since: null
        function show(failing, time) {
            since = failing ? time : null
        }
        readonly property bool failing: since !== null
        objectName: "healthNotice"
        visible: failing
        text: failing ? qsTr("No %1 data since %2").arg(source).arg(Qt.formatTime(since, "hh:mm:ss")) : ""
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

            Connections {
                // Looked up with typeof so that a missing backend leaves the
                // page idle instead of raising a ReferenceError.
                target: typeof accelerometerBackend === "undefined" ? null : accelerometerBackend
                function onDoAddSample(time, accX, accY, accZ) {
                    accelerometerChart.addPoint(time, accX, accY, accZ)
                }
                function onDoHealthChanged(failing, since) {
                    accelerometerChartNotice.show(failing, since)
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
                    accelerometerPieChart.addPoint(time, accX, accY, accZ)
                }
                function onDoHealthChanged(failing, since) {
                    accelerometerPieNotice.show(failing, since)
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

            Connections {
                target: typeof fftBackend === "undefined" ? null : fftBackend
                function onDoAddPoint(point) {
                    fftChart.addPoint(point)
                }
                function onDoPointsCollected(max) {
                    fftChart.clearPoints(max)
                }
                function onDoHealthChanged(failing, since) {
                    fftNotice.show(failing, since)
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
