import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island

// The "media-controls" section: artwork, title and artist, progress, transport and volume, and
// the hints that say why something is missing.
Item {
    id: root

    // Takes the application's media and audio stores unless a host or test sets its own.
    property NowPlayingCardModel model: NowPlayingCardModel {}

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 4

    Component.onCompleted: root.model.appeared()

    component Hint: Text {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        font.family: SettingsMetrics.interfaceFontFamily
        font.pixelSize: 11
        color: Qt.rgba(1, 1, 1, 0.55)
    }

    ColumnLayout {
        id: column
        y: 2
        width: root.width
        spacing: 14

        Item {
            Layout.fillWidth: true
            implicitHeight: 120

            Item {
                id: artwork
                objectName: "artwork"
                width: 120
                height: 120
                Accessible.name: root.model.artworkLabel
                ToolTip.visible: artworkHover.hovered && root.model.sourceTitle.length > 0
                ToolTip.text: root.model.sourceTitle
                HoverHandler { id: artworkHover }
                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    color: Qt.rgba(1, 1, 1, 0.075)
                    visible: !root.model.hasArtwork
                    SymbolImage {
                        objectName: "artworkPlaceholder"
                        anchors.centerIn: parent
                        name: "music.note"
                        size: 28
                        color: Qt.rgba(1, 1, 1, 0.45)
                    }
                }
                Image {
                    anchors.fill: parent
                    visible: root.model.hasArtwork
                    source: root.model.artworkSource
                    fillMode: Image.PreserveAspectCrop
                    layer.enabled: true
                    layer.effect: null
                }
            }

            ColumnLayout {
                anchors.left: artwork.right
                anchors.leftMargin: 16
                anchors.right: parent.right
                height: 120
                spacing: 6

                Text {
                    objectName: "trackTitle"
                    Layout.fillWidth: true
                    text: root.model.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.family: SettingsMetrics.interfaceFontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: "white"
                    ToolTip.visible: titleHover.hovered && root.model.titleHelp.length > 0
                    ToolTip.text: root.model.titleHelp
                    HoverHandler { id: titleHover }
                }
                Text {
                    objectName: "subtitle"
                    Layout.fillWidth: true
                    text: root.model.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: SettingsMetrics.interfaceFontFamily
                    font.pixelSize: 11
                    color: Qt.rgba(1, 1, 1, 0.55)
                }
                Item { Layout.fillHeight: true; Layout.minimumHeight: 4 }
                ColumnLayout {
                    objectName: "progressBlock"
                    visible: root.model.showsProgress
                    Layout.fillWidth: true
                    spacing: 5
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 3
                        radius: 1.5
                        color: Qt.rgba(1, 1, 1, 0.12)
                        Rectangle {
                            objectName: "progressFill"
                            width: parent.width * root.model.progress
                            height: parent.height
                            radius: 1.5
                            color: Qt.rgba(1, 1, 1, 0.85)
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            objectName: "elapsedText"
                            text: root.model.elapsedText
                            font.family: SettingsMetrics.interfaceFontFamily
                            font.pixelSize: 9
                            color: Qt.rgba(1, 1, 1, 0.4)
                        }
                        Item { Layout.fillWidth: true }
                        Text {
                            objectName: "remainingText"
                            text: root.model.remainingText
                            font.family: SettingsMetrics.interfaceFontFamily
                            font.pixelSize: 9
                            color: Qt.rgba(1, 1, 1, 0.4)
                        }
                    }
                }
                Item { implicitHeight: 34 }
            }

            // The transport row lies over the bottom of the row; its left end leaves the artwork clickable.
            RowLayout {
                anchors.left: parent.left
                anchors.leftMargin: 100
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 34
                spacing: 0
                Item { Layout.fillWidth: true; Layout.minimumWidth: 6 }
                RowLayout {
                    spacing: 16
                    TransportButton {
                        objectName: "previousButton"
                        symbol: "backward.end.fill"
                        help: root.model.previousHelp
                        disabledOpacity: 0.3
                        Accessible.name: "Previous track"
                        enabled: root.model.previousEnabled
                        onClicked: root.model.previous()
                    }
                    AbstractButton {
                        id: playButton
                        objectName: "playButton"
                        implicitWidth: 32
                        implicitHeight: 32
                        hoverEnabled: true
                        enabled: root.model.transportEnabled
                        ToolTip.visible: hovered
                        ToolTip.text: root.model.playHelp
                        onClicked: root.model.playPause()
                        background: Rectangle {
                            radius: 16
                            color: "white"
                            opacity: playButton.enabled ? 1 : 0.35
                        }
                        contentItem: SymbolImage {
                            name: root.model.playSymbol
                            size: 13
                            color: "black"
                        }
                    }
                    TransportButton {
                        objectName: "nextButton"
                        symbol: "forward.end.fill"
                        help: root.model.nextHelp
                        disabledOpacity: 0.3
                        Accessible.name: "Next track"
                        enabled: root.model.nextEnabled
                        onClicked: root.model.next()
                    }
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 6 }
                RowLayout {
                    Layout.preferredWidth: 100
                    Layout.maximumWidth: 100
                    spacing: 6
                    SymbolImage { name: "speaker.wave.2"; size: 10; color: Qt.rgba(1, 1, 1, 0.5) }
                    Slider {
                        id: volumeSlider
                        objectName: "volumeSlider"
                        Layout.fillWidth: true
                        from: 0
                        to: 1
                        value: root.model.volume
                        enabled: root.model.canSetVolume
                        hoverEnabled: true
                        Accessible.name: "Output volume"
                        ToolTip.visible: hovered && root.model.volumeMessage.length > 0
                        ToolTip.text: root.model.volumeMessage
                        onMoved: {
                            root.model.setVolume(value)
                            value = Qt.binding(() => root.model.volume)
                        }
                        background: Rectangle {
                            x: volumeSlider.leftPadding
                            y: volumeSlider.topPadding + volumeSlider.availableHeight / 2 - height / 2
                            width: volumeSlider.availableWidth
                            height: 3
                            radius: 1.5
                            color: Qt.rgba(1, 1, 1, 0.15)
                            Rectangle {
                                width: volumeSlider.visualPosition * parent.width
                                height: parent.height
                                radius: 1.5
                                color: Qt.rgba(1, 1, 1, volumeSlider.enabled ? 0.8 : 0.3)
                            }
                        }
                        handle: Rectangle {
                            x: volumeSlider.leftPadding + volumeSlider.visualPosition * (volumeSlider.availableWidth - width)
                            y: volumeSlider.topPadding + volumeSlider.availableHeight / 2 - height / 2
                            implicitWidth: 10
                            implicitHeight: 10
                            radius: 5
                            color: volumeSlider.enabled ? "white" : Qt.rgba(1, 1, 1, 0.4)
                        }
                    }
                }
            }
        }

        Hint {
            objectName: "volumeMessage"
            visible: !root.model.canSetVolume
            text: root.model.volumeMessage
        }
        Hint {
            objectName: "statusMessage"
            visible: root.model.showsStatus
            text: root.model.statusMessage
            font.pixelSize: 12
        }
        CardButton {
            objectName: "enableButton"
            prominent: true
            visible: root.model.showsEnableButton
            text: "Enable media detection"
            onClicked: root.model.enableDetection()
        }
        Hint {
            objectName: "skipHint"
            visible: root.model.showsSkipHint
            text: "This source does not expose track skipping. A long mix video is a single media item."
        }
        Hint {
            objectName: "commandMessage"
            visible: text.length > 0
            text: root.model.commandMessage
            color: "#FF9F0A"
        }
    }
}
