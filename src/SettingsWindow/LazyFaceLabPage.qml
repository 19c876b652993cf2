import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// The face lab's host: it shows its loading state until the face lab is made.
Item {
    id: root

    required property SettingsEnvironment environment

    Layout.fillWidth: true
    implicitHeight: 340

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 10
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: true
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Loading Face Lab…"
            textFormat: Text.PlainText
            font: SettingsMetrics.rowFont
            color: SettingsMetrics.textSecondary
        }
    }
}
