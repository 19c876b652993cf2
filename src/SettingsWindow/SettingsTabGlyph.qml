import QtQuick
import Brimlet.SettingsWindow
import Brimlet.Controls

// A tab's icon in a 19-point square: a symbol at 15 points, or an image drawn as a template in
// the foreground colour, fitted into 16 points.
Item {
    id: root

    property string iconKind: "system"
    property string iconName
    property url iconSource
    property color color: SettingsMetrics.textPrimary

    implicitWidth: 19
    implicitHeight: 19

    SymbolImage {
        anchors.centerIn: parent
        visible: root.iconKind === "system"
        name: root.iconKind === "system" ? root.iconName : ""
        size: 15
        color: root.color
    }
    TemplateImage {
        objectName: "assetGlyph"
        anchors.centerIn: parent
        width: 16
        height: 16
        visible: root.iconKind === "asset"
        source: root.iconSource
        color: root.color
    }
}
