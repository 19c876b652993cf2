import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Calendar

// One upcoming event: title, its place when it has one, and when it starts. No actions.
Item {
    id: root

    // A row of CalendarStore.events.
    required property var event

    implicitWidth: 320
    implicitHeight: row.implicitHeight + 16

    CalendarEventRowText {
        id: texts
        event: root.event
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        SymbolImage { name: "calendar"; size: 12; color: BrimletTheme.accent }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                objectName: "eventTitle"
                Layout.fillWidth: true
                text: texts.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 11
                font.weight: Font.Medium
                color: SettingsMetrics.textPrimary
            }
            Text {
                objectName: "eventLocation"
                Layout.fillWidth: true
                visible: texts.location.length > 0
                text: texts.location
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 10
                color: SettingsMetrics.textTertiary
            }
        }
        Text {
            objectName: "eventWhen"
            Layout.leftMargin: 4
            text: texts.when
            maximumLineCount: 1
            font.family: SettingsMetrics.interfaceFontFamily
            font.pixelSize: 10
            font.weight: Font.Medium
            color: SettingsMetrics.textSecondary
        }
    }
}
