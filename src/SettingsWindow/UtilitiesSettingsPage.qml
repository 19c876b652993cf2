import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Layouts

// The Utilities page binds the island's stores, which sit above the settings window; it is loaded
// by its address from the application that links both.
Loader {
    id: root
    required property SettingsEnvironment environment
    Layout.fillWidth: true
    source: "qrc:/qt/qml/Brimlet/SettingsWindow/Utilities/UtilitiesPage.qml"
    onLoaded: item.showsIslandShortcut = true
}
