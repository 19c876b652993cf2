import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Layouts
import Brimlet.Controls

// The locked state of a page that offers the reset: lock symbol, "Session locked", the unlock
// button, and under a failed attempt its error and, when the stored data is at fault, the reset.
Item {
    id: root

    property string unlockButtonTitle
    property bool isUnlocking: false
    property string sessionError
    property bool offersReset: false
    property bool isResetConfirmationShown: false
    // Below everything; empty: none.
    property string caption
    signal unlockClicked()
    signal resetRequested()
    signal resetConfirmed()
    signal resetCancelled()

    implicitHeight: Math.max(340, column.implicitHeight)

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: root.width
        spacing: 12

        SymbolImage {
            Layout.alignment: Qt.AlignHCenter
            name: "lock.fill"
            size: 34
            color: SettingsMetrics.textTertiary
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Session locked"
            textFormat: Text.PlainText
            font: SettingsMetrics.rowFont
            color: SettingsMetrics.textSecondary
        }
        SettingsPrimaryButton {
            objectName: "unlockButton"
            Layout.alignment: Qt.AlignHCenter
            title: root.unlockButtonTitle
            isEnabled: !root.isUnlocking
            onClicked: root.unlockClicked()
        }
        SettingsCaption {
            objectName: "sessionErrorCaption"
            visible: root.sessionError.length > 0
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: root.sessionError
            horizontalAlignment: Text.AlignHCenter
        }
        ResetStoredDataButton {
            objectName: "resetButton"
            visible: root.offersReset
            isConfirmationShown: root.isResetConfirmationShown
            onClicked: root.resetRequested()
            onConfirmed: root.resetConfirmed()
            onCancelled: root.resetCancelled()
        }
        SettingsCaption {
            objectName: "lockedCaption"
            visible: root.caption.length > 0
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: root.caption
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
