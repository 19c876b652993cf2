import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// A centred placeholder: symbol, message, a primary button and an optional caption.
Item {
    id: root

    property string icon
    property string message
    property string buttonTitle
    property bool isButtonEnabled: true
    property string caption               // empty: no caption
    signal clicked()

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth
    implicitHeight: Math.max(340, column.implicitHeight)

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: root.width
        spacing: 12

        SymbolImage {
            Layout.alignment: Qt.AlignHCenter
            name: root.icon
            size: 34
            color: SettingsMetrics.textTertiary
        }
        Text {
            objectName: "emptyMessage"
            Layout.alignment: Qt.AlignHCenter
            text: root.message
            textFormat: Text.PlainText
            font: SettingsMetrics.rowFont
            color: SettingsMetrics.textSecondary
        }
        SettingsPrimaryButton {
            objectName: "emptyButton"
            Layout.alignment: Qt.AlignHCenter
            title: root.buttonTitle
            isEnabled: root.isButtonEnabled
            onClicked: root.clicked()
        }
        SettingsCaption {
            objectName: "emptyCaption"
            visible: root.caption.length > 0
            text: root.caption
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
