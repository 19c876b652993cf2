import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// A rounded card that stacks rows and dividers without spacing.
Rectangle {
    id: root

    default property alias content: column.data

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    color: SettingsMetrics.rowColor
    radius: 10
    border.width: 0.5
    border.color: SettingsMetrics.rowBorder
    clip: true

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0
    }
}
