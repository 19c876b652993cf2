import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island

// A due reminder's card, then the open section's panel, made afresh for each section from the
// address the model names; a section without a panel shows its catalogue description.
Item {
    id: root

    required property UtilityIslandModel model

    implicitHeight: body.y + (panel.active ? panel.implicitHeight : description.implicitHeight) + 24

    Loader {
        id: reminderAlert
        objectName: "reminderAlert"
        x: 18
        width: parent.width - 36
        source: root.model.reminderAlertUrl
        // Takes no room while nothing is due.
        visible: item !== null && item.store !== null && item.store.hasDueItems
    }

    Item {
        id: body
        y: reminderAlert.visible ? reminderAlert.height + 12 : 0
        width: parent.width
        height: root.height - y
        Loader {
            id: panel
            objectName: "sectionPanel"
            x: 18
            width: parent.width - 36
            active: root.model.sectionPanelUrl.toString() !== ""
            source: root.model.sectionPanelUrl
            onStatusChanged: if (status === Loader.Error) console.warn("Island panel failed to load:", source)
        }

        ColumnLayout {
            id: description
            objectName: "sectionDescription"
            visible: !panel.active
            x: 18
            width: parent.width - 36
            spacing: 10

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: descriptionRow.implicitHeight + 28
                radius: 14
                color: Qt.rgba(1, 1, 1, 0.07)

                RowLayout {
                    id: descriptionRow
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 12
                    Rectangle {
                        implicitWidth: 38
                        implicitHeight: 38
                        radius: 19
                        color: Qt.rgba(1, 1, 1, 0.08)
                        SymbolImage { anchors.centerIn: parent; name: root.model.sectionIcon; size: 17; color: "white" }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Label {
                            text: root.model.title
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        Label {
                            objectName: "descriptionText"
                            Layout.fillWidth: true
                            text: root.model.sectionDescription
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.pixelSize: 11
                            color: Qt.rgba(1, 1, 1, 0.6)
                        }
                    }
                }
            }
        }
    }
}
