import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Ambient

// The "break-room" section: a sliding puzzle or the ambient sound controls. The board lives as
// long as the panel; the sound belongs to the store and keeps playing when the panel goes.
ColumnLayout {
    id: root

    property AmbientSoundStore sounds: AmbientSoundStore
    readonly property SlidingPuzzle puzzle: puzzleModel

    implicitWidth: 360
    spacing: 12

    SlidingPuzzle { id: puzzleModel }
    Component.onCompleted: puzzleModel.start()

    component SegmentButton: Button {
        id: segment
        required property string value
        checked: puzzleModel.mode === value
        Layout.fillWidth: true
        font.pixelSize: 12
        onClicked: puzzleModel.mode = value
        background: Rectangle {
            implicitHeight: 26
            radius: 7
            color: Qt.rgba(1, 1, 1, segment.checked ? 0.18 : 0.0)
        }
        contentItem: Text {
            text: segment.text
            font: segment.font
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Rectangle {
        objectName: "modePicker"
        Accessible.name: "Break"
        Layout.fillWidth: true
        implicitHeight: 30
        radius: 9
        color: Qt.rgba(1, 1, 1, 0.08)
        RowLayout {
            anchors.fill: parent
            anchors.margins: 2
            spacing: 2
            SegmentButton { objectName: "puzzleSegment"; text: "Mini puzzle"; value: "Puzzle" }
            SegmentButton { objectName: "soundsSegment"; text: "Ambient sounds"; value: "Sounds" }
        }
    }

    ColumnLayout {
        objectName: "puzzleMode"
        visible: puzzleModel.mode === "Puzzle"
        Layout.fillWidth: true
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "puzzleStatus"
                text: puzzleModel.statusText
                font.pixelSize: 11
                color: Qt.rgba(1, 1, 1, 0.6)
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "movesText"
                text: puzzleModel.movesText
                font.pixelSize: 11
                color: Qt.rgba(1, 1, 1, 0.6)
            }
        }

        Grid {
            objectName: "board"
            Layout.alignment: Qt.AlignHCenter
            columns: 3
            columnSpacing: 6
            rowSpacing: 6
            Repeater {
                model: 9
                Button {
                    id: cell
                    required property int index
                    readonly property bool empty: puzzleModel.tiles[index] === 0
                    objectName: "cell" + index
                    enabled: !empty
                    text: puzzleModel.label(index) + (puzzleModel.moves, "")
                    Accessible.name: puzzleModel.accessibleName(index) + (puzzleModel.moves, "")
                    font.pixelSize: 19
                    font.weight: Font.DemiBold
                    onClicked: puzzleModel.move(index)
                    background: Rectangle {
                        implicitWidth: 54
                        implicitHeight: 48
                        radius: 10
                        color: Qt.rgba(1, 1, 1, cell.empty ? 0.02 : (cell.down ? 0.16 : 0.10))
                    }
                    contentItem: Text {
                        text: cell.text
                        font: cell.font
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }

        SymbolPillButton {
            objectName: "newPuzzleButton"
            text: "New puzzle"
            symbol: "shuffle"
            onClicked: puzzleModel.shuffle()
        }
    }

    ColumnLayout {
        objectName: "soundMode"
        visible: puzzleModel.mode !== "Puzzle"
        Layout.fillWidth: true
        spacing: 12

        RowLayout {
            spacing: 8
            Text { text: "Sound"; font.pixelSize: 12; color: "white" }
            ComboBox {
                id: soundPicker
                objectName: "soundPicker"
                Connections {
                    target: soundPicker.popup
                    function onAboutToShow() { PopupConfinement.confine(soundPicker.popup) }
                }
                model: root.sounds ? root.sounds.soundNames : []
                currentIndex: root.sounds ? root.sounds.soundNames.indexOf(root.sounds.sound) : -1
                onActivated: index => root.sounds.sound = root.sounds.soundNames[index]
                font.pixelSize: 12
                implicitWidth: 150
                background: Rectangle {
                    implicitHeight: 28
                    radius: 7
                    color: Qt.rgba(1, 1, 1, soundPicker.down ? 0.16 : 0.1)
                    border.width: 0.5
                    border.color: Qt.rgba(1, 1, 1, 0.2)
                }
                contentItem: Text {
                    leftPadding: 10
                    text: soundPicker.displayText
                    font: soundPicker.font
                    color: "white"
                    verticalAlignment: Text.AlignVCenter
                }
                indicator: SymbolImage {
                    x: soundPicker.width - width - 8
                    y: (soundPicker.height - height) / 2
                    name: "chevron.down"
                    color: Qt.rgba(1, 1, 1, 0.7)
                    size: 12
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            SymbolPillButton {
                objectName: "playButton"
                prominent: true
                text: root.sounds && root.sounds.isPlaying ? "Stop" : "Play"
                symbol: root.sounds && root.sounds.isPlaying ? "stop.fill" : "play.fill"
                onClicked: root.sounds.isPlaying ? root.sounds.stop() : root.sounds.play()
            }
            SymbolImage { name: "speaker.wave.2"; color: Qt.rgba(1, 1, 1, 0.6); size: 13 }
            Slider {
                objectName: "volumeSlider"
                Layout.fillWidth: true
                Accessible.name: "Ambient sound volume"
                from: 0
                to: root.sounds ? root.sounds.maximumPanelVolume : 0.6
                value: root.sounds ? root.sounds.volume : 0
                onMoved: root.sounds.volume = value
            }
        }

        Text {
            objectName: "soundMessage"
            Layout.fillWidth: true
            text: root.sounds ? root.sounds.message : ""
            font.pixelSize: 11
            color: Qt.rgba(1, 1, 1, 0.6)
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: "Sounds continue when the island closes. Stop playback here."
            font.pixelSize: 11
            color: Qt.rgba(1, 1, 1, 0.6)
            wrapMode: Text.Wrap
        }
    }
}
