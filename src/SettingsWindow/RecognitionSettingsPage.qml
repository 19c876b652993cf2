import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Settings

// How strictly a face must match and how near it must be, as named presets, and the liveness test.
LockedStateStack {
    id: root

    required property SettingsEnvironment environment

    pageModel: RecognitionSettingsModel {
        id: pageModel
        environment: root.environment
        settings: BrimletSettings
    }

    SettingsGroup {
        objectName: "fallbackEmbedderGroup"
        visible: pageModel.fallbackEmbedderNote !== ""
        SettingsRowContent {
            title: "Face model missing"
            subtitle: pageModel.fallbackEmbedderNote
            subtitleMaxWidth: 300
            icon: "exclamationmark.triangle.fill"
            iconGradient: BadgeGradients.orange
        }
    }

    // The locked stack's column spaces its children 12 points; the two blocks stand 20 apart.
    SettingsGroup {
        Layout.bottomMargin: 8
        SettingsOptionSliderRowContent {
            objectName: "matchConfidenceSlider"
            Layout.fillWidth: true
            title: "Match confidence"
            stepLabels: ["Less strict", "Default", "More strict"]
            stopCount: 3
            index: pageModel.matchConfidenceIndex
            onIndexEdited: (index) => pageModel.setMatchConfidenceIndex(index)
        }
        SettingsGroupDivider { hasLeadingIcon: false }
        SettingsOptionSliderRowContent {
            objectName: "detectionDistanceSlider"
            Layout.fillWidth: true
            title: "Detection distance"
            stepLabels: ["Close", "Default", "Far"]
            stopCount: 3
            index: pageModel.detectionDistanceIndex
            onIndexEdited: (index) => pageModel.setDetectionDistanceIndex(index)
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SettingsSectionTitle { text: "Liveness" }
        SettingsGroup {
            SettingsRowContent {
                title: "Liveness detection"
                subtitle: "Checks that you're a live person, not a photo. May increase unlock time."
                subtitleMaxWidth: 260
                icon: "shield.lefthalf.filled"
                iconGradient: BadgeGradients.blue
                BrimletToggle {
                    objectName: "livenessToggle"
                    isOn: BrimletSettings.livenessChecksEnabled
                    onEdited: (value) => BrimletSettings.livenessChecksEnabled = value
                }
            }
            SettingsGroupDivider { hasLeadingIcon: true }
            LivenessModePicker {
                objectName: "livenessModePicker"
                selection: BrimletSettings.livenessMode
                isEnabled: BrimletSettings.livenessChecksEnabled
                onSelectionEdited: (selection) => BrimletSettings.livenessMode = selection
            }
        }
    }
}
