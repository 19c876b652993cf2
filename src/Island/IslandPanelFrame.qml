import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island

// The chrome around every island page: a header with home, title, all tools, pin and close, and
// below it a scroll area holding the page, whose measured height it reports to the model.
FocusScope {
    id: root

    required property UtilityIslandModel model
    // The page shown below the header.
    default property alias content: holder.data
    readonly property Item page: holder.children.length > 0 ? holder.children[0] : null

    // A new page starts at the top.
    readonly property string shownTitle: root.model.title

    focus: true
    Keys.onEscapePressed: root.model.close()
    // Menus, drop-down lists and tooltips of the pages open inside the island, where the pointer
    // reaches them, not in the panel's see-through rest.
    readonly property bool confinesPopups: true
    Connections {
        target: root.ToolTip.toolTip
        function onAboutToShow() { PopupConfinement.confine(root.ToolTip.toolTip) }
    }
    // The island is unloaded with its bindings stopped: a tooltip still waiting out its delay for
    // one of its items is closed then, not opened in no window.
    Component.onCompleted: PopupConfinement.closeWithoutWindow(root.ToolTip.toolTip)
    onShownTitleChanged: scroller.contentY = 0

    function report() {
        if (root.page)
            root.model.contentHeightChanged(root.page.implicitHeight)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        RowLayout {
            id: header
            objectName: "frameHeader"
            Layout.fillWidth: true
            Layout.topMargin: root.model.cameraInset
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            spacing: 10

            // Home and title are anchored, not laid out: the title follows the button at once.
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 4
                implicitHeight: 28
                IslandHeaderButton {
                    id: homeButton
                    objectName: "homeButton"
                    visible: root.model.showHome
                    symbol: "chevron.left"
                    label: "Home"
                    onClicked: root.model.goHome()
                }
                Label {
                    objectName: "frameTitle"
                    anchors.left: homeButton.visible ? homeButton.right : parent.left
                    anchors.leftMargin: homeButton.visible ? 10 : 0
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
            }
            IslandHeaderButton {
                objectName: "galleryButton"
                symbol: "square.grid.2x2"
                label: "All tools"
                onClicked: root.model.openGallery()
            }
            IslandHeaderButton {
                objectName: "pinButton"
                symbol: root.model.pinned ? "pin.fill" : "pin"
                label: root.model.pinned ? "Unpin island" : "Keep island open"
                bright: root.model.pinned
                onClicked: root.model.pinned = !root.model.pinned
            }
            IslandHeaderButton {
                objectName: "closeButton"
                symbol: "minus"
                label: "Close island"
                onClicked: root.model.close()
            }
        }

        Flickable {
            id: scroller
            objectName: "frameScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: holder.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded; width: 4 }

            Item {
                id: holder
                width: scroller.width
                height: root.page ? root.page.implicitHeight : 0
                onChildrenChanged: {
                    for (let i = 0; i < children.length; ++i) {
                        children[i].width = Qt.binding(() => holder.width)
                        children[i].implicitHeightChanged.connect(root.report)
                    }
                    root.report()
                }
            }
        }
    }
}
