import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Tools

// The "daily-tools" island panel: calculator, unit converter and text tools.
ColumnLayout {
    id: root

    readonly property DailyWorkToolsModel model: toolsModel

    spacing: 12

    DailyWorkToolsModel { id: toolsModel }

    PanelSegmentedPicker {
        objectName: "toolPicker"
        Layout.fillWidth: true
        titles: toolsModel.modes
        currentIndex: toolsModel.modes.indexOf(toolsModel.mode)
        onActivated: (index) => toolsModel.mode = toolsModel.modes[index]
    }

    ScrollView {
        visible: toolsModel.isText
        Layout.fillWidth: true
        Layout.preferredHeight: 116
        background: Rectangle { radius: 10; color: Qt.rgba(1, 1, 1, 0.06) }
        TextArea {
            objectName: "textInput"
            padding: 8
            text: toolsModel.input
            textFormat: TextEdit.PlainText
            font.pixelSize: 12
            background: null
            onTextChanged: toolsModel.input = text
        }
    }

    Repeater {
        model: toolsModel.isText ? [toolsModel.cleanupActions, toolsModel.caseActions] : []
        RowLayout {
            required property var modelData
            Repeater {
                model: modelData
                PanelPillButton {
                    required property string modelData
                    text: modelData
                    onClicked: toolsModel.applyTextTool(modelData)
                }
            }
        }
    }

    TextField {
        objectName: "lineInput"
        visible: !toolsModel.isText
        Layout.fillWidth: true
        text: toolsModel.input
        placeholderText: toolsModel.placeholder
        font.pixelSize: 12
        onTextEdited: toolsModel.input = text
        onAccepted: toolsModel.calculate()
    }

    ColumnLayout {
        visible: toolsModel.isUnits
        Layout.fillWidth: true
        RowLayout {
            Label { text: qsTr("Category"); font.pixelSize: 12 }
            ComboBox {
                id: categoryPicker
                objectName: "categoryPicker"
                Connections {
                    target: categoryPicker.popup
                    function onAboutToShow() { PopupConfinement.confine(categoryPicker.popup) }
                }
                model: toolsModel.categories
                currentIndex: toolsModel.categories.indexOf(toolsModel.unit)
                onActivated: index => toolsModel.unit = toolsModel.categories[index]
            }
        }
        RowLayout {
            ComboBox {
                id: sourcePicker
                objectName: "sourcePicker"
                Connections {
                    target: sourcePicker.popup
                    function onAboutToShow() { PopupConfinement.confine(sourcePicker.popup) }
                }
                model: toolsModel.units
                currentIndex: toolsModel.units.indexOf(toolsModel.source)
                onActivated: index => toolsModel.source = toolsModel.units[index]
            }
            Label { text: "→" }
            ComboBox {
                id: targetPicker
                objectName: "targetPicker"
                Connections {
                    target: targetPicker.popup
                    function onAboutToShow() { PopupConfinement.confine(targetPicker.popup) }
                }
                model: toolsModel.units
                currentIndex: toolsModel.units.indexOf(toolsModel.target)
                onActivated: index => toolsModel.target = toolsModel.units[index]
            }
        }
        Label {
            text: toolsModel.unitsCaption
            font.pixelSize: 11
            opacity: 0.6
        }
    }

    PanelPillButton {
        objectName: "actionButton"
        visible: !toolsModel.isText
        text: toolsModel.actionTitle
        prominent: true
        onClicked: toolsModel.calculate()
    }

    ToolResultView {
        objectName: "result"
        Layout.fillWidth: true
        value: toolsModel.output
    }
}
