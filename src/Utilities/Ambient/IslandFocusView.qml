import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island
import Brimlet.Utilities.Ambient

// The "everyday" section: the focus countdown and keep-awake of the shared store; both go on
// when the panel leaves the screen.
ColumnLayout {
    id: root

    property FocusAwakeStore store: FocusAwakeStore
    readonly property FocusPanelModel model: panelModel

    implicitWidth: 340
    spacing: 18

    FocusPanelModel {
        id: panelModel
        store: root.store
    }

    component FocusButton: Button {
        id: button
        font.pixelSize: 13
        font.weight: Font.DemiBold
        background: Rectangle {
            implicitWidth: 110
            implicitHeight: 32
            radius: 9
            color: BrimletTheme.accent
            opacity: button.down ? 0.8 : 1
        }
        contentItem: Text {
            text: button.text
            font: button.font
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Item { implicitHeight: 0 }

    Text {
        objectName: "timerText"
        Layout.alignment: Qt.AlignHCenter
        text: panelModel.timerText
        font.pixelSize: 46
        font.weight: Font.Medium
        color: "white"
    }
    Text {
        objectName: "statusText"
        Layout.alignment: Qt.AlignHCenter
        text: panelModel.statusText
        font.pixelSize: 12
        color: Qt.rgba(1, 1, 1, 0.6)
    }
    component StepButton: Button {
        id: step
        property string symbol
        implicitWidth: 30
        implicitHeight: 26
        opacity: enabled ? 1 : 0.35
        background: Rectangle {
            radius: 7
            color: Qt.rgba(1, 1, 1, step.down ? 0.2 : 0.1)
        }
        contentItem: SymbolImage { name: step.symbol; color: "white"; size: 12 }
    }

    Rectangle {
        objectName: "stepper"
        visible: panelModel.showsStepper
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 190
        implicitHeight: 34
        radius: 9
        color: Qt.rgba(1, 1, 1, 0.06)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.15)
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            spacing: 4
            Text {
                objectName: "minutesText"
                Layout.fillWidth: true
                text: panelModel.minutesText
                font.pixelSize: 13
                color: "white"
            }
            StepButton {
                objectName: "stepDownButton"
                symbol: "minus"
                enabled: panelModel.canStepDown
                Accessible.name: "Fewer minutes"
                onClicked: panelModel.stepDown()
            }
            StepButton {
                objectName: "stepUpButton"
                symbol: "plus"
                enabled: panelModel.canStepUp
                Accessible.name: "More minutes"
                onClicked: panelModel.stepUp()
            }
        }
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 12
        FocusButton {
            objectName: "primaryButton"
            text: panelModel.primaryTitle
            onClicked: panelModel.pressPrimary()
        }
        FocusButton {
            objectName: "stopButton"
            visible: panelModel.showsStop
            text: "Stop"
            onClicked: panelModel.pressStop()
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        implicitHeight: 1
        color: Qt.rgba(1, 1, 1, 0.12)
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.bottomMargin: keepAwakeMessage.visible ? 0 : 12
        SymbolImage { name: "sun.max"; color: "white"; size: 13 }
        Text { Layout.fillWidth: true; text: "Keep computer awake"; font.pixelSize: 13; color: "white" }
        BrimletToggle {
            objectName: "keepAwakeSwitch"
            isOn: root.store ? root.store.keepAwake : false
            onEdited: value => root.store.setKeepAwake(value)
        }
    }
    Text {
        id: keepAwakeMessage
        objectName: "keepAwakeMessage"
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.topMargin: -10
        Layout.bottomMargin: 12
        visible: text !== ""
        text: root.store ? root.store.keepAwakeMessage : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: Qt.rgba(1, 1, 1, 0.6)
    }
}
