import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// A small on/off switch in the accent colour. It shows isOn and reports a flip through edited();
// the owner writes the value back, so its binding stays intact.
Switch {
    id: root

    property bool isOn: false
    signal edited(bool value)

    checked: root.isOn
    text: ""
    padding: 0
    spacing: 0
    implicitWidth: 32
    implicitHeight: 18
    focusPolicy: Qt.NoFocus

    onToggled: {
        const value = root.checked;
        root.checked = Qt.binding(() => root.isOn);
        root.edited(value);
    }

    indicator: Rectangle {
        x: 0
        y: (root.height - height) / 2
        width: 32
        height: 18
        radius: height / 2
        color: root.isOn ? BrimletTheme.accent : SettingsMetrics.neutralButtonFill
        border.width: 0.5
        border.color: SettingsMetrics.rowBorder

        Rectangle {
            x: root.isOn ? parent.width - width - 1 : 1
            y: 1
            width: parent.height - 2
            height: width
            radius: width / 2
            color: "white"
            Behavior on x {
                NumberAnimation { duration: 120 }
            }
        }
    }
    contentItem: null
}
