// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick 2.8
import QtCharts 2.0

// The spectrum of the latest ADC frame as one line. Each frame starts with
// clearPoints(max), which empties the series and rescales the vertical axis,
// followed by one addPoint per spectral bin.
//
// The line uses OpenGL exactly when the window's scene graph is OpenGL: drawn
// with OpenGL on another one (the software scene graph of a board without a
// GPU) it would stay blank. GraphicsInfo (QtQuick 2.8) attaches to items
// only, so the chart view's tells.
ChartView {
    id: chartView
    width: 300
    height: 200
    antialiasing: true
    animationOptions: ChartView.NoAnimation
    // The theme's white, as a plain colour and with square corners: the
    // same pixels on the window's white, but a redraw of the chart's scene
    // fills a rectangle instead of a rounded gradient, several times cheaper.
    backgroundColor: "white"
    backgroundRoundness: 0

    property int numberOfPoints: 0

    ValueAxis {
        id: xAxis
        min: 0
        max: 128
        visible: false
    }

    LineSeries {
        id: dataSeries
        useOpenGL: chartView.GraphicsInfo.api === GraphicsInfo.OpenGL
        axisX: xAxis
        axisY: ValueAxis {
            min: 0
            max: 100
        }
    }

    // Starts a new frame whose points lie between 0 and max. A frame with no
    // positive maximum (a flat, all-zero input) would leave the axis with the
    // empty range 0 to 0; it gets 0 to 1 instead, so its line lies on the
    // bottom edge.
    function clearPoints(max) {
        dataSeries.clear()
        numberOfPoints = 0
        dataSeries.axisY.max = max > 0 ? max : 1
    }

    // Appends one point of the current frame at the next x.
    function addPoint(point) {
        dataSeries.append(numberOfPoints, point)
        numberOfPoints = numberOfPoints + 1
    }
}
