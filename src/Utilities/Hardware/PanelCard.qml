import QtQuick

// The rounded, faintly filled and outlined backing of the panels' cards.
Rectangle {
    id: root

    property real fillOpacity: 0.05
    property real borderOpacity: 0.08

    radius: 12
    color: Qt.rgba(1, 1, 1, root.fillOpacity)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, root.borderOpacity)
}
