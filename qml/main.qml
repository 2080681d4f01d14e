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
