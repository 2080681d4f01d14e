// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick 2.7
import QtQuick.Controls 2.2
import QtCharts 2.0
import IioDashboard 1.0

// Pie of the absolute X, Y and Z accelerations. The slices change on one
// sample in drawPointRate; the samples between are counted and dropped.
ChartView {
    id: pieChart
    title: "Accelerometer"
    legend.alignment: Qt.AlignBottom
    antialiasing: true
    animationOptions: ChartView.NoAnimation
    // The theme's white, as a plain colour and with square corners: the
    // same pixels on the window's white, but a redraw of the chart's scene
    // fills a rectangle instead of a rounded gradient, several times cheaper.
    backgroundColor: "white"
    backgroundRoundness: 0

    property int numberOfPoints: 0
    property int drawPointRate: 2

    PieSeries {
        id: pieSeries
        useOpenGL: true
        // Qt Charts draws the chart into an image of its own: a change of any
        // of its graphics items redraws the whole chart there and asks the
        // window for a frame, in view or not. Out of view the pie is hidden
        // and has no radius (in view, Qt Charts' own size): a new value then
        // changes no slice's outline, which would count as a change even of
        // a hidden slice, and a hidden slice's changes are dropped. So the
        // page still takes every sample and its slices hold the values, but
        // it draws nothing and asks for no frame; back in view the slices are
        // laid out once.
        //
        // Qt Charts creates the pie's graphics item after the series has
        // taken its first visibility and shows the item regardless: a pie
        // hidden from the start would redraw the chart on every new value
        // until it was shown once. So once complete the series is shown and
        // hidden again, which the item follows (in the turn of the event
        // loop that draws the chart the first time anyway).
        visible: pieChart.visible
        size: pieChart.visible ? 0.7 : 0

        PieSlice {
            id: pieX
            label: "X"
            value: 0
        }
        PieSlice {
            id: pieY
            label: "Y"
            value: 0
        }
        PieSlice {
            id: pieZ
            label: "Z"
            value: 0
        }
    }

    Component.onCompleted: {
        // Nothing on the chart reacts to a pointer hovering over it.
        ChartSupport.ignoreHover(pieChart)
        if (!pieSeries.visible) {
            pieSeries.visible = true
            pieSeries.visible = Qt.binding(function () {
                return pieChart.visible
            })
        }
    }

    // Takes one sample (m/s^2); the time stamp x is unused.
    function addPoint(x, accX, accY, accZ) {
        if (numberOfPoints % drawPointRate == 0) {
            pieX.value = Math.abs(accX)
            pieY.value = Math.abs(accY)
            pieZ.value = Math.abs(accZ)
        }
        numberOfPoints = numberOfPoints + 1
    }
}
