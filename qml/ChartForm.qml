// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick 2.8
import QtCharts 2.0
import IioDashboard 1.0

// Rolling line chart of the X, Y and Z accelerations over the last
// maxNumberOfPoints samples. The x coordinate counts samples back from the
// newest (-1, the one before it -2, ...), so a late timer tick leaves no gap;
// each sample moves the points one unit to the left, and the hidden x axis
// stays from -maxNumberOfPoints to 0. Only the X series' vertical axis is
// drawn; it serves all three.
//
// A series drawn with OpenGL stays blank, without a message, on any other
// scene graph (the software one of a board without a GPU), so in view each
// series uses OpenGL exactly when the window's scene graph is OpenGL.
// GraphicsInfo (QtQuick 2.8) attaches to items only, and a series is none:
// the chart view's tells. While the window defers OpenGL (deferOpenGL: no
// frame shown and no sample taken yet) the lines, still empty, stay off it.
//
// Qt Charts draws the chart into an image of its own: a change of any of its
// graphics items redraws the whole chart there and asks the window for a
// frame, in view or not. Out of view the series are hidden and use OpenGL:
// Qt Charts then only copies a changed series into its OpenGL data store (on
// the software path it would lay the whole line out again and report the old
// outline as a change even of a hidden line), and a hidden line's changes are
// dropped. So a page out of view takes every sample and keeps its series and
// counters current, but draws nothing and asks for no frame; back in view
// its lines are laid out once, from the points they hold.
//
// The grid, tick and axis lines stay where they are while the lines scroll:
// the scene keeps them as pixmaps (ChartSupport.keepFixedLines) instead of
// stroking them again on every redraw.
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
    property int maxNumberOfPoints: 100
    // Set by the window until its first frame is out (see main.qml).
    property bool deferOpenGL: false
    readonly property bool linesUseOpenGL: GraphicsInfo.api === GraphicsInfo.OpenGL ? !deferOpenGL : !visible

    onPlotAreaChanged: ChartSupport.keepFixedLines(chartView)
    Component.onCompleted: {
        // Nothing on the chart reacts to a pointer hovering over it.
        ChartSupport.ignoreHover(chartView)
        // Each sample lays the three lines out and redraws the chart: its
        // scene's few items are cheaper to keep in a list than in a tree.
        ChartSupport.useLinearIndex(chartView)
    }

    ValueAxis {
        id: xAxis
        min: -1 * maxNumberOfPoints
        max: 0
        visible: false
    }

    LineSeries {
        id: dataSeriesX
        name: "X"
        visible: chartView.visible
        useOpenGL: chartView.linesUseOpenGL
        axisX: xAxis
        axisY: ValueAxis {
            min: -11
            max: 11
        }
    }

    LineSeries {
        id: dataSeriesY
        name: "Y"
        visible: chartView.visible
        useOpenGL: chartView.linesUseOpenGL
        axisX: xAxis
        axisY: ValueAxis {
            min: -11
            max: 11
            visible: false
        }
    }

    LineSeries {
        id: dataSeriesZ
        name: "Z"
        visible: chartView.visible
        useOpenGL: chartView.linesUseOpenGL
        axisX: xAxis
        axisY: ValueAxis {
            min: -11
            max: 11
            visible: false
        }
    }

    // Appends one sample (m/s^2) to each series; the time stamp x is unused.
    // Each series moves its points one unit to the left, takes the new point
    // and drops its oldest beyond maxNumberOfPoints in one change, and the
    // axis does not change: every change of a series or of its axis lays the
    // series out again (a scrolling axis would lay out all three a second
    // time), and on the software scene graph that is a good part of a
    // tick's work. On the fixed axis the points lie where an axis scrolled
    // along with sample numbers would put them, to the pixel: both map the
    // same whole-number distances from the axis' minimum.
    function addPoint(x, accX, accY, accZ) {
        ChartSupport.scrollPoint(dataSeriesX, accX, maxNumberOfPoints)
        ChartSupport.scrollPoint(dataSeriesY, accY, maxNumberOfPoints)
        ChartSupport.scrollPoint(dataSeriesZ, accZ, maxNumberOfPoints)
        numberOfPoints = numberOfPoints + 1
    }
}
