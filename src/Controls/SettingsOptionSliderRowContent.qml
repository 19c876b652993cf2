import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// A titled slider over whole stops with a label under the track for each step.
Item {
    id: root

    property string title
    property var stepLabels: []
    property real index: 0
    property int stopCount: 2
    signal indexEdited(int index)

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 28
    implicitHeight: column.implicitHeight + 24

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 12
        spacing: 8

        Text {
            text: root.title
            textFormat: Text.PlainText
            font: SettingsMetrics.rowFont
            color: SettingsMetrics.textPrimary
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            SettingsStopSlider {
                objectName: "stopSlider"
                Layout.fillWidth: true
                index: root.index
                stopCount: root.stopCount
                onIndexEdited: (stop) => root.indexEdited(stop)
            }

            RowLayout {
                objectName: "stepLabels"
                Layout.fillWidth: true

                Repeater {
                    model: root.stepLabels
                    Text {
                        required property int index
                        required property string modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 0
                        Layout.minimumWidth: 0
                        text: modelData
                        textFormat: Text.PlainText
                        horizontalAlignment: SliderStops.labelAlignment(index, root.stepLabels.length)
                        font: SettingsMetrics.systemFont(13)
                        color: SettingsMetrics.textTertiary
                    }
                }
            }
        }
    }
}
