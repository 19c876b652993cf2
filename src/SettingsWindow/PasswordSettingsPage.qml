import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Settings

// The stored password in three stacked states: none stored, session locked and unlocked. Only
// the current state is visible, takes input and is seen by accessibility; the swap cross-fades.
Item {
    id: root

    required property SettingsEnvironment environment

    PasswordSettingsModel {
        id: pageModel
        environment: root.environment
        settings: BrimletSettings
    }

    Layout.fillWidth: true
    implicitHeight: {
        switch (pageModel.pageState) {
        case "noPassword": return noPasswordState.implicitHeight;
        case "locked": return lockedState.implicitHeight;
        default: return unlockedState.implicitHeight;
        }
    }

    StateLayer {
        id: noPasswordState
        objectName: "noPasswordState"
        kind: "noPassword"
        currentKind: pageModel.pageState
        implicitHeight: emptyState.implicitHeight
        SettingsEmptyStateView {
            id: emptyState
            width: parent.width
            icon: "lock.fill"
            message: "Set up a password"
            buttonTitle: "Set password"
            caption: pageModel.statusMessage
            onClicked: pageModel.startPasswordOnly()
        }
    }

    StateLayer {
        id: lockedState
        objectName: "lockedState"
        kind: "locked"
        currentKind: pageModel.pageState
        implicitHeight: lockedColumn.implicitHeight
        SessionLockedColumn {
            id: lockedColumn
            width: parent.width
            unlockButtonTitle: pageModel.unlockButtonTitle
            isUnlocking: pageModel.isUnlocking
            sessionError: pageModel.sessionError
            offersReset: pageModel.offersReset
            isResetConfirmationShown: pageModel.isResetConfirmationShown
            caption: pageModel.statusMessage
            onUnlockClicked: pageModel.unlock()
            onResetRequested: pageModel.requestReset()
            onResetConfirmed: pageModel.confirmReset()
            onResetCancelled: pageModel.cancelReset()
        }
    }

    StateLayer {
        id: unlockedState
        objectName: "unlockedState"
        kind: "unlocked"
        currentKind: pageModel.pageState
        implicitHeight: unlockedColumn.implicitHeight

        ColumnLayout {
            id: unlockedColumn
            width: parent.width
            spacing: 12

            SettingsCaption {
                objectName: "refusalCaption"
                visible: pageModel.refusalNotice.length > 0
                text: pageModel.refusalNotice
            }
            SettingsGroup {
                SettingsRowContent {
                    title: "Password encrypted"
                    icon: "key.fill"
                    iconGradient: BadgeGradients.blue
                    SymbolImage {
                        name: "lock.fill"
                        size: 12
                        color: SettingsMetrics.textSecondary
                    }
                }
                SettingsGroupDivider { hasLeadingIcon: true }
                SettingsSteppedSliderRowContent {
                    objectName: "autoLockSlider"
                    title: "Auto lock session"
                    valueLabel: pageModel.autoLockLabel
                    icon: "timer"
                    iconGradient: BadgeGradients.orange
                    stopCount: 4
                    index: pageModel.autoLockIndex
                    onIndexEdited: (index) => pageModel.setAutoLockIndex(index)
                }
                SettingsGroupDivider { hasLeadingIcon: true }
                SettingsRowContent {
                    title: "Change password"
                    icon: "lock.rotation"
                    iconGradient: BadgeGradients.teal
                    SettingsPrimaryButton {
                        objectName: "changePasswordButton"
                        title: "Change"
                        compact: true
                        onClicked: pageModel.startPasswordOnly()
                    }
                }
                SettingsGroupDivider { hasLeadingIcon: true }
                SettingsRowContent {
                    title: "Remove password"
                    icon: "trash.fill"
                    iconGradient: BadgeGradients.red
                    HoldToConfirmButton {
                        objectName: "removePasswordButton"
                        title: "Remove"
                        holdDuration: 3
                        onConfirmed: pageModel.removePassword()
                    }
                }
            }
            SettingsCaption {
                objectName: "statusCaption"
                visible: pageModel.statusMessage.length > 0
                text: pageModel.statusMessage
            }
        }
    }
}
