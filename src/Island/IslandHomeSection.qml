import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island

// The island's main section: a due reminder, the live call with mute and hang-up, what is playing
// with its transport buttons, the Sound and Display sliders, a failed media command, then the
// quick tools and the way into the full gallery.
Item {
    id: root

    property alias tools: homeModel.tools
    readonly property IslandHomeModel model: homeModel

    implicitHeight: column.implicitHeight + 18

    IslandHomeModel { id: homeModel }

    component CallButton: AbstractButton {
        id: callButton
        property string help
        hoverEnabled: true
        Accessible.name: callButton.help
        ToolTip.visible: callButton.hovered
        ToolTip.text: callButton.help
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
        CapsuleSlider {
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
        objectName: "homeRows"
        x: 18
        width: parent.width - 36
        spacing: 16

        Loader {
            id: reminderAlert
            objectName: "reminderAlert"
            Layout.fillWidth: true
            source: homeModel.reminderAlertUrl
            // Takes no room while nothing is due.
            visible: item !== null && item.store !== null && item.store.hasDueItems
        }

        Rectangle {
            objectName: "callBar"
            Layout.fillWidth: true
            visible: homeModel.showsCallBar
            implicitHeight: callRow.implicitHeight + 24
            radius: 14
            color: Qt.rgba(1, 1, 1, 0.08)
            border.width: 1
            border.color: Qt.rgba(0.2, 0.9, 0.5, 0.3)

            RowLayout {
                id: callRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12

                Rectangle {
                    implicitWidth: 38
                    implicitHeight: 38
                    radius: 19
                    color: Qt.rgba(0.16, 0.38, 0.28, 1)
                    Label {
                        anchors.centerIn: parent
                        text: homeModel.callerInitials
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        color: Qt.rgba(0.55, 0.88, 0.68, 1)
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "callerName"
                        Layout.fillWidth: true
                        text: homeModel.callerName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    Label {
                        objectName: "callerLine"
                        Layout.fillWidth: true
                        text: homeModel.callerLine
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 10
                        color: Qt.rgba(1, 1, 1, 0.6)
                    }
                }
                CallButton {
                    id: muteButton
                    objectName: "muteButton"
                    help: homeModel.muteTooltip
                    implicitWidth: 28
                    implicitHeight: 28
                    onClicked: homeModel.toggleMicrophone()
                    background: Rectangle {
                        radius: 14
                        color: homeModel.microphoneMuted ? Qt.rgba(1, 0.62, 0.04, 0.3) : Qt.rgba(1, 1, 1, 0.12)
                    }
                    contentItem: Item {
                        SymbolImage {
                            anchors.centerIn: parent
                            name: homeModel.muteSymbol
                            size: 12
                            color: homeModel.microphoneMuted ? "#FF9F0A" : "white"
                        }
                    }
                }
                CallButton {
                    id: endButton
                    objectName: "endCallButton"
                    help: "Disconnect call"
                    implicitWidth: endRow.implicitWidth + 20
                    implicitHeight: endRow.implicitHeight + 12
                    onClicked: homeModel.disconnectCall()
                    background: Rectangle { radius: height / 2; color: "#FF3B30" }
                    contentItem: Item {
                        RowLayout {
                            id: endRow
                            anchors.centerIn: parent
                            spacing: 4
                            SymbolImage { name: "phone.down.fill"; size: 10; color: "white" }
                            Label {
                                text: "End"
                                font.pixelSize: 11
                                font.weight: Font.Bold
                                color: "white"
                            }
                        }
                    }
                }
            }
        }

        // Why the call bar's End left the call going.
        Label {
            objectName: "callBarMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: homeModel.callBarMessage
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: "#FF9F0A"
        }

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
                                color: homeModel.media.hasArtwork ? "transparent" : Qt.rgba(1, 1, 1, 0.08)
                                clip: true
                                SymbolImage {
                                    anchors.centerIn: parent
                                    visible: !homeModel.media.hasArtwork
                                    name: "music.note"
                                    size: 23
                                    color: BrimletTheme.accent
                                }
                                Image {
                                    anchors.fill: parent
                                    visible: homeModel.media.hasArtwork
                                    source: homeModel.media.artworkSource
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                }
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
                                    objectName: "mediaSubtitle"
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
                        enabled: homeModel.media.transportEnabled
                        TransportButton {
                            objectName: "previousButton"
                            diameter: 28
                            symbolSize: 12
                            symbol: "backward.end.fill"
                            Accessible.name: "Previous track"
                            help: homeModel.media.previousHelp
                            enabled: homeModel.media.previousEnabled
                            onClicked: homeModel.media.previous()
                        }
                        TransportButton {
                            objectName: "playButton"
                            diameter: 28
                            symbolSize: 12
                            symbol: homeModel.media.playSymbol
                            Accessible.name: homeModel.media.playHelp
                            help: homeModel.media.playHelp
                            discColor: "white"
                            symbolColor: "black"
                            onClicked: homeModel.media.playPause()
                        }
                        TransportButton {
                            objectName: "nextButton"
                            diameter: 28
                            symbolSize: 12
                            symbol: "forward.end.fill"
                            Accessible.name: "Next track"
                            help: homeModel.media.nextHelp
                            enabled: homeModel.media.nextEnabled
                            onClicked: homeModel.media.next()
                        }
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

        Label {
            objectName: "commandMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: homeModel.media.commandMessage
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: "#FF9F0A"
        }

        RowLayout {
            objectName: "quickTools"
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: homeModel.quickTools
                ToolTile {
                    // The tile's roles: a tile has a "title" of its own.
                    required property var model
                    symbol: model.icon
                    title: model.title
                    onClicked: homeModel.openTool(model.section)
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
