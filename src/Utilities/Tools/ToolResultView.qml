import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Tools

// The result box under the work tools: the result (or a placeholder) and a "Copy" button.
Rectangle {
    id: root

    property alias value: resultModel.value
    readonly property ToolResultModel model: resultModel

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Qt.rgba(1, 1, 1, 0.06)

    ToolResultModel { id: resultModel }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: resultModel.title
                font.pixelSize: 11
                opacity: 0.6
            }
            Item { Layout.fillWidth: true }
            PanelPillButton {
                objectName: "copyButton"
                text: resultModel.copyTitle
                enabled: resultModel.copyEnabled
                onClicked: resultModel.copy()
            }
        }

        TextEdit {
            objectName: "resultText"
            Layout.fillWidth: true
            text: resultModel.shownText
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 12
            color: root.palette.text
        }
    }
}
