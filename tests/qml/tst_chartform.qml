// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick 2.9
import QtTest 1.2

// The rolling X/Y/Z line chart on its own.
TestCase {
    id: testCase
    name: "ChartForm"
    width: 640
    height: 480
    when: windowShown
    // TestCase hides itself; the pages are tested in view (see test_outOfView).
    visible: true

    property Component chartComponent: Qt.createComponent("qrc:/ChartForm.qml")

    function createChart() {
        verify(chartComponent.status === Component.Ready, chartComponent.errorString())
        var chart = createTemporaryObject(chartComponent, testCase)
        verify(chart !== null)
        return chart
    }

    function seriesOf(chart) {
        return [chart.series("X"), chart.series("Y"), chart.series("Z")]
    }

    function test_structure() {
        var chart = createChart()
        compare(chart.count, 3)
        compare(chart.numberOfPoints, 0)
        compare(chart.maxNumberOfPoints, 100)
        compare(chart.animationOptions, 0) // ChartView.NoAnimation
        compare(chart.antialiasing, true)
        compare(chart.title, "")
        var names = ["X", "Y", "Z"]
        var x = chart.series(0).axisX
        // In the shown window the scene graph is known, and each series
        // uses OpenGL exactly when it is OpenGL.
        verify(chart.GraphicsInfo.api !== GraphicsInfo.Unknown)
        var openGL = chart.GraphicsInfo.api === GraphicsInfo.OpenGL
        for (var i = 0; i < 3; ++i) {
            var series = chart.series(i)
            compare(series.name, names[i])
            compare(series.useOpenGL, openGL)
            compare(series.count, 0)
            // One horizontal axis shared by all three, never drawn.
            verify(series.axisX === x)
            // A vertical axis of each series' own, only the X one drawn.
            compare(series.axisY.min, -11)
            compare(series.axisY.max, 11)
            compare(series.axisY.visible, i === 0)
            for (var j = 0; j < i; ++j)
                verify(series.axisY !== chart.series(j).axisY)
        }
        compare(x.visible, false)
        compare(x.min, -100)
        compare(x.max, 0)
    }

    // `oldest` is the sample number of the first point held. The points
    // count back from the newest, at x = -1, and the axis never moves: each
    // point lies where an axis scrolled along with sample numbers
    // (newest sample + 1 - 100 to newest sample + 1) would put it.
    function test_samples_data() {
        return [
            { tag: "none", samples: 0, held: 0, oldest: -1 },
            { tag: "1", samples: 1, held: 1, oldest: 0 },
            { tag: "2", samples: 2, held: 2, oldest: 0 },
            { tag: "100", samples: 100, held: 100, oldest: 0 },
            { tag: "101", samples: 101, held: 100, oldest: 1 },
            { tag: "250", samples: 250, held: 100, oldest: 150 }
        ]
    }

    // Sample n carries (n, -n, n / 2) modulo a few units, so each point can
    // be traced back to its sample.
    function valueX(n) { return n % 10 }
    function valueY(n) { return -(n % 7) }
    function valueZ(n) { return (n % 5) / 2 }

    function test_samples(data) {
        var chart = createChart()
        var t = new Date()
        for (var n = 0; n < data.samples; ++n)
            chart.addPoint(t, valueX(n), valueY(n), valueZ(n))
        compare(chart.numberOfPoints, data.samples)
        var series = seriesOf(chart)
        var values = [valueX, valueY, valueZ]
        for (var i = 0; i < 3; ++i) {
            compare(series[i].count, data.held, series[i].name)
            if (data.held > 0) {
                compare(series[i].at(0).x, -data.held)
                compare(series[i].at(data.held - 1).x, -1)
                // Neighbouring points lie one unit apart, and their
                // distance from the axis' minimum is that of their sample
                // from the oldest sample the chart's width holds.
                for (var k = 0; k < data.held; ++k) {
                    compare(series[i].at(k).x, -data.held + k)
                    compare(series[i].at(k).x - (-100), data.oldest + k - (data.samples - 100))
                    compare(series[i].at(k).y, values[i](data.oldest + k))
                }
            }
        }
        var x = series[0].axisX
        compare(x.min, -100)
        compare(x.max, 0)
        // The vertical ranges never move.
        for (i = 0; i < 3; ++i) {
            compare(series[i].axisY.min, -11)
            compare(series[i].axisY.max, 11)
        }
    }

    function test_valuesBeyondRange_data() {
        return [
            { tag: "above", x: 25, y: 11.5, z: 1000 },
            { tag: "below", x: -25, y: -11.5, z: -1000 }
        ]
    }

    function test_valuesBeyondRange(data) {
        var chart = createChart()
        chart.addPoint(new Date(), data.x, data.y, data.z)
        var series = seriesOf(chart)
        compare(series[0].at(0).y, data.x)
        compare(series[1].at(0).y, data.y)
        compare(series[2].at(0).y, data.z)
        for (var i = 0; i < 3; ++i) {
            compare(series[i].axisY.min, -11)
            compare(series[i].axisY.max, 11)
        }
    }

    function test_timeStampIgnored() {
        var chart = createChart()
        var t = new Date(2020, 0, 1)
        chart.addPoint(t, 1, 2, 3)
        chart.addPoint(t, 1, 2, 3)
        chart.addPoint(new Date(2031, 5, 6), 1, 2, 3)
        var x = chart.series("X")
        compare(x.count, 3)
        compare(x.at(0).x, -3)
        compare(x.at(1).x, -2)
        compare(x.at(2).x, -1)
    }

    // Out of view the chart still takes every sample: its series hold them,
    // kept in Qt Charts' OpenGL store so that a hidden chart lays nothing
    // out. Back in view each series follows the scene graph again.
    function test_outOfView() {
        var chart = createChart()
        var openGL = chart.GraphicsInfo.api === GraphicsInfo.OpenGL
        chart.visible = false
        for (var n = 0; n < 103; ++n)
            chart.addPoint(new Date(), n, -n / 10, 1)
        var all = seriesOf(chart)
        compare(chart.numberOfPoints, 103)
        for (var i = 0; i < 3; ++i) {
            compare(all[i].useOpenGL, true)
            compare(all[i].count, 100)
            compare(all[i].at(0).x, -100)
            compare(all[i].at(99).x, -1)
        }
        compare(all[0].at(0).y, 3)
        compare(all[0].at(99).y, 102)
        compare(all[0].axisX.min, -100)
        compare(all[0].axisX.max, 0)
        chart.visible = true
        for (i = 0; i < 3; ++i)
            compare(all[i].useOpenGL, openGL)
    }

    // While the window defers OpenGL, the lines stay off it on an OpenGL
    // scene graph, in view or not; on another one they follow the view as
    // always. They take samples either way.
    function test_deferOpenGL() {
        var chart = createChart()
        var openGL = chart.GraphicsInfo.api === GraphicsInfo.OpenGL
        var all = seriesOf(chart)
        chart.deferOpenGL = true
        for (var shown = 1; shown >= 0; --shown) {
            chart.visible = shown === 1
            for (var i = 0; i < 3; ++i)
                compare(all[i].useOpenGL, !openGL && !chart.visible, "series " + i + ", shown " + shown)
        }
        chart.deferOpenGL = false
        for (i = 0; i < 3; ++i)
            compare(all[i].useOpenGL, true)
        chart.visible = true
        for (i = 0; i < 3; ++i)
            compare(all[i].useOpenGL, openGL)
        chart.addPoint(new Date(), 1, 2, 3)
        compare(all[2].at(0).y, 3)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, {
                                         "target": target,
                                         "signalName": signalName
                                     })
    }

    // A sample reaches each series as one change (the points moved, the new
    // point and the dropped one together) and leaves the axis as it is,
    // before the series are full and once they are: every change of a
    // series lays it out again, and every change of the axis all three.
    function test_oneChangePerSample_data() {
        return [{
                    "tag": "filling",
                    "before": 10
                }, {
                    "tag": "full",
                    "before": 100
                }]
    }

    function test_oneChangePerSample(data) {
        var chart = createChart()
        for (var n = 0; n < data.before; ++n)
            chart.addPoint(new Date(), n, 1, 2)
        var all = seriesOf(chart)
        var spies = []
        for (var i = 0; i < 3; ++i) {
            spies.push({
                           "replaced": spyOn(all[i], "pointsReplaced"),
                           "added": spyOn(all[i], "pointAdded"),
                           "removed": spyOn(all[i], "pointRemoved")
                       })
        }
        var axis = all[0].axisX
        var range = spyOn(axis, "rangeChanged")
        var minimum = spyOn(axis, "minChanged")
        var maximum = spyOn(axis, "maxChanged")
        chart.addPoint(new Date(), 5, 6, 7)
        var values = [5, 6, 7]
        for (i = 0; i < 3; ++i) {
            compare(spies[i].replaced.count, 1, all[i].name)
            compare(spies[i].added.count, 0, all[i].name)
            compare(spies[i].removed.count, 0, all[i].name)
            compare(all[i].count, Math.min(data.before + 1, 100))
            compare(all[i].at(all[i].count - 1).x, -1)
            compare(all[i].at(all[i].count - 1).y, values[i])
            compare(all[i].at(0).x, -all[i].count)
        }
        compare(range.count, 0)
        compare(minimum.count, 0)
        compare(maximum.count, 0)
        compare(axis.min, -100)
        compare(axis.max, 0)
        compare(chart.numberOfPoints, data.before + 1)
    }
}
