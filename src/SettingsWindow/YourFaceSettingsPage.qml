import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// The enrolled faces behind the secure session, in four stacked states: locked, unreadable, not
// enrolled and enrolled. Only the current state is visible, takes input and is seen by
// accessibility; the swap cross-fades.
Item {
    id: root

    required property SettingsEnvironment environment

    YourFaceSettingsModel {
        id: pageModel
        environment: root.environment
    }

    Layout.fillWidth: true
    implicitHeight: {
        switch (pageModel.stateKind) {
        case "locked": return lockedState.implicitHeight;
        case "unreadable": return unreadableState.implicitHeight;
        case "notEnrolled": return notEnrolledState.implicitHeight;
        default: return enrolledState.implicitHeight;
        }
    }

    StateLayer {
        id: lockedState
        objectName: "lockedState"
        kind: "locked"
        currentKind: pageModel.stateKind
        implicitHeight: lockedColumn.implicitHeight
        SessionLockedColumn {
            id: lockedColumn
            width: parent.width
            unlockButtonTitle: pageModel.unlockButtonTitle
            isUnlocking: pageModel.isUnlocking
            sessionError: pageModel.sessionError
            offersReset: pageModel.offersReset
            isResetConfirmationShown: pageModel.isResetConfirmationShown && lockedState.isCurrent
            onUnlockClicked: pageModel.unlock()
            onResetRequested: pageModel.requestReset()
            onResetConfirmed: pageModel.confirmReset()
            onResetCancelled: pageModel.cancelReset()
        }
    }

    StateLayer {
        id: unreadableState
        objectName: "unreadableState"
        kind: "unreadable"
        currentKind: pageModel.stateKind
        implicitHeight: Math.max(340, unreadableColumn.implicitHeight)
        ColumnLayout {
            id: unreadableColumn
            anchors.centerIn: parent
            width: parent.width
            spacing: 12
            SymbolImage {
                Layout.alignment: Qt.AlignHCenter
                name: "exclamationmark.triangle.fill"
                size: 34
                color: SettingsMetrics.qualityFairColor
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Enrolled faces couldn't be read"
                textFormat: Text.PlainText
                font: SettingsMetrics.rowFont
                color: SettingsMetrics.textSecondary
            }
            SettingsCaption {
                objectName: "unreadableDetail"
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                text: pageModel.unreadableDetail
                horizontalAlignment: Text.AlignHCenter
            }
            SettingsCaption {
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                text: "The session key no longer matches this data. You can reset stored data to start fresh."
                horizontalAlignment: Text.AlignHCenter
            }
            ResetStoredDataButton {
                objectName: "unreadableResetButton"
                isConfirmationShown: pageModel.isResetConfirmationShown && unreadableState.isCurrent
                onClicked: pageModel.requestReset()
                onConfirmed: pageModel.confirmReset()
                onCancelled: pageModel.cancelReset()
            }
        }
    }

    StateLayer {
        id: notEnrolledState
        objectName: "notEnrolledState"
        kind: "notEnrolled"
        currentKind: pageModel.stateKind
        implicitHeight: emptyState.implicitHeight
        SettingsEmptyStateView {
            id: emptyState
            width: parent.width
            icon: "faceid"
            message: "Face enrollment"
            buttonTitle: "Set up Face Unlock"
            isButtonEnabled: pageModel.canStartFlow
            onClicked: pageModel.setUpFaceUnlock()
        }
    }

    StateLayer {
        id: enrolledState
        objectName: "enrolledState"
        kind: "enrolled"
        currentKind: pageModel.stateKind
        implicitHeight: enrolledColumn.implicitHeight

        ColumnLayout {
            id: enrolledColumn
            width: parent.width
            spacing: 12

            SettingsGroup {
                objectName: "encryptionCard"
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    Layout.rightMargin: 14
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        SettingsBadgeIcon {
                            icon: "faceid"
                            gradient: BadgeGradients.blue
                        }
                        Text {
                            text: "Face encrypted"
                            textFormat: Text.PlainText
                            font: SettingsMetrics.rowFont
                            color: SettingsMetrics.textPrimary
                        }
                        Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                        SymbolImage {
                            name: "lock.fill"
                            size: 12
                            color: SettingsMetrics.textSecondary
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.leftMargin: 38
                        text: "Enroll separate identities to use Brimlet with multiple people, accessories (ex. glasses), facial expressions, or new lighting environments. This improves recognition quality."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: SettingsMetrics.systemFont(11.5)
                        color: SettingsMetrics.textTertiary
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: -8
                SettingsSectionTitle { text: "Identities" }
                Item { Layout.fillWidth: true }
                AbstractButton {
                    objectName: "addIdentityButton"
                    Layout.rightMargin: 12
                    Layout.topMargin: 10
                    implicitWidth: 22
                    implicitHeight: 22
                    hoverEnabled: true
                    focusPolicy: Qt.NoFocus
                    enabled: pageModel.canStartFlow
                    opacity: pageModel.canStartFlow ? 1 : 0.4
                    Accessible.name: "Enroll another face"
                    ToolTip.visible: hovered
                    ToolTip.text: "Enroll another face"
                    contentItem: Item {
                        SymbolImage {
                            anchors.centerIn: parent
                            name: "plus"
                            size: 12
                            color: SettingsMetrics.textTertiary
                        }
                    }
                    background: Item {}
                    onClicked: pageModel.addIdentity()
                }
            }

            Repeater {
                model: pageModel.cards
                IdentityCard {
                    canStartFlow: pageModel.canStartFlow
                    onEnabledEdited: (enabled) => pageModel.setEnabled(identityId, enabled)
                    onRecaptureRequested: pageModel.recapture(identityId)
                    onDeleteRequested: pageModel.requestDeletion(identityId)
                }
            }

            SettingsCaption {
                objectName: "noActiveWarning"
                visible: pageModel.showsNoActiveWarning
                text: "No identities are enabled — face unlock won't recognize anyone until you switch one back on."
            }
            SettingsCaption {
                objectName: "writeError"
                visible: pageModel.writeError.length > 0
                text: pageModel.writeError
            }
        }
    }

    ConfirmationDialog {
        id: deleteDialog
        objectName: "deleteConfirmation"
        title: "Delete this enrolled face?"
        message: pageModel.deletionMessage
        confirmTitle: "Delete"
        onConfirmed: pageModel.confirmDeletion()
        onCancelled: pageModel.cancelDeletion()
    }
    Connections {
        target: pageModel
        function onPendingDeletionChanged() {
            if (pageModel.isDeletionPending)
                deleteDialog.open();
        }
    }
}
