import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Island
import Brimlet.Utilities.Calls

// The "Calls & Meetings" panel: the caller with mute, media and hang-up during a call; an idle
// card, the test call and the media switches otherwise.
Item {
    id: root
    // The call detection store; the application's own unless a host gives another.
    property var store: CallDetection.store
    // The island runtime (selectedSection, showingGallery); the "Music" pill switches sections.
    property var runtime: IslandRuntime
    property color accent: "#0A84FF"

    readonly property bool inCall: store ? store.isCallActive : false
    readonly property color softGreen: Qt.rgba(0.55, 0.88, 0.68, 1)
    readonly property color orange: "#FF9F0A"
    readonly property string subtitleText: {
        if (!store)
            return ""
        var parts = [store.activeAppName, store.callDurationFormatted]
        var number = store.callerNumber
        if (number.length > 0 && number.toLocaleLowerCase() !== store.callerName.toLocaleLowerCase())
            parts.push(number)
        return parts.join(" · ")
    }

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 8

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 4 }
        spacing: 14

        // Caller row
        RowLayout {
            visible: root.inCall
            Layout.fillWidth: true
            Layout.leftMargin: 4; Layout.rightMargin: 4; Layout.topMargin: 4
            spacing: 14
            Rectangle {
                width: 48; height: 48; radius: 24
                gradient: Gradient {
                    orientation: Gradient.Vertical
                    GradientStop { position: 0; color: Qt.rgba(0.16, 0.38, 0.28, 1) }
                    GradientStop { position: 1; color: Qt.rgba(0.10, 0.24, 0.18, 1) }
                }
                Text {
                    anchors.centerIn: parent
                    text: root.store ? root.store.callerInitials : ""
                    font.pixelSize: 17; font.weight: Font.DemiBold
                    color: root.softGreen
                }
            }
            ColumnLayout {
                spacing: 3
                Layout.fillWidth: true
                Text {
                    objectName: "callerName"
                    // Scraped from other applications: never read as markup.
                    textFormat: Text.PlainText
                    text: root.store ? root.store.callerName : ""
                    font.pixelSize: 17; font.weight: Font.DemiBold; color: "white"
                    elide: Text.ElideRight; Layout.fillWidth: true
                }
                Text {
                    objectName: "subtitle"
                    textFormat: Text.PlainText
                    text: root.subtitleText
                    font.pixelSize: 11; color: Qt.rgba(1, 1, 1, 0.65)
                    elide: Text.ElideRight; maximumLineCount: 1; Layout.fillWidth: true
                }
            }
            AbstractButton {
                objectName: "muteIcon"
                implicitWidth: 32; implicitHeight: 32
                readonly property bool muted: root.store ? root.store.isMicrophoneMuted : false
                ToolTip.visible: hovered
                ToolTip.text: muted ? "Unmute Microphone" : "Mute Microphone"
                contentItem: Text {
                    text: parent.muted ? "🎙̸" : "📞"
                    horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 15; color: parent.muted ? root.orange : root.softGreen
                }
                onClicked: root.store.setMicrophoneMuted(!root.store.isMicrophoneMuted)
            }
        }

        // Action row
        RowLayout {
            visible: root.inCall
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            spacing: 10
            Repeater {
                model: [
                    { key: "music", label: "Music", symbol: "♪" },
                    { key: "mute", label: "", symbol: "" },
                    { key: "end", label: "End", symbol: "✆" }
                ]
                delegate: AbstractButton {
                    id: pill
                    required property var modelData
                    readonly property bool muted: root.store ? root.store.isMicrophoneMuted : false
                    readonly property string label: modelData.key === "mute" ? (muted ? "Unmute" : "Mute") : modelData.label
                    objectName: modelData.key + "Pill"
                    implicitHeight: 16 + pillText.implicitHeight
                    implicitWidth: pillText.implicitWidth + (modelData.key === "end" ? 32 : 28)
                    background: Rectangle {
                        radius: 18
                        color: pill.modelData.key === "end" ? "#FF3B30"
                             : (pill.modelData.key === "mute" && pill.muted) ? Qt.rgba(1, 0.62, 0.04, 0.2)
                             : Qt.rgba(1, 1, 1, 0.1)
                    }
                    contentItem: Text {
                        id: pillText
                        text: (pill.modelData.key === "mute" ? (pill.muted ? "🎙̸ " : "🎙 ") : pill.modelData.symbol + " ") + pill.label
                        horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 12
                        font.weight: pill.modelData.key === "end" ? Font.DemiBold : Font.Medium
                        color: pill.modelData.key === "mute" && pill.muted ? root.orange : "white"
                    }
                    onClicked: {
                        if (modelData.key === "music") {
                            if (root.runtime) {
                                root.runtime.selectedSection = "media-controls"
                                root.runtime.showingGallery = false
                            }
                        } else if (modelData.key === "mute") {
                            root.store.setMicrophoneMuted(!root.store.isMicrophoneMuted)
                        } else {
                            root.store.disconnectCall()
                        }
                    }
                }
            }
        }

        // Idle block
        ColumnLayout {
            visible: !root.inCall
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: idleRow.implicitHeight + 28
                radius: 14
                color: Qt.rgba(1, 1, 1, 0.06)
                RowLayout {
                    id: idleRow
                    anchors { fill: parent; margins: 14 }
                    spacing: 14
                    Text { text: "💬"; font.pixelSize: 24; color: Qt.rgba(1, 1, 1, 0.6) }
                    ColumnLayout {
                        spacing: 3
                        Layout.fillWidth: true
                        Text { text: "No Active Call"; font.pixelSize: 15; font.weight: Font.DemiBold; color: "white" }
                        Text {
                            objectName: "monitoringText"
                            textFormat: Text.PlainText
                            text: "Monitoring " + (root.store ? root.store.inputDeviceName : "") + " for FaceTime, Zoom, Teams & Phone calls"
                            font.pixelSize: 11; color: Qt.rgba(1, 1, 1, 0.6)
                            wrapMode: Text.WordWrap; Layout.fillWidth: true
                        }
                    }
                }
            }
            Button {
                objectName: "testCallButton"
                Layout.fillWidth: true
                text: "Test Call"
                font.pixelSize: 12; font.weight: Font.Medium
                palette.button: root.accent
                palette.buttonText: "white"
                topPadding: 8; bottomPadding: 8
                onClicked: root.store.toggleTestCall()
            }
        }

        Rectangle {
            visible: !root.inCall
            Layout.fillWidth: true
            height: 1
            color: Qt.rgba(1, 1, 1, 0.3)
        }

        // Switch block
        ColumnLayout {
            visible: !root.inCall
            spacing: 8
            Switch {
                objectName: "autoPauseSwitch"
                text: "Auto-pause media during calls"
                font.pixelSize: 11
                palette.windowText: "white"
                checked: root.store ? root.store.autoPauseMedia : true
                onToggled: root.store.autoPauseMedia = checked
            }
            Switch {
                objectName: "autoResumeSwitch"
                text: "Auto-resume media when call ends"
                font.pixelSize: 11
                palette.windowText: "white"
                checked: root.store ? root.store.autoResumeMedia : false
                onToggled: root.store.autoResumeMedia = checked
            }
        }
    }
}
