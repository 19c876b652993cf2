import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Controls

// A button with a symbol before its text on the island's dark panels. By default a rounded
// rectangle at least 96 by 28, white at low opacity or the accent colour when prominent, fading a
// little while pressed. With `capsule`: a small capsule that brightens while hovered, its symbol
// and text at `symbolSize` and `textSize`.
AbstractButton {
    id: root

    property string symbol
    property bool prominent: false
    property bool capsule: false
    property real symbolSize: 9
    property int textSize: 9

    hoverEnabled: true
    font.pixelSize: 12
    font.weight: Font.DemiBold
    padding: root.capsule ? 0 : 6
    horizontalPadding: root.capsule ? 0 : 8
    implicitWidth: root.capsule ? capsuleRow.implicitWidth + 16
                                : Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: root.capsule ? capsuleRow.implicitHeight + 8
                                 : Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)

    background: Rectangle {
        implicitWidth: root.capsule ? 0 : 96
        implicitHeight: root.capsule ? 0 : 28
        radius: root.capsule ? height / 2 : 8
        color: root.capsule ? Qt.rgba(1, 1, 1, root.hovered ? 0.14 : 0.08)
                            : root.prominent ? BrimletTheme.accent : Qt.rgba(1, 1, 1, 0.12)
        border.width: root.prominent && !root.capsule ? 0 : 0.5
        border.color: Qt.rgba(1, 1, 1, root.capsule ? 0.12 : 0.2)
        opacity: !root.capsule && root.down ? 0.8 : 1
    }
    contentItem: Item {
        implicitWidth: root.capsule ? 0 : plainRow.implicitWidth
        implicitHeight: root.capsule ? 0 : plainRow.implicitHeight
        RowLayout {
            id: capsuleRow
            visible: root.capsule
            anchors.centerIn: parent
            spacing: 4
            SymbolImage { name: root.symbol; size: root.symbolSize; color: Qt.rgba(1, 1, 1, 0.85) }
            Label {
                text: root.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: root.textSize
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.85)
            }
        }
        Row {
            id: plainRow
            visible: !root.capsule
            height: parent.height
            spacing: 6
            SymbolImage { name: root.symbol; color: "white"; size: 12; anchors.verticalCenter: parent.verticalCenter }
            Text { text: root.text; font: root.font; color: "white"; anchors.verticalCenter: parent.verticalCenter }
        }
    }
}
