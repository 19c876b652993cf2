import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.FaceRecognition
import Brimlet.Settings

// Which camera face unlock uses for each display context, and a preview of the camera it would
// pick now, started only on request. While unlocked the page offers the header's refresh button.
LockedStateStack {
    id: root

    required property SettingsEnvironment environment
    // The header's refresh of the camera list; none while the session is locked.
    readonly property var headerAction: pageModel.isSessionUnlocked ? function() { pageModel.refreshDevices() } : null

    pageModel: CameraSettingsModel {
        id: pageModel
        environment: root.environment
        settings: BrimletSettings
    }

    Component.onDestruction: pageModel.pageDidDisappear()

    component CameraRow: SettingsRowContent {
        id: row
        required property string context
        required property string label
        SettingsMenuPickerPill {
            objectName: "cameraPill"
            label: row.label
            choices: pageModel.devices
            onChosen: (choiceId) => pageModel.chooseCamera(row.context, choiceId)
            MenuItem {
                text: "System default"
                onTriggered: pageModel.chooseCamera(row.context, "")
            }
        }
    }

    SettingsGroup {
        CameraRow {
            objectName: "defaultCameraRow"
            title: "Default"
            icon: "camera.fill"
            iconGradient: BadgeGradients.blue
            context: "default"
            label: pageModel.defaultCameraLabel
        }
        SettingsGroupDivider { hasLeadingIcon: true }
        CameraRow {
            objectName: "builtInDisplayCameraRow"
            title: "Built-in display"
            icon: "laptopcomputer"
            iconGradient: BadgeGradients.teal
            context: "builtInDisplay"
            label: pageModel.builtInDisplayCameraLabel
        }
        SettingsGroupDivider { hasLeadingIcon: true }
        CameraRow {
            objectName: "externalDisplayCameraRow"
            title: "External display"
            icon: "display.2"
            iconGradient: BadgeGradients.purple
            context: "externalDisplay"
            label: pageModel.externalDisplayCameraLabel
        }
    }

    SettingsSectionTitle {
        text: "Preview"
        Layout.bottomMargin: -4
    }

    Rectangle {
        objectName: "previewArea"
        Layout.fillWidth: true
        Layout.preferredHeight: 220
        radius: 10
        color: SettingsMetrics.rowColor
        clip: true

        CameraPreviewView {
            objectName: "cameraPreview"
            anchors.fill: parent
            visible: pageModel.isPreviewShown
            session: pageModel.isPreviewShown ? pageModel.previewCamera.session : null
        }
        SettingsPrimaryButton {
            objectName: "showPreviewButton"
            anchors.centerIn: parent
            visible: !pageModel.isPreviewShown
            title: "Show preview"
            onClicked: pageModel.showPreview()
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: 0.5
            border.color: SettingsMetrics.rowBorder
        }
    }

    SettingsCaption {
        objectName: "previewError"
        visible: pageModel.previewError.length > 0
        text: pageModel.previewError
    }
}
