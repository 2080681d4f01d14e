// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick 2.9
import QtTest 1.2

// The X/Y/Z pie on its own.
TestCase {
    id: testCase
    name: "Page1Form"
    width: 640
    height: 480
    when: windowShown
    // TestCase hides itself; the pages are tested in view (see test_outOfView).
    visible: true

    property Component pieComponent: Qt.createComponent("qrc:/Page1Form.ui.qml")

    function createPie() {
        verify(pieComponent.status === Component.Ready, pieComponent.errorString())
        var pie = createTemporaryObject(pieComponent, testCase, { width: 400, height: 300 })
        verify(pie !== null)
        return pie
    }

    function values(pie) {
        var series = pie.series(0)
        return [series.find("X").value, series.find("Y").value, series.find("Z").value]
    }

    function test_structure() {
        var pie = createPie()
        compare(pie.title, "Accelerometer")
        compare(pie.legend.alignment, Qt.AlignBottom)
        compare(pie.antialiasing, true)
        compare(pie.animationOptions, 0) // ChartView.NoAnimation
        compare(pie.numberOfPoints, 0)
        compare(pie.drawPointRate, 2)
        compare(pie.count, 1)
        // That the pie draws, on either scene graph, is seen from the pixels
        // of the end-to-end runs ("pages" and "pages_software").
        var series = pie.series(0)
        compare(series.count, 3)
        var labels = ["X", "Y", "Z"]
        for (var i = 0; i < 3; ++i) {
            compare(series.at(i).label, labels[i])
            compare(series.at(i).value, 0)
        }
    }

    // Each row: the samples sent and the slice values expected afterwards.
    function test_everySecondSample_data() {
        return [
            { tag: "none", samples: [], expected: [0, 0, 0] },
            { tag: "first sets", samples: [[1, 2, 3]], expected: [1, 2, 3] },
            { tag: "second leaves", samples: [[1, 2, 3], [7, 8, 9]], expected: [1, 2, 3] },
            { tag: "third sets", samples: [[1, 2, 3], [7, 8, 9], [4, 5, 6]], expected: [4, 5, 6] },
            { tag: "fourth leaves", samples: [[1, 2, 3], [7, 8, 9], [4, 5, 6], [0, 0, 1]], expected: [4, 5, 6] },
            { tag: "fifth sets", samples: [[1, 2, 3], [7, 8, 9], [4, 5, 6], [0, 0, 1], [2, 0, 0]], expected: [2, 0, 0] }
        ]
    }

    function test_everySecondSample(data) {
        var pie = createPie()
        for (var i = 0; i < data.samples.length; ++i) {
            var s = data.samples[i]
            pie.addPoint(new Date(), s[0], s[1], s[2])
        }
        compare(pie.numberOfPoints, data.samples.length)
        compare(values(pie), data.expected)
    }

    function test_signIndependent_data() {
        return [
            { tag: "(-3, 4, 0)", x: -3, y: 4, z: 0 },
            { tag: "(3, -4, 0)", x: 3, y: -4, z: 0 },
            { tag: "(-3, -4, -0)", x: -3, y: -4, z: -0 }
        ]
    }

    function test_signIndependent(data) {
        var pie = createPie()
        pie.addPoint(new Date(), data.x, data.y, data.z)
        compare(values(pie), [3, 4, 0])
        var series = pie.series(0)
        fuzzyCompare(series.find("X").percentage, 3 / 7, 1e-9)
        fuzzyCompare(series.find("Y").percentage, 4 / 7, 1e-9)
        compare(series.find("Z").percentage, 0)
    }

    // Out of view the pie still takes every sample (the slices hold the
    // values) but has no radius, so that it lays no slice out; back in view
    // it has Qt Charts' usual size.
    function test_outOfView() {
        var pie = createPie()
        var series = pie.series(0)
        compare(series.size, 0.7)
        pie.visible = false
        pie.addPoint(new Date(), -3, 4, 5)
        pie.addPoint(new Date(), 7, 8, 9)
        pie.addPoint(new Date(), 1, -2, 6)
        compare(pie.numberOfPoints, 3)
        compare(values(pie), [1, 2, 6])
        compare(series.size, 0)
        pie.visible = true
        compare(series.size, 0.7)
        compare(values(pie), [1, 2, 6])
    }
}
