import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// A dark capsule showing the chosen entry; a click opens a menu of the entries, and choosing one
// reports its index (the owner writes it to the store).
AbstractButton {
    id: root

    property string label
    // Texts of the entries, or maps with text and icon.
    property var entries: []
    property int currentIndex: -1
    property color tint: "white"
    signal chosen(int index)

    readonly property var currentEntry: root.currentIndex >= 0 && root.currentIndex < root.entries.length ? root.entries[root.currentIndex] : null

    implicitHeight: 26
    implicitWidth: row.implicitWidth + 20
    leftPadding: 10
    rightPadding: 10
    focusPolicy: Qt.NoFocus
    Accessible.name: root.label

    contentItem: RowLayout {
        id: row
        spacing: 5
        SymbolImage {
            visible: root.currentEntry !== null && typeof root.currentEntry === "object"
            name: visible ? root.currentEntry.icon : ""
            size: 11
            color: root.tint
        }
        Text {
            objectName: "pickerText"
            Layout.fillWidth: true
            text: root.currentEntry === null ? "" : (typeof root.currentEntry === "object" ? root.currentEntry.text : root.currentEntry)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: root.tint
            font.pixelSize: 11
            font.weight: Font.Medium
        }
        SymbolImage {
            name: "chevron.up.chevron.down"
            size: 9
            color: Qt.rgba(1, 1, 1, 0.5)
        }
    }
    background: Rectangle {
        radius: 7
        color: Qt.rgba(1, 1, 1, 0.06)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    onClicked: {
        PopupConfinement.confine(menu)
        menu.popup(root, 0, root.height)
    }

    Menu {
        id: menu
        objectName: "pickerMenu"
        Repeater {
            model: root.entries
            MenuItem {
                required property var modelData
                required property int index
                text: typeof modelData === "object" ? modelData.text : modelData
                checkable: true
                checked: index === root.currentIndex
                onTriggered: root.chosen(index)
            }
        }
    }
}
