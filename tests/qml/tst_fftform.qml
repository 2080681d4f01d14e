// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick 2.9
import QtTest 1.2

// The spectrum page on its own.
TestCase {
    id: testCase
    name: "FftForm"
    width: 640
    height: 480
    when: windowShown
    // TestCase hides itself; the pages are tested in view (see test_outOfView).
    visible: true

    property Component fftComponent: Qt.createComponent("qrc:/FftForm.qml")

    function createChart() {
        verify(fftComponent.status === Component.Ready, fftComponent.errorString())
        var chart = createTemporaryObject(fftComponent, testCase)
        verify(chart !== null)
        return chart
    }

    // A frame of 127 points, bin k carrying (k * scale) % max.
    function frame(chart, max, scale) {
        chart.clearPoints(max)
        for (var k = 1; k <= 127; ++k)
            chart.addPoint((k * scale) % (max > 0 ? max : 1))
    }

    function test_structure() {
        var chart = createChart()
        compare(chart.count, 1)
        compare(chart.numberOfPoints, 0)
        compare(chart.antialiasing, true)
        compare(chart.animationOptions, 0) // ChartView.NoAnimation
        compare(chart.title, "")
        var series = chart.series(0)
        compare(series.name, "")
        // In the shown window the scene graph is known; the line uses
        // OpenGL exactly when it is OpenGL.
        verify(chart.GraphicsInfo.api !== GraphicsInfo.Unknown)
        compare(series.useOpenGL, chart.GraphicsInfo.api === GraphicsInfo.OpenGL)
        compare(series.count, 0)
        compare(series.axisX.min, 0)
        compare(series.axisX.max, 128)
        compare(series.axisX.visible, false)
        compare(series.axisY.min, 0)
        compare(series.axisY.max, 100)
        compare(series.axisY.visible, true)
    }

    function test_frame() {
        var chart = createChart()
        frame(chart, 250, 3)
        var series = chart.series(0)
        compare(chart.numberOfPoints, 127)
        compare(series.count, 127)
        for (var i = 0; i < 127; ++i) {
            compare(series.at(i).x, i)
            compare(series.at(i).y, ((i + 1) * 3) % 250)
        }
        compare(series.axisY.min, 0)
        compare(series.axisY.max, 250)
        compare(series.axisX.min, 0)
        compare(series.axisX.max, 128)
    }

    // Each row: the frames' maxima in order; the last one sets the range.
    function test_frameReplacement_data() {
        return [
            { tag: "larger", maxima: [250, 400] },
            { tag: "smaller shrinks", maxima: [250, 40] },
            { tag: "same", maxima: [250, 250] },
            { tag: "three", maxima: [10, 5000, 7] }
        ]
    }

    function test_frameReplacement(data) {
        var chart = createChart()
        for (var f = 0; f < data.maxima.length; ++f)
            frame(chart, data.maxima[f], f + 2)
        var last = data.maxima.length + 1
        var max = data.maxima[data.maxima.length - 1]
        var series = chart.series(0)
        compare(series.count, 127)
        for (var i = 0; i < 127; ++i) {
            compare(series.at(i).x, i)
            compare(series.at(i).y, ((i + 1) * last) % max)
        }
        compare(series.axisY.min, 0)
        compare(series.axisY.max, max)
    }

    function test_pointsWithoutAnnouncement() {
        var chart = createChart()
        frame(chart, 250, 1)
        chart.addPoint(11)
        chart.addPoint(12)
        chart.addPoint(13)
        var series = chart.series(0)
        compare(series.count, 130)
        compare(chart.numberOfPoints, 130)
        compare(series.at(127).x, 127)
        compare(series.at(127).y, 11)
        compare(series.at(129).x, 129)
        compare(series.at(129).y, 13)
        // The range stays that of the announcement.
        compare(series.axisY.max, 250)
        compare(series.axisX.max, 128)
    }

    function test_pointsBeforeAnyAnnouncement() {
        var chart = createChart()
        chart.addPoint(5)
        chart.addPoint(6)
        var series = chart.series(0)
        compare(series.count, 2)
        compare(series.at(0).x, 0)
        compare(series.at(1).x, 1)
        compare(series.axisY.max, 100)
    }

    // A flat frame announces 0; the axis keeps the non-empty range 0 to 1 so
    // the line lies on the bottom edge. The next frame rescales as usual.
    function test_zeroMaximum() {
        var chart = createChart()
        frame(chart, 250, 1)
        chart.clearPoints(0)
        for (var k = 1; k <= 127; ++k)
            chart.addPoint(0)
        var series = chart.series(0)
        compare(series.count, 127)
        compare(series.axisY.min, 0)
        compare(series.axisY.max, 1)
        for (var i = 0; i < 127; ++i)
            compare(series.at(i).y, 0)
        frame(chart, 60, 1)
        compare(series.axisY.max, 60)
    }

    // The points of a frame reach the series together, after its last
    // point; those of a frame cut short once the handler's turn of the event
    // loop is over. Points beyond a frame go to the series as they come.
    function test_frameHandedOver() {
        var chart = createChart()
        var series = chart.series(0)
        chart.clearPoints(90)
        for (var k = 1; k <= 127; ++k)
            chart.addPoint(k % 90)
        compare(series.count, 127)
        compare(series.at(125).y, 126 % 90)
        compare(series.at(126).y, 127 % 90)
        chart.addPoint(5)
        compare(series.count, 128)
        compare([series.at(127).x, series.at(127).y], [127, 5])
        chart.clearPoints(50)
        chart.addPoint(1)
        chart.addPoint(2)
        compare(chart.numberOfPoints, 2)
        tryCompare(series, "count", 2)
        compare([series.at(0).x, series.at(0).y, series.at(1).x, series.at(1).y], [0, 1, 1, 2])
        compare(series.axisY.max, 50)
    }

    // While the window defers OpenGL, the line stays off it on an OpenGL
    // scene graph, in view or not; on another one it follows the view as
    // always.
    function test_deferOpenGL() {
        var chart = createChart()
        var series = chart.series(0)
        var openGL = chart.GraphicsInfo.api === GraphicsInfo.OpenGL
        chart.deferOpenGL = true
        compare(series.useOpenGL, false)
        chart.visible = false
        compare(series.useOpenGL, !openGL)
        chart.deferOpenGL = false
        compare(series.useOpenGL, true)
        chart.visible = true
        compare(series.useOpenGL, openGL)
    }

    // Out of view the page still takes every frame; the range announced
    // meanwhile is set as it comes into view, and the line follows the
    // scene graph again.
    function test_outOfView() {
        var chart = createChart()
        var series = chart.series(0)
        chart.visible = false
        frame(chart, 250, 3)
        frame(chart, 70, 2)
        wait(0)
        compare(series.useOpenGL, true)
        compare(chart.numberOfPoints, 127)
        compare(series.count, 127)
        compare(series.at(126).y, (127 * 2) % 70)
        chart.visible = true
        compare(series.axisY.max, 70)
        compare(series.useOpenGL, chart.GraphicsInfo.api === GraphicsInfo.OpenGL)
        compare(series.axisY.visible, true)
        // A flat frame out of view shows as one in view does.
        chart.visible = false
        frame(chart, 0, 1)
        chart.visible = true
        compare(series.axisY.max, 1)
        frame(chart, 30, 1)
        compare(series.axisY.max, 30)
    }
}
