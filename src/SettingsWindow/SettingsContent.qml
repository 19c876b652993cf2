import QtQuick
import QtQuick.Window
import Brimlet.SettingsWindow
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimlet.Controls

// The window's content, back to front: backdrop, the scrolling page, the header over a fading
// backdrop, and the floating tab bar. Two-finger swipes move between tabs.
Item {
    id: root

    required property SettingsEnvironment environment
    required property SettingsWindowModel windowModel
    readonly property var page: pageLoader.item

    // Escape and Ctrl+W close the window, as the desktop's title bar would; while a dialog or menu
    // holds the keys, Escape is left to it.
    focus: true
    readonly property Item focusedItem: root.Window.activeFocusItem
    // Where the window's dialogs and menus open.
    readonly property Item overlay: T.Overlay.overlay
    readonly property bool popupHasKeys: {
        for (let item = root.focusedItem; item; item = item.parent)
            if (item === root.overlay)
                return true;
        return false;
    }
    // The content is unloaded as the window closes: a tooltip still waiting out its delay for one
    // of its items (a tab under the resting pointer) is closed then, not opened in no window.
    Component.onCompleted: PopupConfinement.closeWithoutWindow(root.T.ToolTip.toolTip)
    Shortcut {
        objectName: "closeShortcut"
        sequences: root.popupHasKeys ? ["Ctrl+W"] : ["Escape", "Ctrl+W"]
        onActivated: root.Window.window.close()
    }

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

            // Shown on every page while a change could not be written; gone once a retry succeeds.
            Rectangle {
                id: saveBanner
                objectName: "saveFailureBanner"
                readonly property string text: root.windowModel.settings ? root.windowModel.settings.saveFailureText : ""
                visible: text.length > 0
                Layout.fillWidth: true
                implicitHeight: bannerRow.implicitHeight + 16
                radius: 10
                color: Qt.rgba(SettingsMetrics.systemRed.r, SettingsMetrics.systemRed.g, SettingsMetrics.systemRed.b, 0.14)
                border.width: 1
                border.color: Qt.rgba(SettingsMetrics.systemRed.r, SettingsMetrics.systemRed.g, SettingsMetrics.systemRed.b, 0.45)

                RowLayout {
                    id: bannerRow
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    spacing: 8
                    SymbolImage {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        name: "exclamationmark.triangle.fill"
                        size: 12
                        color: SettingsMetrics.systemRed
                    }
                    Text {
                        objectName: "saveFailureText"
                        Layout.fillWidth: true
                        text: saveBanner.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: SettingsMetrics.systemFont(11)
                        color: SettingsMetrics.textPrimary
                    }
                }
            }

            // Said once: the settings file was found damaged at this start.
            Rectangle {
                id: damagedBanner
                objectName: "damagedFileBanner"
                readonly property string text: root.windowModel.settings ? root.windowModel.settings.damagedFileNotice : ""
                visible: text.length > 0
                Layout.fillWidth: true
                implicitHeight: damagedRow.implicitHeight + 16
                radius: 10
                color: SettingsMetrics.rowColor
                border.width: 1
                border.color: SettingsMetrics.rowBorder

                RowLayout {
                    id: damagedRow
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: 12
                    anchors.rightMargin: 8
                    spacing: 8
                    SymbolImage {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        name: "exclamationmark.triangle.fill"
                        size: 12
                        color: SettingsMetrics.textSecondary
                    }
                    Text {
                        objectName: "damagedFileText"
                        Layout.fillWidth: true
                        text: damagedBanner.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: SettingsMetrics.systemFont(11)
                        color: SettingsMetrics.textPrimary
                    }
                    SettingsActionButton {
                        objectName: "damagedFileDismiss"
                        Layout.alignment: Qt.AlignTop
                        title: root.windowModel.settings ? root.windowModel.settings.damagedFileNoticeButtonTitle : ""
                        onClicked: root.windowModel.settings.dismissDamagedFileNotice()
                    }
                }
            }

            StatusMenuFallbackBar {
                Layout.fillWidth: true
                fallback: root.environment.statusMenuFallback
            }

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

    // The title bar is see-through: the strip behind the header's buttons moves the window, through
    // the window manager where it offers that, else by following the pointer.
    MouseArea {
        id: titleBarDrag
        objectName: "titleBarDragArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 52
        property point pressedAt
        property bool followsPointer: false
        onPressed: (mouse) => {
            titleBarDrag.followsPointer = !root.Window.window.startSystemMove();
            titleBarDrag.pressedAt = Qt.point(mouse.x, mouse.y);
        }
        onPositionChanged: (mouse) => {
            if (!titleBarDrag.followsPointer)
                return;
            root.Window.window.x += mouse.x - titleBarDrag.pressedAt.x;
            root.Window.window.y += mouse.y - titleBarDrag.pressedAt.y;
        }
        onReleased: titleBarDrag.followsPointer = false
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

        WindowControls {
            objectName: "windowControls"
            Layout.alignment: Qt.AlignVCenter
        }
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
