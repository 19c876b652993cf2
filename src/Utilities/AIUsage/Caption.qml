import QtQuick
import QtQuick.Controls

// The panel's plain white text, cut short with an ellipsis.
Label {
    textFormat: Text.PlainText
    color: "white"
    elide: Text.ElideRight
}
