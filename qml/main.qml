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

        ChartForm {
            id: accelerometerChart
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
