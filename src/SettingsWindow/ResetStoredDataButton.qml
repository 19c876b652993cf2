import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// The destructive way out when the stored data can't be opened. Pressing it only asks: the page's
// model shows the question and resets on its confirmation alone.
AbstractButton {
    id: root

    // The page model shows the question now.
    property bool isConfirmationShown: false
    signal confirmed()
    signal cancelled()

    Layout.alignment: Qt.AlignHCenter
    Layout.topMargin: 4
    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    focusPolicy: Qt.NoFocus
    Accessible.name: "Reset Stored Data & Start Fresh"

    onIsConfirmationShownChanged: root.isConfirmationShown ? dialog.open() : dialog.close()

    contentItem: Row {
        spacing: 5
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow.counterclockwise"
            size: 11
            color: SettingsMetrics.destructiveFill
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Reset Stored Data & Start Fresh"
            textFormat: Text.PlainText
            font: SettingsMetrics.systemFont(11)
            color: SettingsMetrics.destructiveFill
        }
    }
    background: Rectangle {
        radius: 5
        color: root.pressed ? SettingsMetrics.rowBorder : SettingsMetrics.neutralButtonFill
        border.width: 0.5
        border.color: SettingsMetrics.rowBorder
    }

    ConfirmationDialog {
        id: dialog
        objectName: "resetConfirmation"
        title: "Reset all stored data?"
        message: "This deletes the stored password, the session key and every enrolled face. It can't be undone."
        confirmTitle: "Reset"
        onConfirmed: root.confirmed()
        onCancelled: root.cancelled()
    }
}
