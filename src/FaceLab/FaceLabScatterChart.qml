import QtQuick
import QtCharts

// Genuine and impostor trials by similarity, with the threshold as a dashed rule; x is -1 to 1.
ChartView {
    id: root

    property var genuinePoints: []
    property var impostorPoints: []
    property real threshold: 0.6

    antialiasing: true
    legend.visible: true
    legend.alignment: Qt.AlignRight
    backgroundColor: "transparent"
    margins.top: 0
    margins.bottom: 0
    margins.left: 0
    margins.right: 0

    function rebuild() {
        genuine.clear();
        impostor.clear();
        for (const x of root.genuinePoints)
            genuine.append(x, 1.5);
        for (const x of root.impostorPoints)
            impostor.append(x, 0.5);
        rule.clear();
        rule.append(root.threshold, 0);
        rule.append(root.threshold, 2);
    }
    onGenuinePointsChanged: rebuild()
    onImpostorPointsChanged: rebuild()
    onThresholdChanged: rebuild()
    Component.onCompleted: rebuild()

    ValueAxis {
        id: similarityAxis
        min: -1
        max: 1
        titleText: "Similarity"
        labelFormat: "%.1f"
    }
    CategoryAxis {
        id: typeAxis
        min: 0
        max: 2
        titleText: "Type"
        labelsPosition: CategoryAxis.AxisLabelsPositionCenter
        CategoryRange { label: "Impostor"; endValue: 1 }
        CategoryRange { label: "Genuine"; endValue: 2 }
    }
    ScatterSeries {
        id: genuine
        objectName: "genuineSeries"
        name: "Genuine"
        color: "green"
        borderColor: "green"
        markerSize: 8
        axisX: similarityAxis
        axisY: typeAxis
    }
    ScatterSeries {
        id: impostor
        objectName: "impostorSeries"
        name: "Impostor"
        color: "red"
        borderColor: "red"
        markerSize: 8
        axisX: similarityAxis
        axisY: typeAxis
    }
    LineSeries {
        id: rule
        objectName: "thresholdRule"
        name: "Threshold"
        color: "blue"
        width: 2
        style: Qt.DashLine
        axisX: similarityAxis
        axisY: typeAxis
    }
}
