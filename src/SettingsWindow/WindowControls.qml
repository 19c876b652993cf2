import QtQuick
import QtQuick.Window
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import Brimlet.Controls

// Close and minimise for the window without a title bar, at the top left as the title bar had them.
Row {
    id: root

    spacing: 8

    Repeater {
        model: [
            { name: "close", label: "Close", fill: "#ff5f57", edge: "#e0443e", glyph: "xmark" },
            { name: "minimise", label: "Minimise", fill: "#febc2e", edge: "#dea123", glyph: "minus" }
        ]
        delegate: AbstractButton {
            id: button

            required property var modelData

            objectName: "windowControl-" + modelData.name
            implicitWidth: 12
            implicitHeight: 12
            hoverEnabled: true
            // Reached with Tab and pressed with Space, as the title bar's buttons were.
            focusPolicy: Qt.TabFocus
            Accessible.name: modelData.label
            onClicked: {
                if (modelData.name === "close")
                    root.Window.window.close();
                else
                    root.Window.window.showMinimized();
            }

            background: Rectangle {
                radius: width / 2
                color: button.modelData.fill
                border.width: 0.5
                border.color: button.modelData.edge
                Rectangle {
                    objectName: "focusRing"
                    anchors.fill: parent
                    anchors.margins: -3
                    radius: width / 2
                    color: "transparent"
                    border.width: 2
                    border.color: BrimletTheme.accent
                    visible: button.visualFocus
                }
            }
            contentItem: SymbolImage {
                name: button.modelData.glyph
                size: 9
                color: "#4d0000"
                opacity: root.hovered || button.visualFocus ? 0.75 : 0
            }
        }
    }

    readonly property bool hovered: hoverWatch.hovered
    HoverHandler {
        id: hoverWatch
    }
}
