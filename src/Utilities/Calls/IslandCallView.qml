import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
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

    readonly property bool inCall: store ? store.isCallActive : false
    readonly property bool muted: store ? store.isMicrophoneMuted : false
    readonly property color softGreen: Qt.rgba(0.55, 0.88, 0.68, 1)
    readonly property color orange: "#FF9F0A"

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 8

    component Pill: AbstractButton {
        id: pill
        property string symbol
        property string label
        property color textColor: "white"
        property color fill: Qt.rgba(1, 1, 1, 0.1)
        property int weight: Font.Medium
        property int inset: 14
        implicitHeight: pillRow.implicitHeight + 16
        implicitWidth: pillRow.implicitWidth + 2 * inset
        background: Rectangle { radius: 18; color: pill.fill }
        contentItem: Item {
            RowLayout {
                id: pillRow
                anchors.centerIn: parent
                spacing: 5
                SymbolImage { name: pill.symbol; size: 12; color: pill.textColor }
                Text {
                    text: pill.label
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: pill.weight
                    color: pill.textColor
                }
            }
        }
    }

    component LabelledSwitch: RowLayout {
        id: row
        property alias title: label.text
        property bool isOn
        signal edited(bool value)
        spacing: 8
        // The settings toggle with a track that shows on the island's dark panel when off.
        Switch {
            id: toggle
            objectName: row.objectName + "Toggle"
            checked: row.isOn
            padding: 0
            implicitWidth: 32; implicitHeight: 18
            focusPolicy: Qt.NoFocus
            onToggled: {
                const value = toggle.checked
                toggle.checked = Qt.binding(() => row.isOn)
                row.edited(value)
            }
            indicator: Rectangle {
                width: 32; height: 18; radius: 9
                y: (toggle.height - height) / 2
                color: toggle.checked ? BrimletTheme.accent : Qt.rgba(1, 1, 1, 0.18)
                Rectangle {
                    x: toggle.checked ? parent.width - width - 1 : 1
                    y: 1
                    width: 16; height: 16; radius: 8
                    color: "white"
                    Behavior on x { NumberAnimation { duration: 120 } }
                }
            }
            contentItem: null
        }
        Text { id: label; textFormat: Text.PlainText; font.pixelSize: 11; color: "white" }
    }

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
                implicitWidth: 48; implicitHeight: 48; radius: 24
                gradient: Gradient {
                    orientation: Gradient.Vertical
                    GradientStop { position: 0; color: Qt.rgba(0.16, 0.38, 0.28, 1) }
                    GradientStop { position: 1; color: Qt.rgba(0.10, 0.24, 0.18, 1) }
                }
                Text {
                    anchors.centerIn: parent
                    text: root.store ? root.store.callerInitials : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 17; font.weight: Font.DemiBold
                    color: root.softGreen
                }
            }
            ColumnLayout {
                spacing: 3
                Layout.fillWidth: true
                Layout.minimumWidth: 8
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
                    text: root.store ? root.store.callSubtitle : ""
                    font.pixelSize: 11; color: Qt.rgba(1, 1, 1, 0.65)
                    elide: Text.ElideRight; maximumLineCount: 1; Layout.fillWidth: true
                }
            }
            AbstractButton {
                objectName: "muteIcon"
                readonly property bool muted: root.muted
                implicitWidth: 32; implicitHeight: 32
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: muted ? "Unmute Microphone" : "Mute Microphone"
                contentItem: SymbolImage {
                    name: parent.muted ? "mic.slash.fill" : "phone.fill"
                    size: 15
                    color: parent.muted ? root.orange : root.softGreen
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
            Pill {
                objectName: "musicPill"
                symbol: "music.note"; label: "Music"
                onClicked: {
                    if (root.runtime) {
                        root.runtime.selectedSection = "media-controls"
                        root.runtime.showingGallery = false
                    }
                }
            }
            Pill {
                objectName: "mutePill"
                symbol: root.muted ? "mic.slash.fill" : "mic.fill"
                label: root.muted ? "Unmute" : "Mute"
                textColor: root.muted ? root.orange : "white"
                fill: root.muted ? Qt.rgba(1, 0.62, 0.04, 0.2) : Qt.rgba(1, 1, 1, 0.1)
                onClicked: root.store.setMicrophoneMuted(!root.store.isMicrophoneMuted)
            }
            Pill {
                objectName: "endPill"
                symbol: "phone.down.fill"; label: "End"
                weight: Font.DemiBold; inset: 16
                fill: "#FF3B30"
                onClicked: root.store.disconnectCall()
            }
        }
        // Why "End" left the call going.
        Text {
            objectName: "hangUpMessage"
            visible: root.inCall && text.length > 0
            text: root.store ? root.store.hangUpMessage : ""
            textFormat: Text.PlainText
            font.pixelSize: 11; color: root.orange
            wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true; Layout.leftMargin: 4; Layout.rightMargin: 4
        }
        // Why the call's browser shows none of its pages.
        Text {
            objectName: "pagesMessage"
            visible: root.inCall && text.length > 0
            text: root.store ? root.store.pagesMessage : ""
            textFormat: Text.PlainText
            font.pixelSize: 11; color: Qt.rgba(1, 1, 1, 0.6)
            wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true; Layout.leftMargin: 4; Layout.rightMargin: 4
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
                    SymbolImage { name: "phone.bubble.left"; size: 24; color: Qt.rgba(1, 1, 1, 0.6) }
                    ColumnLayout {
                        spacing: 3
                        Layout.fillWidth: true
                        Text {
                            text: "No Active Call"; textFormat: Text.PlainText
                            font.pixelSize: 15; font.weight: Font.DemiBold; color: "white"
                        }
                        Text {
                            objectName: "monitoringText"
                            textFormat: Text.PlainText
                            text: "Monitoring " + (root.store ? root.store.inputDeviceName : "") + " for Zoom, Teams, Meet & WhatsApp calls"
                            font.pixelSize: 11; color: Qt.rgba(1, 1, 1, 0.6)
                            wrapMode: Text.WordWrap; Layout.fillWidth: true
                        }
                        Text {
                            objectName: "windowLimit"
                            visible: text.length > 0
                            textFormat: Text.PlainText
                            text: root.store ? root.store.windowLimitText : ""
                            font.pixelSize: 10; color: root.orange
                            wrapMode: Text.WordWrap; Layout.fillWidth: true
                        }
                    }
                }
            }
            AbstractButton {
                id: testCall
                objectName: "testCallButton"
                Layout.fillWidth: true
                implicitHeight: testRow.implicitHeight + 16
                background: Rectangle {
                    radius: 8
                    color: testCall.down ? Qt.darker(BrimletTheme.accent, 1.2) : BrimletTheme.accent
                }
                contentItem: Item {
                    RowLayout {
                        id: testRow
                        anchors.centerIn: parent
                        spacing: 6
                        SymbolImage { name: "phone.badge.waveform.fill"; size: 12; color: "white" }
                        Text {
                            text: "Test Call"; textFormat: Text.PlainText
                            font.pixelSize: 12; font.weight: Font.Medium; color: "white"
                        }
                    }
                }
                onClicked: root.store.toggleTestCall()
            }
        }

        Rectangle {
            visible: !root.inCall
            Layout.fillWidth: true
            implicitHeight: 1
            color: Qt.rgba(1, 1, 1, 0.3)
        }

        // Switch block
        ColumnLayout {
            visible: !root.inCall
            spacing: 8
            LabelledSwitch {
                objectName: "autoPauseSwitch"
                title: "Auto-pause media during calls"
                isOn: root.store ? root.store.autoPauseMedia : true
                onEdited: value => root.store.autoPauseMedia = value
            }
            LabelledSwitch {
                objectName: "autoResumeSwitch"
                title: "Auto-resume media when call ends"
                isOn: root.store ? root.store.autoResumeMedia : false
                onEdited: value => root.store.autoResumeMedia = value
            }
        }
    }
}
