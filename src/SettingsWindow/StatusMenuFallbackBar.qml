import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// The tray menu's commands while no tray shows it, above every page and whether or not the session
// is unlocked: the island and Quit, each with its shortcut, and how to get a tray on this desktop.
ColumnLayout {
    id: root

    required property StatusMenuFallback fallback

    objectName: "statusMenuFallback"
    visible: !!root.fallback && root.fallback.isShown
    spacing: 8

    component CommandButton: AbstractButton {
        id: button
        property string title
        property string shortcut
        leftPadding: 14
        rightPadding: 14
        topPadding: 6
        bottomPadding: 6
        focusPolicy: Qt.NoFocus
        Accessible.name: button.title
        contentItem: RowLayout {
            spacing: 10
            Text {
                text: button.title
                textFormat: Text.PlainText
                font: SettingsMetrics.systemFont(12, Font.Medium)
                color: SettingsMetrics.textPrimary
            }
            Text {
                text: button.shortcut
                textFormat: Text.PlainText
                font: SettingsMetrics.systemFont(12)
                color: SettingsMetrics.textSecondary
            }
        }
        background: Rectangle {
            radius: height / 2
            color: SettingsMetrics.neutralButtonFill
            border.width: 0.5
            border.color: SettingsMetrics.rowBorder
        }
    }

    SettingsCaption {
        objectName: "trayHint"
        visible: text.length > 0
        text: root.fallback ? root.fallback.trayHint : ""
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        CommandButton {
            objectName: "fallbackIslandButton"
            title: root.fallback ? root.fallback.islandTitle : ""
            shortcut: root.fallback ? root.fallback.islandShortcut : ""
            onClicked: root.fallback.showIsland()
        }
        Item { Layout.fillWidth: true }
        CommandButton {
            objectName: "fallbackQuitButton"
            title: root.fallback ? root.fallback.quitTitle : ""
            shortcut: root.fallback ? root.fallback.quitShortcut : ""
            onClicked: root.fallback.quit()
        }
    }
    Shortcut {
        sequence: root.fallback ? root.fallback.quitShortcut : ""
        enabled: root.visible
        onActivated: root.fallback.quit()
    }
}
