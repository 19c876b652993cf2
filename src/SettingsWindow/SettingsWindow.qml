import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Window
import Brimlet.Controls
import Brimlet.Settings

// The settings window: its content is built only while the window is shown and onboarding is
// complete; with onboarding unfinished the window closes itself as soon as it appears.
Window {
    id: root

    required property SettingsEnvironment environment
    property alias windowModel: windowModel

    width: 500
    height: 620
    minimumWidth: 500
    minimumHeight: 620
    maximumWidth: 500
    maximumHeight: 620
    title: "Brimlet Settings"
    visible: false
    // See-through where the compositor blurs behind it: the backdrop then lets the blur show.
    color: SettingsMetrics.windowsCanSeeThrough() ? "transparent" : SettingsMetrics.isDark ? "#1e1e20" : "#ececee"

    SettingsWindowModel {
        id: windowModel
        environment: root.environment
        settings: BrimletSettings
        // Closed on the next turn, so a window being shown is closed after it appeared.
        onDismissRequested: Qt.callLater(root.close)
    }

    onVisibleChanged: {
        if (root.visible)
            windowModel.windowDidAppear();
        else
            windowModel.windowDidDisappear();
    }

    Loader {
        id: contentLoader
        objectName: "settingsContent"
        anchors.fill: parent
        // The keys reach the content (Escape closes the window from there).
        focus: true
        active: root.visible && windowModel.isContentShown
        onActiveChanged: if (!contentLoader.active) windowModel.contentDidDisappear()
        sourceComponent: SettingsContent {
            environment: root.environment
            windowModel: root.windowModel
        }
    }
}
