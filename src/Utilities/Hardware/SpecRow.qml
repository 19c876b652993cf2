import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// One label-and-value line of the hardware details.
RowLayout {
    id: root

    property string label
    property string value

    spacing: 8
    Text {
        text: root.label
        textFormat: Text.PlainText
        font.family: SettingsMetrics.interfaceFontFamily
        font.pixelSize: 11
        color: Qt.rgba(1, 1, 1, 0.55)
    }
    Item { Layout.fillWidth: true }
    Text {
        objectName: "specValue"
        text: root.value
        textFormat: Text.PlainText
        font.family: SettingsMetrics.interfaceFontFamily
        font.pixelSize: 11
        color: Qt.rgba(1, 1, 1, 0.9)
    }
}
