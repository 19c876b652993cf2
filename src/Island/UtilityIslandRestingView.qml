import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island

// The resting island in the closed notch: the left wing (status icon and battery), the gap over
// the camera housing, the right wing (the most urgent activity, else prayer and clock).
Item {
    id: root

    property real cameraWidth: 0
    readonly property RestingIslandModel model: restingModel

    RestingIslandModel { id: restingModel }

    Accessible.role: Accessible.Button
    Accessible.name: restingModel.accessibleName

    // Fractional point sizes go through the metrics' font.
    component Caption: Text {
        property real size: 10
        property int weight: Font.Medium
        textFormat: Text.PlainText
        font: SettingsMetrics.systemFont(size, weight)
        color: Qt.rgba(1, 1, 1, 0.85)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 0

        // Left wing.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            RowLayout {
                objectName: "leftWing"
                anchors.centerIn: parent
                spacing: 4.5
                Image {
                    visible: restingModel.artworkSource.toString() !== ""
                    source: restingModel.artworkSource
                    Layout.preferredWidth: 14
                    Layout.preferredHeight: 14
                    fillMode: Image.PreserveAspectCrop
                    layer.enabled: true
                }
                SymbolImage {
                    objectName: "statusIcon"
                    visible: restingModel.leftSymbol !== ""
                    name: restingModel.leftSymbol
                    size: restingModel.leftSymbolSize
                    color: restingModel.leftColor
                }
                RowLayout {
                    objectName: "battery"
                    visible: restingModel.showsBattery
                    spacing: 3
                    RowLayout {
                        spacing: 1.5
                        SymbolImage { name: restingModel.batterySymbol; size: 10.5; color: restingModel.batteryColor }
                        SymbolImage {
                            visible: restingModel.showsChargingBolt
                            name: "bolt.fill"
                            size: 7.5
                            color: restingModel.batteryColor
                        }
                    }
                    Caption {
                        objectName: "batteryText"
                        text: restingModel.batteryText
                        size: 9
                        weight: Font.Bold
                        color: restingModel.batteryColor
                    }
                }
            }
        }

        Item {
            visible: root.cameraWidth > 0
            Layout.preferredWidth: root.cameraWidth
            Layout.fillHeight: true
        }

        // Right wing.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            Loader {
                objectName: "rightWing"
                anchors.centerIn: parent
                sourceComponent: ({
                    call: callLine, reminder: reminderText, recording: recordingText, charging: chargingBadge,
                    turbo: turboText, playing: playbackBars, timing: timerLine
                })[restingModel.rightContent] ?? restingContent
            }
        }
    }

    Component {
        id: callLine
        RowLayout {
            spacing: 3.5
            Caption { text: restingModel.callerName; size: 9.5; weight: Font.DemiBold; elide: Text.ElideRight; Layout.maximumWidth: 90 }
            Caption { text: "·"; color: Qt.rgba(1, 1, 1, 0.35); size: 9.5 }
            Caption {
                text: restingModel.callDuration
                size: 9.5
                weight: Font.DemiBold
                color: restingModel.microphoneMuted ? "#FF9F0A" : Qt.rgba(0.2, 0.9, 0.5, 1)
            }
        }
    }
    Component { id: reminderText; Caption { text: "Reminder"; color: "#FF9F0A" } }
    Component { id: recordingText; Caption { text: "REC"; color: "#FF453A" } }
    Component { id: turboText; Caption { text: "TURBO"; size: 9; weight: Font.Bold; color: "#FF9F0A" } }
    Component { id: timerLine; Caption { text: restingModel.timerText } }
    Component {
        id: chargingBadge
        RowLayout {
            spacing: 3
            SymbolImage { name: "bolt.fill"; size: 8; color: Qt.rgba(0.2, 0.9, 0.45, 1) }
            Caption { text: "CHARGING"; size: 9; weight: Font.Bold; color: Qt.rgba(0.2, 0.9, 0.45, 1) }
        }
    }
    Component {
        id: playbackBars
        Item {
            implicitWidth: 23
            implicitHeight: 22
            Accessible.name: "Music playing"
            property real t: 0
            // A new frame at most every 0.16 s.
            Timer {
                interval: 160
                repeat: true
                running: true
                onTriggered: parent.t += 0.16
            }
            Row {
                anchors.centerIn: parent
                spacing: 2
                Repeater {
                    model: 5
                    Rectangle {
                        required property int index
                        anchors.verticalCenter: parent.verticalCenter
                        width: 2.5
                        radius: 1.25
                        height: (Math.sin(1.7 * index + 5 * parent.parent.t) + 1) * 6 + 5
                        color: Qt.rgba(1, 1, 1, 0.9)
                    }
                }
            }
        }
    }
    Component {
        id: restingContent
        RowLayout {
            spacing: 4
            RowLayout {
                objectName: "prayerBadge"
                visible: restingModel.showsPrayer
                spacing: 2.5
                SymbolImage { name: restingModel.prayerSymbol; size: 8; color: restingModel.prayerColor }
                Caption { text: restingModel.prayerLabel; size: 8.5; weight: Font.DemiBold; color: restingModel.prayerColor }
            }
            Rectangle {
                visible: restingModel.showsPrayer && restingModel.showsClock
                implicitWidth: 1
                implicitHeight: 11
                color: Qt.rgba(1, 1, 1, 0.18)
            }
            ColumnLayout {
                objectName: "clock"
                visible: restingModel.showsClock
                spacing: 0
                Caption {
                    Layout.alignment: Qt.AlignRight
                    text: restingModel.clockTime
                    size: 8.5
                    weight: Font.Bold
                    color: Qt.rgba(1, 1, 1, 0.95)
                }
                Caption {
                    Layout.alignment: Qt.AlignRight
                    text: restingModel.clockSuffix
                    size: 6
                    weight: Font.Black
                    color: Qt.rgba(1, 1, 1, 0.6)
                }
            }
        }
    }
}
