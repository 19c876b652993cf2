import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.NotchOverlay
import Brimlet.Utilities.Weather
import Brimlet.SettingsWindow.Utilities

// The weather rim drawn on a mock notch for any sample condition; live weather is untouched.
ColumnLayout {
    id: root

    readonly property WeatherRimPreviewModel preview: preview

    Layout.fillWidth: true
    spacing: 10

    WeatherRimPreviewModel { id: preview }

    SettingsSectionTitle { text: "Weather Rim Preview" }
    SettingsCaption { text: "Try sample conditions using the island\u2019s native animation. Your live weather stays unchanged." }

    SettingsGroup {
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 12

            RowLayout {
                spacing: 12
                Text {
                    text: "Weather"
                    font: SettingsMetrics.systemFont(11)
                    color: SettingsMetrics.textSecondary
                }
                SettingsMenuPickerPill {
                    objectName: "weatherPicker"
                    label: preview.sceneTitles[preview.selection]
                    Repeater {
                        model: preview.sceneTitles
                        MenuItem {
                            required property string modelData
                            required property int index
                            text: modelData
                            onTriggered: preview.selection = index
                        }
                    }
                }
                Text {
                    text: "Sky"
                    font: SettingsMetrics.systemFont(11)
                    color: SettingsMetrics.textSecondary
                }
                SettingsMenuPickerPill {
                    objectName: "skyPicker"
                    label: preview.isDay ? "Day" : "Night"
                    MenuItem { text: "Day"; onTriggered: preview.isDay = true }
                    MenuItem { text: "Night"; onTriggered: preview.isDay = false }
                }
            }

            RowLayout {
                spacing: 8
                BrimletToggle {
                    objectName: "floatingToggle"
                    isOn: preview.floating
                    onEdited: (value) => preview.floating = value
                }
                Text {
                    text: "Floating island"
                    font: SettingsMetrics.systemFont(11)
                    color: SettingsMetrics.textPrimary
                }
            }

            Rectangle {
                id: stage
                objectName: "rimStage"
                Layout.fillWidth: true
                implicitHeight: 130
                radius: 12
                clip: true
                readonly property real outline: preview.outlineWidth(stage.width)
                gradient: Gradient {
                    orientation: Gradient.Vertical
                    GradientStop { position: 0; color: Qt.rgba(0.10, 0.18, 0.23, 1) }
                    GradientStop { position: 1; color: Qt.rgba(0.04, 0.07, 0.10, 1) }
                }
                Accessible.role: Accessible.Graphic
                Accessible.name: preview.accessibleName

                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: preview.verticalOffset
                    width: stage.outline
                    height: 92

                    NotchShapeItem {
                        width: stage.outline
                        height: 56
                        topRadius: 12
                        bottomRadius: 20
                        panelStyle: preview.panelStyle
                        fillColor: "black"
                        strokeWidth: 0
                    }
                    NotchWeatherRim {
                        width: stage.outline
                        height: 92
                        scene: preview.scene
                        isDay: preview.isDay
                        topRadius: 12
                        bottomRadius: 20
                        panelStyle: preview.panelStyle
                    }
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 12
                        width: 6
                        height: 6
                        radius: 3
                        color: Qt.rgba(0.06, 0.14, 0.18, 1)
                    }
                }
            }
        }
    }
}
