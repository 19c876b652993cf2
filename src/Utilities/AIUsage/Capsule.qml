import QtQuick

// A rectangle with fully rounded ends and a hairline border, transparent unless set.
Rectangle {
    radius: height / 2
    border.width: 0.5
    border.color: "transparent"
}
