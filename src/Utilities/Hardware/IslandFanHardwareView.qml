import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Hardware

// The island's fans-and-hardware section: header, fan gauges or the passive-cooling card, the fan
// control card, the thermal and power grid and the hardware details.
Item {
    id: root

    property SystemMonitorStore monitor: SystemMonitorStore
    property FanModeControl fanControl: FanModeControl
    readonly property FanHardwarePanelModel model: panelModel

    implicitWidth: 420
    implicitHeight: body.implicitHeight

    FanHardwarePanelModel {
        id: panelModel
        monitor: root.monitor
        fanControl: root.fanControl
    }

    ColumnLayout {
        id: body
        width: root.width
        spacing: 11

        // Header bar.
        PanelCard {
            Layout.fillWidth: true
            implicitHeight: 50
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 10
                spacing: 10
                SymbolImage {
                    name: "laptopcomputer"
                    size: 20
                    color: HardwarePalette.cyan
                }
                ColumnLayout {
                    spacing: 1
                    Layout.fillWidth: true
                    Text {
                        objectName: "headerTitle"
                        Layout.fillWidth: true
                        text: panelModel.headerTitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: SettingsMetrics.interfaceFontFamily
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    Text {
                        objectName: "headerSubtitle"
                        Layout.fillWidth: true
                        text: panelModel.headerSubtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: SettingsMetrics.interfaceFontFamily
                        font.pixelSize: 10
                        color: Qt.rgba(1, 1, 1, 0.6)
                    }
                }
                Rectangle {
                    objectName: "unitButton"
                    implicitWidth: 34
                    implicitHeight: 24
                    radius: 12
                    color: Qt.rgba(1, 1, 1, 0.1)
                    ToolTip.text: "Toggle temperature unit"
                    ToolTip.visible: unitArea.containsMouse
                    Text {
                        objectName: "unitText"
                        anchors.centerIn: parent
                        text: panelModel.unitText
                        font.family: SettingsMetrics.interfaceFontFamily
                        font.pixelSize: 11
                        font.bold: true
                        color: "white"
                    }
                    MouseArea {
                        id: unitArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: panelModel.toggleUnit()
                    }
                }
                Rectangle {
                    objectName: "refreshButton"
                    implicitWidth: 26
                    implicitHeight: 26
                    radius: 13
                    color: Qt.rgba(1, 1, 1, 0.1)
                    ToolTip.text: "Refresh hardware telemetry"
                    ToolTip.visible: refreshArea.containsMouse
                    SymbolImage {
                        id: refreshIcon
                        anchors.centerIn: parent
                        name: "arrow.triangle.2.circlepath"
                        size: 12
                        color: "white"
                        RotationAnimation on rotation {
                            running: panelModel.isRefreshing
                            from: 0
                            to: 360
                            duration: 500
                            loops: Animation.Infinite
                            onStopped: refreshIcon.rotation = 0
                        }
                    }
                    MouseArea {
                        id: refreshArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: panelModel.refreshPressed()
                    }
                }
            }
        }

        // Fan section: two cards side by side, a list, or the passive-cooling card.
        RowLayout {
            objectName: "fanPair"
            visible: panelModel.fanLayout === "pair"
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: panelModel.fanLayout === "pair" ? panelModel.fans : null
                FanGaugeCard {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    panelModel: root.model
                }
            }
        }
        ColumnLayout {
            objectName: "fanList"
            visible: panelModel.fanLayout === "list"
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: panelModel.fanLayout === "list" ? panelModel.fans : null
                FanGaugeCard {
                    Layout.fillWidth: true
                    panelModel: root.model
                }
            }
        }
        PanelCard {
            objectName: "passiveCoolingCard"
            visible: panelModel.fanLayout === "passive"
            Layout.fillWidth: true
            implicitHeight: passiveRow.implicitHeight + 24
            border.color: Qt.alpha(panelModel.passiveAccent, 0.2)
            RowLayout {
                id: passiveRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                Rectangle {
                    implicitWidth: 38
                    implicitHeight: 38
                    radius: 19
                    color: Qt.alpha(panelModel.passiveAccent, 0.15)
                    SymbolImage {
                        anchors.centerIn: parent
                        name: panelModel.passiveSymbol
                        size: 17
                        color: panelModel.passiveAccent
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    RowLayout {
                        spacing: 8
                        Text {
                            objectName: "passiveTitle"
                            text: panelModel.passiveTitle
                            font.family: SettingsMetrics.interfaceFontFamily
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        Rectangle {
                            implicitWidth: silentText.implicitWidth + 12
                            implicitHeight: silentText.implicitHeight + 4
                            radius: height / 2
                            color: Qt.alpha(panelModel.passiveAccent, 0.18)
                            Text {
                                id: silentText
                                objectName: "passiveBadge"
                                anchors.centerIn: parent
                                text: panelModel.passiveBadge
                                font.family: SettingsMetrics.interfaceFontFamily
                                font.pixelSize: 9
                                font.bold: true
                                color: panelModel.passiveAccent
                            }
                        }
                    }
                    Text {
                        objectName: "passiveDescription"
                        Layout.fillWidth: true
                        text: panelModel.passiveDescription
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.family: SettingsMetrics.interfaceFontFamily
                        font.pixelSize: 10
                        color: Qt.rgba(1, 1, 1, 0.6)
                    }
                }
            }
        }
        // Fan control card.
        PanelCard {
            objectName: "fanControlCard"
            visible: panelModel.showsFanControlCard
            Layout.fillWidth: true
            implicitHeight: controlColumn.implicitHeight + 20
            ColumnLayout {
                id: controlColumn
                anchors.fill: parent
                anchors.margins: 10
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    FanModeButton {
                        objectName: "autoButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        icon: "sparkles"
                        label: "Auto"
                        selected: panelModel.autoSelected
                        trailingIcon: selected ? "checkmark" : ""
                        contentColor: selected ? HardwarePalette.emeraldGreen : Qt.rgba(1, 1, 1, 0.7)
                        fillColor: selected ? Qt.alpha(HardwarePalette.emeraldGreen, 0.18) : Qt.rgba(1, 1, 1, 0.06)
                        borderColor: selected ? Qt.alpha(HardwarePalette.emeraldGreen, 0.4) : Qt.rgba(1, 1, 1, 0.06)
                        onPressed: panelModel.autoPressed()
                    }
                    FanModeButton {
                        objectName: "manualButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        icon: "slider.horizontal.3"
                        label: "Manual"
                        selected: panelModel.manualSelected
                        trailingIcon: panelModel.manualChevron
                        trailingColor: HardwarePalette.cyan
                        contentColor: selected ? HardwarePalette.cyan : Qt.rgba(1, 1, 1, 0.7)
                        fillColor: selected ? Qt.alpha(HardwarePalette.cyan, 0.18) : Qt.rgba(1, 1, 1, 0.06)
                        borderColor: selected ? Qt.alpha(HardwarePalette.cyan, 0.4) : Qt.rgba(1, 1, 1, 0.06)
                        onPressed: panelModel.manualPressed()
                    }
                    FanModeButton {
                        objectName: "turboButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        icon: "bolt.fill"
                        label: "TURBO"
                        selected: panelModel.turboSelected
                        trailingIcon: selected ? "flame.fill" : ""
                        gradientFill: selected
                        contentColor: selected ? "white" : HardwarePalette.orange
                        fillColor: Qt.alpha(HardwarePalette.orange, 0.15)
                        borderColor: Qt.alpha(HardwarePalette.orange, 0.3)
                        onPressed: panelModel.turboPressed()
                    }
                }

                RowLayout {
                    objectName: "applyingRow"
                    visible: panelModel.isApplying
                    spacing: 8
                    BusyIndicator {
                        implicitWidth: 16
                        implicitHeight: 16
                        running: parent.visible
                    }
                    Text {
                        text: "Applying fan parameters..."
                        font.family: SettingsMetrics.interfaceFontFamily
                        font.pixelSize: 11
                        color: Qt.rgba(1, 1, 1, 0.7)
                    }
                }

                Rectangle {
                    objectName: "successRow"
                    visible: panelModel.successMessage !== ""
                    Layout.fillWidth: true
                    implicitHeight: successLine.implicitHeight + 12
                    radius: 8
                    color: Qt.alpha(HardwarePalette.emeraldGreen, 0.12)
                    RowLayout {
                        id: successLine
                        anchors.fill: parent
                        anchors.margins: 6
                        spacing: 6
                        SymbolImage { name: "checkmark.circle.fill"; size: 12; color: HardwarePalette.emeraldGreen }
                        Text {
                            objectName: "successText"
                            Layout.fillWidth: true
                            text: panelModel.successMessage
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: SettingsMetrics.interfaceFontFamily
                            font.pixelSize: 11
                            color: Qt.rgba(1, 1, 1, 0.9)
                        }
                        SymbolImage {
                            name: "xmark"
                            size: 10
                            color: Qt.rgba(1, 1, 1, 0.6)
                            MouseArea { anchors.fill: parent; anchors.margins: -4; onClicked: panelModel.dismissMessages() }
                        }
                    }
                }

                Rectangle {
                    objectName: "errorRow"
                    visible: panelModel.errorMessage !== ""
                    Layout.fillWidth: true
                    implicitHeight: errorLine.implicitHeight + 12
                    radius: 8
                    color: Qt.alpha(HardwarePalette.orange, 0.12)
                    RowLayout {
                        id: errorLine
                        anchors.fill: parent
                        anchors.margins: 6
                        spacing: 6
                        SymbolImage { name: "exclamationmark.triangle.fill"; size: 12; color: HardwarePalette.orange }
                        Text {
                            objectName: "errorText"
                            Layout.fillWidth: true
                            text: panelModel.errorMessage
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.family: SettingsMetrics.interfaceFontFamily
                            font.pixelSize: 11
                            color: Qt.rgba(1, 1, 1, 0.9)
                        }
                        SymbolImage {
                            name: "xmark"
                            size: 10
                            color: Qt.rgba(1, 1, 1, 0.6)
                            MouseArea { anchors.fill: parent; anchors.margins: -4; onClicked: panelModel.dismissMessages() }
                        }
                    }
                }

                // Manual controls.
                Rectangle {
                    objectName: "manualControls"
                    visible: panelModel.isManualExpanded
                    Layout.fillWidth: true
                    implicitHeight: manualColumn.implicitHeight + 16
                    radius: 8
                    color: Qt.rgba(1, 1, 1, 0.04)
                    ColumnLayout {
                        id: manualColumn
                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                text: "Target Fan Speed:"
                                font.family: SettingsMetrics.interfaceFontFamily
                                font.pixelSize: 11
                                color: Qt.rgba(1, 1, 1, 0.6)
                            }
                            Item { Layout.fillWidth: true }
                            Text {
                                objectName: "targetText"
                                text: panelModel.targetText
                                font.family: SettingsMetrics.interfaceFontFamily
                                font.pixelSize: 12
                                font.bold: true
                                color: HardwarePalette.cyan
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Rectangle {
                                objectName: "minusButton"
                                implicitWidth: 24
                                implicitHeight: 24
                                radius: 12
                                color: Qt.rgba(1, 1, 1, 0.08)
                                ToolTip.text: "Decrease fan speed by 300 RPM"
                                ToolTip.visible: minusArea.containsMouse
                                SymbolImage { anchors.centerIn: parent; name: "minus"; size: 11; color: "white" }
                                MouseArea { id: minusArea; anchors.fill: parent; hoverEnabled: true; onClicked: panelModel.decreasePressed() }
                            }
                            Slider {
                                objectName: "speedSlider"
                                Accessible.name: "Speed"
                                Layout.fillWidth: true
                                from: panelModel.minFanRPM
                                to: panelModel.sliderMaximum
                                stepSize: 50
                                snapMode: Slider.SnapAlways
                                value: panelModel.sliderRPM
                                palette.highlight: HardwarePalette.cyan
                                onMoved: panelModel.sliderRPM = value
                                onPressedChanged: if (!pressed) panelModel.sliderReleased()
                            }
                            Rectangle {
                                objectName: "plusButton"
                                implicitWidth: 24
                                implicitHeight: 24
                                radius: 12
                                color: Qt.rgba(1, 1, 1, 0.08)
                                ToolTip.text: "Increase fan speed by 300 RPM"
                                ToolTip.visible: plusArea.containsMouse
                                SymbolImage { anchors.centerIn: parent; name: "plus"; size: 11; color: "white" }
                                MouseArea { id: plusArea; anchors.fill: parent; hoverEnabled: true; onClicked: panelModel.increasePressed() }
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Repeater {
                                model: panelModel.presetChips
                                PresetChip {
                                    // The chip's roles: a chip has a "label" of its own.
                                    required property var model
                                    required property int index
                                    objectName: "presetChip"
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    label: model.label
                                    rpm: model.rpm
                                    selected: model.selected
                                    onAction: (rpm) => panelModel.presetChosen(index, rpm)
                                }
                            }
                        }
                    }
                }
            }
        }

        // Thermal and power grid.
        GridLayout {
            objectName: "thermalAndPowerGrid"
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: panelModel.metricCards
                MetricCard {
                    // The card's roles: a card has an "icon" and a "title" of its own.
                    required property var model
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.minimumWidth: 10
                    icon: model.icon
                    iconColor: model.iconColor
                    title: model.title
                    value: model.value
                    badge: model.badge
                    badgeColor: model.badgeColor
                }
            }
        }

        // Hardware details.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Rectangle {
                objectName: "detailsHeader"
                Layout.fillWidth: true
                implicitHeight: 32
                radius: 8
                color: Qt.rgba(1, 1, 1, 0.04)
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    spacing: 8
                    SymbolImage { name: "cpu"; size: 12; color: HardwarePalette.cyan }
                    Text {
                        Layout.fillWidth: true
                        text: "System Specifications"
                        font.family: SettingsMetrics.interfaceFontFamily
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: Qt.rgba(1, 1, 1, 0.85)
                    }
                    SymbolImage {
                        objectName: "detailsChevron"
                        name: panelModel.detailsChevron
                        size: 10
                        color: Qt.rgba(1, 1, 1, 0.5)
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: panelModel.toggleHardwareDetails() }
            }
            PanelCard {
                objectName: "hardwareDetails"
                visible: panelModel.showHardwareDetails
                Layout.fillWidth: true
                fillOpacity: 0.03
                borderOpacity: 0.06
                radius: 8
                implicitHeight: specColumn.implicitHeight + 16
                ColumnLayout {
                    id: specColumn
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 5
                    Repeater {
                        model: panelModel.specRows
                        SpecRow {
                            // The row's roles: a row has a "label" and a "value" of its own.
                            required property var model
                            Layout.fillWidth: true
                            label: model.label
                            value: model.value
                        }
                    }
                }
            }
        }
    }
}
