import QtQuick
import QtQuick.Layouts
import Brimlet.Island

// The expanded utility island in the overlay's panel: the main section, the tool gallery, the
// quick-tool editor or the open section's panel, inside the island frame. The overlay hands it
// its controller; the model writes the panel size back and registers the island as visible.
Item {
    id: root

    property QtObject controller

    // The island is black whatever the desktop's scheme: controls inside take a dark palette.
    palette.window: "black"
    palette.windowText: "white"
    palette.base: Qt.rgba(1, 1, 1, 0.08)
    palette.alternateBase: Qt.rgba(1, 1, 1, 0.05)
    palette.text: "white"
    palette.placeholderText: Qt.rgba(1, 1, 1, 0.45)
    palette.button: Qt.rgba(1, 1, 1, 0.12)
    palette.buttonText: "white"
    palette.brightText: "white"
    // Unchecked tabs and highlighted buttons fill with "dark": a low white, as the island's surfaces.
    palette.light: Qt.rgba(1, 1, 1, 0.22)
    palette.midlight: Qt.rgba(1, 1, 1, 0.14)
    palette.mid: Qt.rgba(1, 1, 1, 0.2)
    palette.dark: Qt.rgba(1, 1, 1, 0.1)
    palette.shadow: "black"
    palette.toolTipBase: "#2c2c2e"
    palette.toolTipText: "white"
    readonly property UtilityIslandModel model: islandModel

    // The overlay hands the controller after loading: only then can the size be written.
    onControllerChanged: {
        islandModel.controller = root.controller
        if (!root.controller)
            return
        islandModel.appear()
        frame.report()
        // Escape reaches the frame as soon as the panel holds the keyboard, without a click first.
        frame.forceActiveFocus()
    }
    Component.onDestruction: islandModel.disappear()

    // Given the controller by the handler above, before it appears.
    UtilityIslandModel { id: islandModel }
    IslandToolList { id: toolList }

    IslandPanelFrame {
        id: frame
        objectName: "islandFrame"
        anchors.fill: parent
        model: islandModel

        Loader {
            id: page
            objectName: "islandPage"
            readonly property string kind: islandModel.contentKind
            sourceComponent: kind === "editor" ? editorPage
                           : kind === "gallery" ? galleryPage
                           : kind === "section" ? sectionPage : homePage
        }
    }

    Component {
        id: homePage
        IslandHomeSection { objectName: "homeSection"; tools: toolList }
    }
    Component {
        id: galleryPage
        IslandToolGallery {
            objectName: "toolGallery"
            tools: toolList
            onSelected: (section) => islandModel.select(section)
            onCustomizeRequested: islandModel.customize()
        }
    }
    Component {
        id: editorPage
        IslandCustomizeView { objectName: "customizeView" }
    }
    Component {
        id: sectionPage
        IslandSectionContent { objectName: "sectionContent"; model: islandModel }
    }
}
