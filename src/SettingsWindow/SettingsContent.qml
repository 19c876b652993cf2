import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Layouts
import Brimlet.Controls

// The window's content, back to front: backdrop, the scrolling page, the header over a fading
// backdrop, and the floating tab bar. Two-finger swipes move between tabs.
Item {
    id: root

    required property SettingsEnvironment environment
    required property SettingsWindowModel windowModel
    readonly property var page: pageLoader.item

    VisualEffectView {
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        color: SettingsMetrics.windowTintColor
    }
    WindowConfigurator {}
    SwipeHostingView {
        objectName: "swipeHost"
        anchors.fill: parent
        onSwiped: (direction) => root.windowModel.selectAdjacentTab(direction)
    }

    Flickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: pageColumn.implicitHeight + 56 + 84
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: pageColumn
            x: 16
            y: 56
            width: scroller.width - 32
            spacing: 12

            Loader {
                id: pageLoader
                objectName: "pageLoader"
                Layout.fillWidth: true

                function reload() {
                    scroller.contentY = 0;
                    pageLoader.setSource(root.windowModel.pageSource, { environment: root.environment });
                }
                Component.onCompleted: pageLoader.reload()
                Connections {
                    target: root.windowModel
                    function onSelectionChanged() { pageLoader.reload() }
                }
            }
        }
    }

    // Down to where the page begins (its column starts at 56), so nothing of a page at rest is
    // veiled.
    ProgressiveHeaderBlur {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56
        opaqueHeight: 48
    }

    RowLayout {
        objectName: "header"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 52
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        HeaderActionButton {
            objectName: "headerActionButton"
            visible: !!(root.page && root.page.headerAction)
            onClicked: root.page.headerAction()
        }
        SessionLockButton {
            environment: root.environment
        }
    }

    SettingsTabBar {
        objectName: "tabBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        windowModel: root.windowModel
    }
}
