import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// A usage total: symbol and title, the value large, a caption below.
Rectangle {
    id: usage
    property string icon
    property color iconColor
    property string title
    property string value
    property string caption
    Layout.fillWidth: true
    implicitHeight: usageColumn.implicitHeight + 20
    radius: 12
    color: Qt.rgba(1, 1, 1, 0.06)
    border.width: 0.5
    border.color: Qt.rgba(1, 1, 1, 0.1)
    ColumnLayout {
        id: usageColumn
        anchors.fill: parent
        anchors.margins: 10
        spacing: 3
        RowLayout {
            spacing: 6
            SymbolImage { name: usage.icon; size: 11; color: usage.iconColor }
            Caption { text: usage.title; font.pixelSize: 11; font.weight: Font.Medium; color: Qt.rgba(1, 1, 1, 0.6) }
            Item { Layout.fillWidth: true }
        }
        Caption { objectName: "usageValue"; text: usage.value; font.pixelSize: 20; font.bold: true }
        Caption { objectName: "usageCaption"; text: usage.caption; font.pixelSize: 10; color: Qt.rgba(1, 1, 1, 0.6) }
    }
}
