import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Tools

// The "developer-tools" island panel: JSON, Base64, URL, UUID and timestamp converters.
ColumnLayout {
    id: root

    readonly property DeveloperToolsModel model: toolsModel

    spacing: 12

    DeveloperToolsModel { id: toolsModel }

    PanelSegmentedPicker {
        objectName: "toolPicker"
        Layout.fillWidth: true
        titles: toolsModel.modes
        currentIndex: toolsModel.modes.indexOf(toolsModel.mode)
        onActivated: (index) => toolsModel.mode = toolsModel.modes[index]
    }

    Label {
        objectName: "caption"
        visible: toolsModel.showsInput
        text: toolsModel.caption
        font.pixelSize: 11
        opacity: 0.6
    }

    ScrollView {
        visible: toolsModel.showsInput
        Layout.fillWidth: true
        Layout.preferredHeight: toolsModel.inputHeight + 16
        background: Rectangle { radius: 10; color: Qt.rgba(1, 1, 1, 0.06) }
        TextArea {
            objectName: "input"
            padding: 8
            text: toolsModel.input
            textFormat: TextEdit.PlainText
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 12
            background: null
            onTextChanged: toolsModel.input = text
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Repeater {
            model: toolsModel.actions
            PanelPillButton {
                required property int index
                required property string modelData
                text: modelData
                prominent: toolsModel.actionsProminent
                onClicked: toolsModel.trigger(index)
            }
        }
        Item { Layout.fillWidth: true }
        PanelPillButton {
            objectName: "clearButton"
            visible: toolsModel.showsClear
            text: qsTr("Clear")
            onClicked: toolsModel.clear()
        }
    }

    Label {
        objectName: "error"
        visible: toolsModel.error.length > 0
        text: toolsModel.error
        textFormat: Text.PlainText
        color: "orange"
        font.pixelSize: 11
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    ToolResultView {
        objectName: "result"
        Layout.fillWidth: true
        value: toolsModel.output
    }
}
