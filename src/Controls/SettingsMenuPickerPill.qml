import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// A capsule showing the current choice; a click opens a menu of its children (MenuItems), then
// one item per row of `choices`, a list model of {choiceId, title} rows whose items stay in place
// as it changes (named after the pill and the choice: "displayPill-41").
AbstractButton {
    id: root

    property string label
    default property alias menuContent: menu.contentData
    property var choices: null
    signal chosen(string choiceId, string title)

    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 28
    implicitWidth: row.implicitWidth + root.leftPadding + root.rightPadding
    hoverEnabled: false
    focusPolicy: Qt.NoFocus
    Accessible.name: root.label

    contentItem: RowLayout {
        id: row
        spacing: 6
        Text {
            objectName: "pillLabel"
            Layout.fillWidth: true
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font: SettingsMetrics.systemFont(13)
            color: SettingsMetrics.textPrimary
        }
        SymbolImage {
            name: "chevron.up.chevron.down"
            size: 10
            color: SettingsMetrics.textSecondary
        }
    }
    background: Rectangle {
        radius: height / 2
        color: SettingsMetrics.pickerPillFill
        border.width: 0.5
        border.color: SettingsMetrics.rowBorder
    }

    onClicked: menu.popup(root, 0, root.height)

    Menu {
        id: menu
        objectName: "pillMenu"
    }
    MenuChoices {
        menu: menu
        model: root.choices
        delegate: MenuItem {
            id: choice
            required property string choiceId
            required property string title
            objectName: root.objectName + "-" + choice.choiceId
            text: choice.title
            onTriggered: root.chosen(choice.choiceId, choice.title)
        }
    }
}
