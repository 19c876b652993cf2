import QtQuick
import QtQuick.Layouts
import Brimlet.Island

// The expanded utility island in the overlay's panel: the main section, the tool gallery, the
// quick-tool editor or the open section's panel, inside the island frame. The overlay hands it
// its controller; the model writes the panel size back and registers the island as visible.
Item {
    id: root

    property QtObject controller
    readonly property UtilityIslandModel model: islandModel

    // The overlay hands the controller after loading: only then can the size be written.
    onControllerChanged: {
        islandModel.controller = root.controller
        if (!root.controller)
            return
        islandModel.appear()
        frame.report()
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
