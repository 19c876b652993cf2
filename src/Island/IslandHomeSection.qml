import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island

// The island's main section: what is playing with its transport buttons, the Sound and Display
// sliders, then the quick tools and the way into the full gallery.
Item {
    id: root

    property alias tools: homeModel.tools
    readonly property IslandHomeModel model: homeModel

    implicitHeight: column.implicitHeight + 18

    IslandHomeModel { id: homeModel }

    component TransportButton: AbstractButton {
        id: button
        property string symbol
        property string label
        property bool filled: false
        implicitWidth: 28
        implicitHeight: 28
        Accessible.name: button.label
        ToolTip.visible: button.hovered && button.label !== ""
        ToolTip.text: button.label
        hoverEnabled: true
        background: Rectangle { radius: 14; color: button.filled ? "white" : "transparent" }
        contentItem: SymbolImage { name: button.symbol; size: 12; color: button.filled ? "black" : "white" }
    }

    component SliderBlock: ColumnLayout {
        id: block
        property string header
        property string percent
        property real value
        property string icon
        // The slider's own name ("Sound", "Display"); the header may name the output instead.
        property string sliderLabel
        property bool sliderEnabled: true
        signal changed(real value)
        Layout.fillWidth: true
        spacing: 3
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                Layout.fillWidth: true
                text: block.header
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 10
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.6)
            }
            Label {
                text: block.percent
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.6)
            }
        }
        MacControlCenterSlider {
            objectName: "slider"
            Layout.fillWidth: true
            value: block.value
            lower: 0
            upper: 1
            icon: block.icon
            label: block.sliderLabel
            isEnabled: block.sliderEnabled
            onEditingChanged: (value) => block.changed(value)
        }
    }

    component ToolTile: AbstractButton {
        id: tile
        property string symbol
        property string title
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        hoverEnabled: true
        Accessible.name: tile.title
        background: Item {}
        contentItem: ColumnLayout {
            spacing: 7
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 34
                implicitHeight: 34
                radius: 17
                color: tile.hovered ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(1, 1, 1, 0.07)
                SymbolImage { anchors.centerIn: parent; name: tile.symbol; size: 17; color: "white" }
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: tile.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 10
                color: Qt.rgba(1, 1, 1, 0.85)
            }
        }
    }

    ColumnLayout {
        id: column
        x: 18
        width: parent.width - 36
        spacing: 16

        RowLayout {
            objectName: "mediaAndSliders"
            Layout.fillWidth: true
            spacing: 10

            Rectangle {
                objectName: "mediaCard"
                Layout.fillWidth: true
                Layout.preferredHeight: 110
                radius: 16
                color: Qt.rgba(1, 1, 1, 0.075)

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8

                    AbstractButton {
                        objectName: "mediaSourceButton"
                        Layout.fillWidth: true
                        onClicked: homeModel.openMedia()
                        background: Item {}
                        contentItem: RowLayout {
                            spacing: 10
                            Rectangle {
                                implicitWidth: 34
                                implicitHeight: 34
                                radius: 7
                                color: Qt.rgba(1, 1, 1, 0.08)
                                SymbolImage { anchors.centerIn: parent; name: "music.note"; size: 23; color: BrimletTheme.accent }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                Label {
                                    objectName: "mediaTitle"
                                    Layout.fillWidth: true
                                    text: homeModel.mediaTitle
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: 12
                                    font.weight: Font.Medium
                                    color: "white"
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: homeModel.mediaSubtitle
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: 10
                                    color: Qt.rgba(1, 1, 1, 0.6)
                                }
                            }
                        }
                    }

                    Item { Layout.fillHeight: true }

                    RowLayout {
                        objectName: "transportRow"
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 22
                        enabled: homeModel.transportEnabled
                        opacity: enabled ? 1 : 0.45
                        TransportButton { symbol: "backward.end.fill"; label: "Previous track" }
                        TransportButton { symbol: homeModel.playSymbol; label: homeModel.playTooltip; filled: true }
                        TransportButton { symbol: "forward.end.fill"; label: "Next track" }
                    }
                }
            }

            Rectangle {
                objectName: "slidersCard"
                Layout.preferredWidth: 176
                Layout.preferredHeight: 110
                radius: 16
                color: Qt.rgba(1, 1, 1, 0.075)

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    SliderBlock {
                        objectName: "soundBlock"
                        header: homeModel.soundHeader
                        percent: homeModel.volumePercent
                        value: homeModel.volume
                        icon: homeModel.volumeSymbol
                        sliderLabel: "Sound"
                        sliderEnabled: homeModel.canSetVolume
                        onChanged: (value) => homeModel.setVolume(value)
                    }
                    SliderBlock {
                        objectName: "displayBlock"
                        header: "Display"
                        percent: homeModel.brightnessPercent
                        value: homeModel.brightness
                        icon: homeModel.brightnessSymbol
                        sliderLabel: "Display"
                        sliderEnabled: homeModel.canSetBrightness
                        onChanged: (value) => homeModel.setBrightness(value)
                    }
                }
            }
        }

        RowLayout {
            objectName: "quickTools"
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: homeModel.quickTools
                ToolTile {
                    required property var modelData
                    symbol: modelData.icon
                    title: modelData.title
                    onClicked: homeModel.openTool(modelData.section)
                }
            }
            ToolTile {
                objectName: "allToolsTile"
                symbol: "square.grid.2x2"
                title: "All tools"
                onClicked: homeModel.openGallery()
            }
        }
    }
}
