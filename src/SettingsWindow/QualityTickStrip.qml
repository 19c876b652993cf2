import QtQuick
import Brimlet.SettingsWindow
import Brimlet.Controls

// One capsule per captured sample, coloured by its capture quality; one accessibility element.
Item {
    id: root

    // "unrated", "poor", "fair" or "good" per sample, in sample order.
    property var tickKinds: []
    property real tickWidth: 3.5
    property string label

    readonly property var colors: ({
        "unrated": SettingsMetrics.qualityUnratedColor,
        "poor": SettingsMetrics.qualityPoorColor,
        "fair": SettingsMetrics.qualityFairColor,
        "good": SettingsMetrics.qualityGoodColor
    })

    implicitHeight: 26
    Accessible.role: Accessible.Graphic
    Accessible.name: root.label

    Row {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5.5
        Repeater {
            model: root.tickKinds
            Rectangle {
                required property string modelData
                objectName: "tick"
                width: root.tickWidth
                height: 26
                radius: width / 2
                color: root.colors[modelData]
                Accessible.ignored: true
            }
        }
    }
}
