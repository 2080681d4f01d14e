// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick 2.9
import QtQuick.Window 2.2
import QtCharts 2.0

// The reference for the scene's start-up: a window of the application's size
// holding one chart view with one line series, nothing more.
Window {
    visible: true
    width: 1280
    height: 720
    flags: Qt.FramelessWindowHint

    ChartView {
        anchors.fill: parent
        antialiasing: true
        LineSeries {
            XYPoint {
                x: 0
                y: 0
            }
            XYPoint {
                x: 1
                y: 1
            }
        }
    }
}
