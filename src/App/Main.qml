import QtQml
import Brimlet.Settings

// The application's root object: it owns no window of its own.
QtObject {
    id: root
    readonly property bool showsInTray: BrimletSettings.showsInTray
}
