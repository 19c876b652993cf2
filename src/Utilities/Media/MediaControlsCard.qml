import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Media

// The settings card of media detection: switch, followed source with Refresh and the connect
// buttons, the current track and previous / play-pause / next.
Item {
    id: root

    property MediaControlsStore store: MediaControlsStore
    readonly property MediaControlsCardModel model: cardModel

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 24

    MediaControlsCardModel { id: cardModel; store: root.store }

    ColumnLayout {
        id: column
        x: 14
        y: 12
        width: root.width - 28
        spacing: 11

        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: "Media detection"
                font: SettingsMetrics.systemFont(12)
                color: SettingsMetrics.textPrimary
            }
            BrimletToggle {
                objectName: "detectionSwitch"
                isOn: root.store ? root.store.isEnabled : false
                onEdited: (value) => root.store.setEnabled(value)
            }
        }

        RowLayout {
            spacing: 6
            SymbolImage { name: "dot.radiowaves.left.and.right"; size: 12; color: SettingsMetrics.textSecondary }
            Text {
                text: "Automatically follows the desktop's Now Playing"
                font: SettingsMetrics.systemFont(12)
                color: SettingsMetrics.textSecondary
            }
        }

        ColumnLayout {
            objectName: "detectionRows"
            visible: root.store && root.store.isEnabled
            Layout.fillWidth: true
            spacing: 11

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                SymbolImage { name: "dot.radiowaves.left.and.right"; size: 11; color: SettingsMetrics.textSecondary }
                Text {
                    Layout.fillWidth: true
                    text: root.store ? root.store.sourceTitle : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: SettingsMetrics.systemFont(11)
                    color: SettingsMetrics.textSecondary
                }
                CardButton {
                    objectName: "refreshButton"
                    settingsLook: true
                    text: "Refresh"
                    onClicked: root.store.refresh()
                }
            }

            Text {
                Layout.fillWidth: true
                text: "Automatically follows the active desktop media session: the players that publish it over MPRIS."
                wrapMode: Text.WordWrap
                font: SettingsMetrics.systemFont(10)
                color: SettingsMetrics.textSecondary
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                implicitWidth: 38
                implicitHeight: 38
                radius: 10
                color: SettingsMetrics.rowColor
                border.width: 0.5
                border.color: SettingsMetrics.rowBorder
                SymbolImage { anchors.centerIn: parent; name: "music.note"; size: 17; color: BrimletTheme.accent }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Text {
                    objectName: "trackLine"
                    Layout.fillWidth: true
                    text: cardModel.trackLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font: SettingsMetrics.systemFont(12, Font.Medium)
                    color: SettingsMetrics.textPrimary
                }
                Text {
                    visible: root.store && root.store.artist !== ""
                    Layout.fillWidth: true
                    text: root.store ? root.store.artist : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: SettingsMetrics.systemFont(11)
                    color: SettingsMetrics.textTertiary
                }
            }
        }

        RowLayout {
            objectName: "transportRow"
            Layout.alignment: Qt.AlignHCenter
            spacing: 18
            enabled: root.store && root.store.isAvailable
            TransportButton { objectName: "previousButton"; settingsLook: true; symbol: "backward.end.fill"; onClicked: cardModel.previous() }
            TransportButton {
                objectName: "playButton"
                settingsLook: true
                symbol: cardModel.playSymbol
                diameter: 30
                discColor: Qt.rgba(BrimletTheme.accent.r, BrimletTheme.accent.g, BrimletTheme.accent.b, 0.16)
                onClicked: cardModel.playPause()
            }
            TransportButton { objectName: "nextButton"; settingsLook: true; symbol: "forward.end.fill"; onClicked: cardModel.next() }
        }

        Text {
            objectName: "commandMessage"
            visible: text !== ""
            Layout.fillWidth: true
            text: root.store ? root.store.commandMessage : ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: SettingsMetrics.systemFont(11)
            color: "#FF9F0A"
        }
    }
}
