import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Layouts
import Brimlet.Controls

// A session-locked page whose controls are not part of the program yet: its locked state, with a
// working unlock, and nothing beneath it.
LockedStateStack {
    id: root

    required property SettingsEnvironment environment

    pageModel: SessionLockedPageModel {
        environment: root.environment
    }
}
