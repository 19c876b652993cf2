import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// A hairline between rows; with a leading icon it starts under the row text.
Item {
    id: root

    property bool hasLeadingIcon: false

    Layout.fillWidth: true
    implicitHeight: 0.5

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: root.hasLeadingIcon ? 52 : 14
        anchors.rightMargin: 14
        color: SettingsMetrics.rowBorder
    }
}
