import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// The floating capsule of tabs. Only the selected tab shows its title; the selection pill takes
// the measured frame of the selected item and glides to it.
Item {
    id: root

    required property SettingsWindowModel windowModel
    readonly property Item selectedItem: tabRepeater.count > 0 && root.windowModel.selectedIndex >= 0
                                         ? tabRepeater.itemAt(root.windowModel.selectedIndex) : null

    implicitWidth: tabRow.implicitWidth + 12
    implicitHeight: 54

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: backdrop.color
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: SettingsMetrics.tabBarTint
        border.width: 1
        border.color: SettingsMetrics.tabBarBorder
    }
    VisualEffectView {
        id: backdrop
        visible: false
    }

    Rectangle {
        id: pill
        objectName: "selectionPill"
        visible: root.selectedItem !== null
        x: root.selectedItem ? tabRow.x + root.selectedItem.x : 0
        y: root.selectedItem ? tabRow.y + root.selectedItem.y : 0
        width: root.selectedItem ? root.selectedItem.width : 0
        height: root.selectedItem ? root.selectedItem.height : 0
        radius: height / 2
        color: SettingsMetrics.selectedPillColor
        border.width: 1
        border.color: SettingsMetrics.selectedPillBorder
        Behavior on x { NumberAnimation { duration: SettingsMetrics.tabSelectionAnimationDuration; easing.type: SettingsMetrics.tabSelectionAnimationEasing } }
        Behavior on width { NumberAnimation { duration: SettingsMetrics.tabSelectionAnimationDuration; easing.type: SettingsMetrics.tabSelectionAnimationEasing } }
    }

    Row {
        id: tabRow
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Repeater {
            id: tabRepeater
            model: root.windowModel.visibleTabs

            AbstractButton {
                id: tabItem
                required property string tab
                required property string title
                required property string iconKind
                required property string iconName
                required property string iconSource
                readonly property bool isSelected: root.windowModel.selection === tabItem.tab

                objectName: "tab_" + tabItem.tab
                height: 42
                leftPadding: tabItem.isSelected ? 14 : 11
                rightPadding: tabItem.isSelected ? 14 : 11
                topPadding: 0
                bottomPadding: 0
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                Accessible.name: tabItem.title
                Accessible.selected: tabItem.isSelected
                ToolTip.visible: tabItem.hovered
                ToolTip.delay: 600
                ToolTip.text: tabItem.title

                onClicked: root.windowModel.select(tabItem.tab)

                contentItem: Row {
                    spacing: tabTitle.visible ? 7 : 0
                    SettingsTabGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        iconKind: tabItem.iconKind
                        iconName: tabItem.iconName
                        iconSource: tabItem.iconSource
                    }
                    Text {
                        id: tabTitle
                        objectName: "tabTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: tabItem.isSelected
                        text: tabItem.title
                        textFormat: Text.PlainText
                        font: SettingsMetrics.tabTitleFont
                        color: SettingsMetrics.textPrimary
                        // The title fades and slides in from 10 points to the left.
                        opacity: tabItem.isSelected ? 1 : 0
                        transform: Translate {
                            id: reveal
                            x: 0
                        }
                        onVisibleChanged: if (visible) revealAnimation.restart()
                        ParallelAnimation {
                            id: revealAnimation
                            NumberAnimation { target: tabTitle; property: "opacity"; from: 0; to: 1; duration: SettingsMetrics.tabSelectionAnimationDuration }
                            NumberAnimation { target: reveal; property: "x"; from: -10; to: 0; duration: SettingsMetrics.tabSelectionAnimationDuration; easing.type: SettingsMetrics.tabSelectionAnimationEasing }
                        }
                    }
                }
                background: Item {}
            }
        }
    }
}
