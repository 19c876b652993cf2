import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// A segmented choice on the island's dark panels: a low white track with the chosen segment
// raised, as the shelf's segments.
Rectangle {
    id: root

    // The segments' titles, in order.
    property var titles: []
    property int currentIndex: 0
    signal activated(int index)

    implicitHeight: 28
    implicitWidth: segments.implicitWidth + 4
    radius: 7
    color: Qt.rgba(1, 1, 1, 0.08)

    RowLayout {
        id: segments
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2
        Repeater {
            model: root.titles
            delegate: AbstractButton {
                id: segment
                required property int index
                required property string modelData
                readonly property bool selected: root.currentIndex === segment.index
                objectName: "segment-" + segment.modelData
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                text: segment.modelData
                hoverEnabled: true
                Accessible.role: Accessible.PageTab
                onClicked: root.activated(segment.index)
                background: Rectangle {
                    radius: 5
                    color: segment.selected ? Qt.rgba(1, 1, 1, 0.18)
                                            : segment.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                }
                contentItem: Label {
                    text: segment.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    font.weight: segment.selected ? Font.DemiBold : Font.Normal
                    color: segment.selected ? "white" : Qt.rgba(1, 1, 1, 0.6)
                }
            }
        }
    }
}
