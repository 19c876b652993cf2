import QtQuick
import Brimlet.Controls

// A settings row whose trailing control is an action button.
SettingsRowContent {
    id: root

    property string buttonTitle
    property bool isDestructive: false
    property bool isEnabled: true
    signal clicked()

    SettingsActionButton {
        objectName: "rowActionButton"
        title: root.buttonTitle
        isDestructive: root.isDestructive
        isEnabled: root.isEnabled
        onClicked: root.clicked()
    }
}
