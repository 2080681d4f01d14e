// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick 2.8
import QtCharts 2.0
import IioDashboard 1.0

// The spectrum of the latest ADC frame as one line. Each frame starts with
// clearPoints(max), which empties the series and rescales the vertical axis,
// followed by one addPoint per spectral bin.
//
// In view the line uses OpenGL exactly when the window's scene graph is
// OpenGL: drawn with OpenGL on another one (the software scene graph of a
// board without a GPU) it would stay blank. GraphicsInfo (QtQuick 2.8)
// attaches to items only, so the chart view's tells. While the window defers
// OpenGL (deferOpenGL: no frame shown and no data taken yet) the line, still
// empty, stays off it.
//
// Qt Charts lays a series out again and copies it whole to report its count
// on every point appended, so a frame filled point by point would cost the
// square of its points. The points of a frame are gathered from its
// announcement to its last point (or to the end of that turn of the event
// loop, if fewer come) and handed to the series at once. The window draws
// only after the handler has returned, so it never shows a frame half filled;
// points that come without an announcement are appended one by one as they
// arrive.
//
// Qt Charts draws the chart into an image of its own: a change of any of its
// graphics items redraws the whole chart there and asks the window for a
// frame, in view or not. Out of view the line and its vertical axis are
// hidden, and a hidden item's changes are dropped; the line uses OpenGL,
// where Qt Charts only copies the points instead of laying the line out.
// The axis would still lay its labels out anew for every range announced, so
// out of view the page keeps the last range announced and sets it as the
// page comes into view, before it is drawn. So a page out of view takes
// every frame and keeps its series and counter current, but draws nothing
// and asks for no frame.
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
    // Set by the window until its first frame is out (see main.qml).
    property bool deferOpenGL: false
    readonly property bool linesUseOpenGL: GraphicsInfo.api === GraphicsInfo.OpenGL ? !deferOpenGL : !visible

    QtObject {
        id: frame
        // The points of a frame: one per spectral bin sent.
        readonly property int size: 127
        // The points of the frame being filled that the series does not
        // hold yet, or null outside a frame.
        property var points: null
        // The top of the vertical range announced while out of view, or
        // null when the axis shows the last one announced.
        property var pendingMax: null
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
        useOpenGL: chartView.linesUseOpenGL
        axisX: xAxis
        axisY: ValueAxis {
            visible: chartView.visible
            min: 0
            max: 100
        }
    }

    // The grid, tick and axis lines move only with the plot area.
    onPlotAreaChanged: ChartSupport.keepFixedLines(chartView)
    // Nothing on the chart reacts to a pointer hovering over it.
    Component.onCompleted: ChartSupport.ignoreHover(chartView)

    onVisibleChanged: {
        if (visible && frame.pendingMax !== null) {
            dataSeries.axisY.max = frame.pendingMax
            frame.pendingMax = null
        }
    }

    // Starts a new frame whose points lie between 0 and max. A frame with no
    // positive maximum (a flat, all-zero input) would leave the axis with the
    // empty range 0 to 0; it gets 0 to 1 instead, so its line lies on the
    // bottom edge.
    function clearPoints(max) {
        frame.points = []
        Qt.callLater(endFrame)
        dataSeries.clear()
        numberOfPoints = 0
        var top = max > 0 ? max : 1
        if (visible)
            dataSeries.axisY.max = top
        else
            frame.pendingMax = top
    }

    // Appends one point of the current frame at the next x.
    function addPoint(point) {
        if (frame.points === null)
            dataSeries.append(numberOfPoints, point)
        else
            frame.points.push(point)
        numberOfPoints = numberOfPoints + 1
        if (frame.points !== null && frame.points.length >= frame.size)
            endFrame()
    }

    // The frame is complete (or no more of it came): its points go to the
    // series in one change.
    function endFrame() {
        if (frame.points === null)
            return
        var points = frame.points
        frame.points = null
        ChartSupport.appendPoints(dataSeries, numberOfPoints - points.length, points)
        ChartSupport.keepFixedLines(chartView)
    }
}
