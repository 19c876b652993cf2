import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island

// The "color-picker" section: choose a colour with Qt's colour dialog and copy its code.
SettingsGroup {
    id: root

    property ColorPickerModel model: ColorPickerModel {}

    implicitWidth: 420

    ColorDialog {
        id: dialog
        title: "Choose a color"
        options: ColorDialog.NoEyeDropperButton
        selectedColor: root.model.pickedColor
        onAccepted: root.model.pickedColor = selectedColor
    }

    AbstractButton {
        id: chooser
        objectName: "chooseButton"
        Layout.fillWidth: true
        Layout.margins: 14
        hoverEnabled: true
        onClicked: dialog.open()
        contentItem: RowLayout {
            Text {
                Layout.fillWidth: true
                text: "Choose a color"
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: SettingsMetrics.textPrimary
            }
            Rectangle {
                implicitWidth: 44
                implicitHeight: 22
                radius: 5
                color: root.model.pickedColor
                border.width: chooser.hovered ? 2 : 1
                border.color: Qt.rgba(1, 1, 1, chooser.hovered ? 0.6 : 0.3)
            }
        }
    }

    SettingsGroupDivider { hasLeadingIcon: false }

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 12
        Rectangle {
            objectName: "swatch"
            implicitWidth: 30
            implicitHeight: 24
            radius: 6
            color: root.model.pickedColor
        }
        Text {
            objectName: "hexText"
            text: root.model.pickedColorHex
            font.family: SettingsMetrics.monospacedFontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: SettingsMetrics.textPrimary
        }
        Item { Layout.fillWidth: true }
        Button {
            id: copyButton
            objectName: "copyButton"
            text: "Copy HEX"
            font.pixelSize: 12
            onClicked: root.model.copyHex()
            background: Rectangle {
                implicitHeight: 26
                implicitWidth: 80
                radius: 6
                color: Qt.rgba(1, 1, 1, copyButton.down ? 0.2 : 0.12)
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, 0.18)
            }
            contentItem: Text {
                text: copyButton.text
                font: copyButton.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
