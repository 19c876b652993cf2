import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.SettingsWindow.Utilities

// The Utilities tab: an optional button that opens the island, one titled group per island utility
// area in a fixed order, and a closing note. While on screen it counts as a viewer of the island.
ColumnLayout {
    id: root

    property bool showsIslandShortcut: true
    readonly property UtilitiesPageModel pageModel: utilitiesModel

    Layout.fillWidth: true
    spacing: 12

    UtilitiesPageModel {
        id: utilitiesModel
        shown: root.visible && root.Window.window !== null && root.Window.window.visible
    }

    RowLayout {
        objectName: "islandShortcut"
        visible: root.showsIslandShortcut
        Layout.fillWidth: true
        Item { Layout.fillWidth: true }
        AccentButton {
            objectName: "openIslandButton"
            title: "Open Utility Island"
            symbol: "rectangle.topthird.inset.filled"
            onClicked: utilitiesModel.openIsland()
        }
    }

    Repeater {
        model: utilitiesModel.groups
        delegate: ColumnLayout {
            id: group
            required property var modelData
            objectName: "group-" + modelData.id
            Layout.fillWidth: true
            spacing: 8

            SettingsSectionTitle {
                objectName: "groupTitle"
                text: group.modelData.title
            }
            SettingsCaption {
                visible: group.modelData.caption.length > 0
                text: group.modelData.caption
            }
            Loader {
                Layout.fillWidth: true
                sourceComponent: groupContent[group.modelData.id] ?? null
            }
        }
    }

    readonly property var groupContent: ({
        "resting-island": restingIsland,
        "main-section-tools": quickTools,
        "island-sections": islandSections,
        "everyday": everyday,
        "system-monitor": systemMonitor,
        "battery-details": batteryDetails,
        "fan-monitor": hardware,
        "media-controls": mediaControls,
        "clipboard-shelf": clipboardShelf,
        "calendar": calendar,
        "weather": weather,
        "quick-notes": quickNotes,
        "reminders": reminders,
        "shortcuts": shortcuts,
        "network-monitor": network,
        "screen-recorder": recorder,
        "audio-control": audio,
        "call-detection": calls,
        "brightness-control": brightness,
        "ai-token-tracker": aiUsage
    })

    Component {
        id: restingIsland
        ColumnLayout {
            spacing: 12
            RestingIslandGroup { pageModel: utilitiesModel }
            WeatherRimPreview {}
        }
    }
    Component { id: quickTools; QuickToolsGroup {} }
    Component { id: islandSections; IslandSectionsGroup { pageModel: utilitiesModel } }
    Component { id: everyday; EverydayGroup { pageModel: utilitiesModel } }
    Component { id: systemMonitor; SystemMonitorGroup {} }
    Component { id: batteryDetails; BatteryDetailsGroup {} }
    Component { id: hardware; HardwareGroup {} }
    Component { id: mediaControls; MediaControlsGroup {} }
    Component { id: clipboardShelf; ClipboardShelfGroup {} }
    Component { id: calendar; CalendarGroup {} }
    Component { id: weather; WeatherGroup {} }
    Component { id: quickNotes; QuickNotesGroup {} }
    Component { id: reminders; RemindersGroup {} }
    Component { id: shortcuts; ShortcutsGroup {} }
    Component { id: network; NetworkGroup {} }
    Component { id: recorder; ScreenRecorderGroup { pageModel: utilitiesModel } }
    Component { id: audio; AudioGroup {} }
    Component { id: calls; CallsGroup {} }
    Component { id: brightness; BrightnessGroup {} }
    Component { id: aiUsage; AIUsageGroup {} }

    SettingsSectionTitle {
        objectName: "closingTitle"
        text: utilitiesModel.closingTitle
    }
    SettingsCaption {
        objectName: "closingNote"
        text: utilitiesModel.closingNote
    }
}
