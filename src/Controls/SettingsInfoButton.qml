import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// An info symbol whose click toggles a popover below it with a longer explanation.
AbstractButton {
    id: root

    property bool isPresented: false

    padding: 0
    hoverEnabled: false
    focusPolicy: Qt.NoFocus
    Accessible.name: "More information"
    background: null
    contentItem: SymbolImage {
        name: "info.circle.fill"
        size: 12
        color: SettingsMetrics.textTertiary
    }

    onClicked: root.isPresented = !root.isPresented
    onIsPresentedChanged: root.isPresented ? popover.open() : popover.close()

    Popup {
        id: popover
        objectName: "infoPopover"
        y: root.height + 6
        x: (root.width - popover.width) / 2
        padding: 12
        width: 220 + 2 * popover.padding
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: root.isPresented = false

        contentItem: Text {
            objectName: "infoText"
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            font: SettingsMetrics.systemFont(12)
            color: SettingsMetrics.textPrimary
        }
        background: Rectangle {
            radius: 8
            color: root.palette.window
            border.width: 0.5
            border.color: SettingsMetrics.rowBorder
        }
    }
}
