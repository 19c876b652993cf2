import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Layouts
import Brimlet.Controls

// A session-locked page: the locked state and the page's own content stacked at the top; only the
// current one is visible, takes input and is seen by accessibility. The swap cross-fades.
Item {
    id: root

    required property SessionLockedPageModel pageModel
    default property alias unlockedContent: unlockedColumn.data

    Layout.fillWidth: true
    implicitHeight: root.pageModel.isSessionUnlocked ? unlockedColumn.implicitHeight : lockedState.implicitHeight

    SettingsEmptyStateView {
        id: lockedState
        objectName: "lockedState"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        icon: "lock.fill"
        message: "Session locked"
        buttonTitle: root.pageModel.unlockButtonTitle
        isButtonEnabled: !root.pageModel.isUnlocking
        caption: root.pageModel.sessionError
        onClicked: root.pageModel.unlock()

        opacity: root.pageModel.isSessionUnlocked ? 0 : 1
        enabled: !root.pageModel.isSessionUnlocked
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: SettingsMetrics.stateTransitionAnimationDuration; easing.type: SettingsMetrics.stateTransitionAnimationEasing } }
    }

    ColumnLayout {
        id: unlockedColumn
        objectName: "unlockedState"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 12

        opacity: root.pageModel.isSessionUnlocked ? 1 : 0
        enabled: root.pageModel.isSessionUnlocked
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: SettingsMetrics.stateTransitionAnimationDuration; easing.type: SettingsMetrics.stateTransitionAnimationEasing } }
    }
}
