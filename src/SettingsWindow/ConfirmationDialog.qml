import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Brimlet.Controls

// A modal question over the window: a destructive choice and "Cancel". Any dismissal other than
// the destructive button counts as cancelling.
Dialog {
    id: root

    property string message
    property string confirmTitle
    signal confirmed()
    signal cancelled()

    property bool didConfirm: false

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(360, parent ? parent.width - 48 : 360)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 18
    onAboutToShow: root.didConfirm = false
    onClosed: if (!root.didConfirm) root.cancelled()

    background: Rectangle {
        radius: 12
        color: SettingsMetrics.isDark ? "#2c2c2e" : "#f6f6f7"
        border.width: 0.5
        border.color: SettingsMetrics.rowBorder
    }
    header: Text {
        objectName: "dialogTitle"
        topPadding: 18
        leftPadding: 18
        rightPadding: 18
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: SettingsMetrics.systemFont(13, Font.DemiBold)
        color: SettingsMetrics.textPrimary
    }
    contentItem: Text {
        objectName: "dialogMessage"
        text: root.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: SettingsMetrics.systemFont(12)
        color: SettingsMetrics.textSecondary
    }
    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        PillActionButton {
            objectName: "dialogCancel"
            Layout.bottomMargin: 16
            title: "Cancel"
            onClicked: root.close()
        }
        SettingsActionButton {
            objectName: "dialogConfirm"
            Layout.bottomMargin: 16
            Layout.rightMargin: 18
            title: root.confirmTitle
            isDestructive: true
            onClicked: {
                root.didConfirm = true;
                root.close();
                root.confirmed();
            }
        }
    }
}
