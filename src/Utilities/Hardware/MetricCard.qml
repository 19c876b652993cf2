import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// A small tile: icon, title and a coloured badge above a large value.
PanelCard {
    id: root

    property string icon
    property color iconColor
    property string title
    property string value
    property string badge
    property color badgeColor

    borderOpacity: 0.07
    implicitHeight: column.implicitHeight + 20

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 10
        spacing: 6

        RowLayout {
            spacing: 5
            Layout.fillWidth: true
            SymbolImage {
                name: root.icon
                size: 11
                color: root.iconColor
            }
            Text {
                objectName: "metricTitle"
                Layout.fillWidth: true
                text: root.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 10
                color: Qt.rgba(1, 1, 1, 0.65)
            }
            Rectangle {
                implicitWidth: badgeText.implicitWidth + 10
                implicitHeight: badgeText.implicitHeight + 4
                radius: 4
                color: Qt.alpha(root.badgeColor, 0.14)
                Text {
                    id: badgeText
                    objectName: "metricBadge"
                    anchors.centerIn: parent
                    text: root.badge
                    font.family: SettingsMetrics.interfaceFontFamily
                    font.pixelSize: 9
                    font.bold: true
                    color: root.badgeColor
                }
            }
        }

        Text {
            objectName: "metricValue"
            Layout.fillWidth: true
            text: root.value
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: SettingsMetrics.interfaceFontFamily
            font.pixelSize: 17
            font.bold: true
            color: "white"
        }
    }
}
