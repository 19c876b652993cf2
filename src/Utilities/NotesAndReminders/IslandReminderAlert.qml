import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.NotesAndReminders

// The card of the first due reminder; takes no space while nothing is due.
Rectangle {
    id: root

    property IslandReminderStore store: IslandReminderStore

    visible: root.store !== null && root.store.hasDueItems
    implicitWidth: row.implicitWidth + 24
    implicitHeight: visible ? row.implicitHeight + 24 : 0
    radius: 12
    color: Qt.rgba(1, 1, 1, 0.08)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        SymbolImage {
            name: "bell.badge.fill"
            color: "#FF9F0A"
            size: 15
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                text: "Reminder"
                font.pixelSize: 11
                color: Qt.rgba(1, 1, 1, 0.6)
            }
            Text {
                objectName: "alertTitle"
                Layout.fillWidth: true
                text: root.store ? root.store.alertTitle : ""
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: "white"
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
        Button {
            id: dismissButton
            objectName: "dismissButton"
            text: "Dismiss"
            font.pixelSize: 12
            onClicked: root.store.dismiss(root.store.alertID)
            background: Rectangle {
                implicitWidth: 70
                implicitHeight: 24
                radius: 6
                color: Qt.rgba(1, 1, 1, dismissButton.down ? 0.22 : 0.14)
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, 0.2)
            }
            contentItem: Text {
                text: dismissButton.text
                font: dismissButton.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
