import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// The header capsule that shows whether the settings session is unlocked and toggles it.
AbstractButton {
    id: root

    required property SettingsEnvironment environment

    objectName: "sessionLockButton"
    enabled: !buttonModel.isUnlocking
    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 30
    implicitWidth: row.implicitWidth + root.leftPadding + root.rightPadding
    hoverEnabled: false
    focusPolicy: Qt.NoFocus
    Accessible.name: buttonModel.title

    SessionLockButtonModel {
        id: buttonModel
        environment: root.environment
    }

    onClicked: buttonModel.toggleSession()

    contentItem: RowLayout {
        id: row
        spacing: 7
        SymbolImage {
            objectName: "sessionSymbol"
            name: buttonModel.symbolName
            size: 12
            color: SettingsMetrics.textPrimary
        }
        Text {
            objectName: "sessionTitle"
            text: buttonModel.title
            textFormat: Text.PlainText
            font: SettingsMetrics.headerButtonFont
            color: SettingsMetrics.textPrimary
        }
    }
    background: Rectangle {
        radius: height / 2
        color: SettingsMetrics.rowColor
        border.width: 0.5
        border.color: SettingsMetrics.rowBorder
    }
}
