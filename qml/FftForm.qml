// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick 2.8
import QtCharts 2.0

// The spectrum of the latest ADC frame as one line. Each frame starts with
// clearPoints(max), which empties the series and rescales the vertical axis,
// followed by one addPoint per spectral bin.
//
// In view the line uses OpenGL exactly when the window's scene graph is
// OpenGL: drawn with OpenGL on another one (the software scene graph of a
// board without a GPU) it would stay blank. GraphicsInfo (QtQuick 2.8)
// attaches to items only, so the chart view's tells.
//
// On the software path Qt Charts lays the whole line out again on every
// point appended, so a frame filled point by point would cost the square of
// its points. While a frame is being filled, and while the page is out of
// view, the series uses OpenGL instead: Qt Charts then only copies the points
// into its OpenGL data store, and lays the line out once when the series
// leaves OpenGL, after the frame's last point. The series holds every point
// as it arrives; the window draws only once the handler has returned, so it
// never shows a frame half filled.
//
// Qt Charts draws the chart into an image of its own: a change of any of its
// graphics items redraws the whole chart there and asks the window for a
// frame, in view or not. Out of view the line and its vertical axis are
// hidden, and a hidden item's changes are dropped: so a page out of view
// takes every frame and keeps its series, range and counter current, but
// draws nothing and asks for no frame.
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

    QtObject {
        id: frame
        // The points of a frame: one per spectral bin sent.
        readonly property int size: 127
        // True from an announcement to the frame's last point, or to the
        // end of the handler's turn of the event loop if fewer come.
        property bool filling: false
    }

    ValueAxis {
        id: xAxis
        min: 0
        max: 128
        visible: false
    }

    LineSeries {
        id: dataSeries
        visible: chartView.visible
        useOpenGL: chartView.GraphicsInfo.api === GraphicsInfo.OpenGL || !chartView.visible || frame.filling
        axisX: xAxis
        axisY: ValueAxis {
            visible: chartView.visible
            min: 0
            max: 100
        }
    }

    // Starts a new frame whose points lie between 0 and max. A frame with no
    // positive maximum (a flat, all-zero input) would leave the axis with the
    // empty range 0 to 0; it gets 0 to 1 instead, so its line lies on the
    // bottom edge.
    function clearPoints(max) {
        frame.filling = true
        Qt.callLater(endFrame)
        dataSeries.clear()
        numberOfPoints = 0
        dataSeries.axisY.max = max > 0 ? max : 1
    }

    // Appends one point of the current frame at the next x.
    function addPoint(point) {
        dataSeries.append(numberOfPoints, point)
        numberOfPoints = numberOfPoints + 1
        if (numberOfPoints >= frame.size)
            endFrame()
    }

    // The frame is complete (or no more of it came): the line is laid out.
    function endFrame() {
        frame.filling = false
    }
}
