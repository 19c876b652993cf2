import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Hardware

// The island's brightness section: the main display and the built-in keyboard's backlight.
Item {
    id: root

    property HardwareBrightnessStore store: HardwareBrightnessStore
    readonly property BrightnessPanelModel model: panelModel

    implicitWidth: 420
    implicitHeight: body.implicitHeight

    BrightnessPanelModel {
        id: panelModel
        store: root.store
    }

    Component.onCompleted: panelModel.readLevels()

    ColumnLayout {
        id: body
        width: root.width
        spacing: 12

        RowLayout {
            objectName: "headerBar"
            Layout.fillWidth: true
            spacing: 10
            SettingsBadgeIcon {
                icon: "sun.max.fill"
                gradient: BadgeGradients.yellow
                iconColor: "white"
                size: 26
                iconSize: 13
            }
            ColumnLayout {
                spacing: 1
                Text {
                    text: "Brightness & Illumination"
                    font.family: SettingsMetrics.interfaceFontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "white"
                }
                Text {
                    text: "Display and keyboard backlight"
                    font.family: SettingsMetrics.interfaceFontFamily
                    font.pixelSize: 10
                    color: Qt.rgba(1, 1, 1, 0.6)
                }
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                objectName: "refreshButton"
                implicitWidth: 26
                implicitHeight: 26
                radius: 13
                color: Qt.rgba(1, 1, 1, 0.1)
                ToolTip.text: "Refresh brightness readings"
                ToolTip.visible: refreshArea.containsMouse
                SymbolImage { anchors.centerIn: parent; name: "arrow.clockwise"; size: 12; color: "white" }
                MouseArea { id: refreshArea; anchors.fill: parent; hoverEnabled: true; onClicked: panelModel.readLevels() }
            }
        }

        PanelCard {
            objectName: "displayBrightnessCard"
            Layout.fillWidth: true
            fillOpacity: 0.05
            borderOpacity: 0.08
            implicitHeight: displayColumn.implicitHeight + 24
            ColumnLayout {
                id: displayColumn
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        text: "Display"
                        font.family: SettingsMetrics.interfaceFontFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "displayPercent"
                        text: panelModel.displayPercentText
                        font.family: SettingsMetrics.interfaceFontFamily
                        font.pixelSize: 12
                        font.bold: true
                        color: "white"
                    }
                }
                CapsuleSlider {
                    large: true
                    objectName: "displaySlider"
                    Layout.fillWidth: true
                    enabled: panelModel.displayAvailable
                    opacity: enabled ? 1 : 0.4
                    icon: "sun.max.fill"
                    value: panelModel.displayLevel
                    lower: 0.02
                    upper: 1.0
                    onEditingChanged: (value) => root.store.setDisplayBrightness(value)
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    enabled: panelModel.displayAvailable
                    opacity: enabled ? 1 : 0.4
                    Repeater {
                        model: panelModel.displayPresets
                        BrightnessPresetChip {
                            // The chip's roles: a chip has a "label" of its own.
                            required property var model
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            label: model.label
                            selected: model.selected
                            onChosen: panelModel.chooseDisplayPreset(model.percent)
                        }
                    }
                }
            }
        }

        PanelCard {
            objectName: "keyboardBacklightCard"
            visible: root.store && root.store.keyboardBacklightAvailable
            Layout.fillWidth: true
            implicitHeight: keyboardColumn.implicitHeight + 24
            ColumnLayout {
                id: keyboardColumn
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        text: "Keyboard Brightness"
                        font.family: SettingsMetrics.interfaceFontFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    Item { Layout.fillWidth: true }
                    Rectangle {
                        objectName: "keyboardChip"
                        implicitWidth: chipRow.implicitWidth + 16
                        implicitHeight: 22
                        radius: height / 2
                        color: Qt.rgba(1, 1, 1, panelModel.keyboardIsOn ? 0.22 : 0.08)
                        RowLayout {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 4
                            SymbolImage {
                                objectName: "keyboardChipSymbol"
                                name: panelModel.keyboardChipSymbol
                                size: 10
                                color: panelModel.keyboardIsOn ? "white" : Qt.rgba(1, 1, 1, 0.6)
                            }
                            Text {
                                objectName: "keyboardChipText"
                                text: panelModel.keyboardChipText
                                font.family: SettingsMetrics.interfaceFontFamily
                                font.pixelSize: 11
                                font.bold: true
                                color: panelModel.keyboardIsOn ? "white" : Qt.rgba(1, 1, 1, 0.6)
                            }
                        }
                        MouseArea { anchors.fill: parent; onClicked: panelModel.toggleKeyboard() }
                    }
                }
                CapsuleSlider {
                    large: true
                    objectName: "keyboardSlider"
                    Layout.fillWidth: true
                    icon: "keyboard.fill"
                    value: root.store ? root.store.keyboardBrightness : 0
                    lower: 0
                    upper: 1
                    onEditingChanged: (value) => root.store.setKeyboardBrightness(value)
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: panelModel.keyboardPresets
                        BrightnessPresetChip {
                            // The chip's roles: a chip has a "label" of its own.
                            required property var model
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            label: model.label
                            selected: model.selected
                            onChosen: panelModel.chooseKeyboardPreset(model.percent)
                        }
                    }
                }
            }
        }

        PanelCard {
            objectName: "keyboardUnavailableCard"
            visible: !(root.store && root.store.keyboardBacklightAvailable)
            Layout.fillWidth: true
            implicitHeight: unavailableRow.implicitHeight + 24
            RowLayout {
                id: unavailableRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                SymbolImage {
                    Layout.alignment: Qt.AlignTop
                    name: "keyboard"
                    size: 18
                    // The secondary style on the island's dark backing.
                    color: Qt.rgba(1, 1, 1, 0.55)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        text: "Keyboard Backlight Unavailable"
                        font.family: SettingsMetrics.interfaceFontFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: Qt.rgba(1, 1, 1, 0.85)
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Keyboard backlight control needs a keyboard backlight that the kernel exposes."
                        wrapMode: Text.WordWrap
                        font.family: SettingsMetrics.interfaceFontFamily
                        font.pixelSize: 10
                        color: Qt.rgba(1, 1, 1, 0.5)
                    }
                }
            }
        }
    }
}
