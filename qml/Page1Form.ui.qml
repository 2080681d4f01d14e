import QtQuick 2.7
import QtQuick.Controls 2.2
import QtCharts 2.0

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

    // Qt Charts draws the chart into an image of its own: every change of one
    // of its graphics items (a point, an axis, a slice) redraws the whole
    // chart there and asks the window for a frame, in view or not. The chart's
    // top graphics item (the legend's parent) follows the page's visibility:
    // out of view its items' changes are dropped, so the page still takes
    // every signal and keeps its series and counters current but draws
    // nothing and asks for no frame; shown again, it is drawn whole, with the
    // data it holds now.
    Binding {
        target: pieChart.legend.parent
        property: "visible"
        value: pieChart.visible
    }

    property int numberOfPoints: 0
    property int drawPointRate: 2

    PieSeries {
        id: pieSeries
        useOpenGL: true
        // Qt Charts' own size in view. Out of view the pie has no radius: a
        // new value then changes no slice's outline, which would count as a
        // change of the hidden chart and redraw it; back in view the slices
        // are laid out once, from the values they hold.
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
