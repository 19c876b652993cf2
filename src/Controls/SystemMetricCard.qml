import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// One metric: symbol, title and value, its recent history, and a detail line. No actions.
Item {
    id: root

    property string title
    property string icon
    property string value
    property string detail
    property var history: []
    property color color: BrimletTheme.accent

    Layout.fillWidth: true
    implicitWidth: 160
    implicitHeight: column.implicitHeight + 22

    Rectangle {
        anchors.fill: parent
        radius: 13
        color: SettingsMetrics.rowColor
        border.width: 0.5
        border.color: SettingsMetrics.rowBorder
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 11
        spacing: 7

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            SymbolImage {
                name: root.icon
                size: 11
                color: root.color
            }
            Text {
                objectName: "metricTitle"
                text: root.title
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 11
                font.weight: Font.Medium
                color: SettingsMetrics.textSecondary
            }
            Text {
                objectName: "metricValue"
                Layout.fillWidth: true
                Layout.minimumWidth: 2
                horizontalAlignment: Text.AlignRight
                text: root.value
                maximumLineCount: 1
                elide: Text.ElideRight
                // Shrinks to three quarters of its size before it is cut short.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: SettingsMetrics.textPrimary
            }
        }

        MonitorSparkline {
            objectName: "metricSparkline"
            Layout.fillWidth: true
            Layout.preferredHeight: 24
            values: root.history
            color: root.color
            Accessible.name: "Recent metric history"
        }

        Text {
            objectName: "metricDetail"
            Layout.fillWidth: true
            text: root.detail
            maximumLineCount: 1
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            font.family: SettingsMetrics.interfaceFontFamily
            font.pixelSize: 10
            color: SettingsMetrics.textTertiary
        }
    }
}
