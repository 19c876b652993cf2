import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.NotesAndReminders

// Every in-island reminder in recording order; one without a due time can be removed here,
// since it never reaches the alert card's "Dismiss".
ColumnLayout {
    id: root

    property IslandReminderStore store: IslandReminderStore

    spacing: 12

    Repeater {
        objectName: "reminderRows"
        model: root.store ? root.store.items : null

        Rectangle {
            id: rowItem
            // The row's roles ("id" cannot name a property of its own).
            required property var model

            Layout.fillWidth: true
            implicitHeight: rowLayout.implicitHeight + 20
            implicitWidth: rowLayout.implicitWidth + 20
            radius: 10
            color: Qt.rgba(1, 1, 1, 0.05)

            RowLayout {
                id: rowLayout
                anchors.fill: parent
                anchors.margins: 10

                SymbolImage {
                    name: rowItem.model.alerted ? "bell.fill" : "checklist"
                    color: "white"
                    size: 13
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        Layout.fillWidth: true
                        text: rowItem.model.title
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: "white"
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }
                    Text {
                        visible: rowItem.model.hasDue
                        text: rowItem.model.dueText
                        font.pixelSize: 11
                        color: Qt.rgba(1, 1, 1, 0.6)
                    }
                }
                Button {
                    id: removeButton
                    objectName: "removeButton"
                    visible: !rowItem.model.hasDue
                    text: SymbolCatalog.glyph("xmark")
                    font.family: SymbolCatalog.fontFamily
                    font.pixelSize: 13
                    Accessible.name: "Remove reminder"
                    onClicked: root.store.dismiss(rowItem.model.id)
                    background: Item { implicitWidth: 22; implicitHeight: 22 }
                    contentItem: Text {
                        text: removeButton.text
                        font: removeButton.font
                        color: Qt.rgba(1, 1, 1, 0.6)
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }
}
