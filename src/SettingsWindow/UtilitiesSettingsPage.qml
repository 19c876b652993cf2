import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Layouts

// The island's settings arrive with the island; until then the page has no groups.
Item {
    required property SettingsEnvironment environment
    Layout.fillWidth: true
}
