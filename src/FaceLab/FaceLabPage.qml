import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.FaceLab
import Brimlet.FaceRecognition
import Brimlet.SettingsWindow

// The face lab: the live camera through detection, recognition and liveness, every measurement and
// decision, sample capture, Identify and threshold calibration. Leaving the page stops its camera.
ColumnLayout {
    id: root

    required property SettingsEnvironment environment
    readonly property FaceLabPageModel model: pageModel

    spacing: 16

    FaceLabPageModel {
        id: pageModel
        environment: root.environment
    }

    component Caption: Text {
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: SettingsMetrics.textSecondary
        wrapMode: Text.Wrap
    }
    component Mono: Text {
        Layout.fillWidth: true
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.family: SettingsMetrics.monospacedFontFamily
        color: SettingsMetrics.textSecondary
    }
    component Dot: Rectangle {
        property real diameter: 8
        implicitWidth: diameter
        implicitHeight: diameter
        radius: diameter / 2
    }
    component Box: GroupBox {
        Layout.fillWidth: true
        topPadding: 28
        label: Text {
            x: 6
            text: parent.title
            font.bold: true
            color: SettingsMetrics.textPrimary
        }
    }

    // Header.
    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: "Face Lab — On-Device Face Recognition (Debug)"
            wrapMode: Text.Wrap
            font.pixelSize: 13
            font.bold: true
            color: SettingsMetrics.textPrimary
        }
        FaceLabButton { objectName: "previewSuccess"; text: "Preview ✓"; enabled: pageModel.canPreviewScan; onClicked: pageModel.previewSuccess() }
        FaceLabButton { objectName: "previewFailure"; text: "Preview ✗"; enabled: pageModel.canPreviewScan; onClicked: pageModel.previewFailure() }
        FaceLabButton {
            objectName: "startOnboarding"
            text: "Start Onboarding"
            enabled: pageModel.canStartOnboarding
            onClicked: pageModel.controller.startFullOnboarding()
        }
    }

    // Model status.
    RowLayout {
        Layout.fillWidth: true
        Dot { color: pageModel.usingFallbackEmbedder ? "orange" : "green" }
        Caption { text: pageModel.embedderText; color: SettingsMetrics.textPrimary }
        Caption { visible: pageModel.usingFallbackEmbedder; text: "(ArcFace unavailable — see log)"; color: "orange" }
        Item { Layout.fillWidth: true }
        Caption {
            objectName: pageModel.isScanPreviewShowing ? "scanPreviewShowing" : "scanPreviewEnded"
            visible: text.length > 0
            text: pageModel.scanPreviewText
        }
    }

    // Session lock banner.
    RowLayout {
        objectName: "lockBanner"
        Layout.fillWidth: true
        visible: pageModel.isLocked
        Dot { color: "red" }
        Caption { Layout.fillWidth: true; text: "Session locked — enrolled faces are encrypted and can't be read or saved yet."; color: SettingsMetrics.textPrimary }
        FaceLabButton { objectName: "unlockButton"; text: "Unlock"; onClicked: pageModel.controller.unlockSession() }
    }
    RowLayout {
        objectName: "sessionErrorRow"
        Layout.fillWidth: true
        visible: pageModel.isLocked && pageModel.sessionError !== ""
        Caption { Layout.fillWidth: true; text: pageModel.sessionError; color: "red" }
        FaceLabButton {
            objectName: "resetButton"
            visible: pageModel.offersReset
            text: "Reset & Re-initialize"
            onClicked: pageModel.controller.requestReset()
        }
    }
    readonly property bool isResetAsked: pageModel.isResetConfirmationShown
    readonly property bool isCaptureAsked: pageModel.captureQuestion !== ""
    onIsResetAskedChanged: root.isResetAsked ? resetDialog.open() : resetDialog.close()
    onIsCaptureAskedChanged: root.isCaptureAsked ? captureDialog.open() : captureDialog.close()
    ConfirmationDialog {
        id: resetDialog
        objectName: "resetConfirmation"
        title: "Reset all stored data?"
        message: "This deletes the stored password, the session key and every enrolled face, after you authenticate. It can't be undone."
        confirmTitle: "Reset"
        onConfirmed: pageModel.controller.confirmReset()
        onCancelled: pageModel.controller.cancelReset()
    }
    ConfirmationDialog {
        id: captureDialog
        objectName: "captureConfirmation"
        title: "Replace the enrolled samples?"
        message: pageModel.captureQuestion
        confirmTitle: "Replace"
        onConfirmed: pageModel.controller.confirmCapture()
        onCancelled: pageModel.controller.cancelCapture()
    }

    Box {
        title: "Camera Preview"
        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Dot { diameter: 10; color: pageModel.isCameraRunning ? "green" : "gray" }
                Text { text: pageModel.cameraStatusText; color: SettingsMetrics.textPrimary }
                Item { Layout.fillWidth: true }
                FaceLabButton { objectName: "cameraButton"; text: pageModel.cameraButtonTitle; onClicked: pageModel.toggleCamera() }
            }
            Caption { Layout.fillWidth: true; visible: pageModel.cameraError !== ""; text: pageModel.cameraError; color: "red" }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 300
                radius: 8
                color: Qt.rgba(0, 0, 0, 0.05)
                clip: true
                CameraPreviewView {
                    objectName: "cameraPreview"
                    anchors.fill: parent
                    session: pageModel.cameraSession
                    faces: pageModel.faceBoxes
                }
            }
        }
    }

    Box {
        title: "Detection"
        RowLayout {
            anchors.fill: parent
            spacing: 16
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 6
                Text { objectName: "facesText"; text: pageModel.facesText; color: SettingsMetrics.textPrimary }
                Text {
                    objectName: "qualityText"
                    text: pageModel.qualityText
                    color: pageModel.hasQuality ? SettingsMetrics.textPrimary : SettingsMetrics.textSecondary
                }
                Caption { visible: pageModel.hasResult; text: pageModel.alignmentText }
                Caption { visible: pageModel.hasResult; text: pageModel.embeddingText }
                Caption { visible: pageModel.hasResult; text: pageModel.poseText; font.family: SettingsMetrics.monospacedFontFamily }
            }
            Item { Layout.fillWidth: true }
            ColumnLayout {
                spacing: 4
                Caption { Layout.alignment: Qt.AlignHCenter; text: "Aligned input" }
                Rectangle {
                    Layout.preferredWidth: 96
                    Layout.preferredHeight: 96
                    radius: 6
                    clip: true
                    color: pageModel.hasResult ? "transparent" : Qt.rgba(0.5, 0.5, 0.5, 0.15)
                    PaintedImage {
                        objectName: "alignedFace"
                        fillMode: PaintedImage.Fit
                        anchors.fill: parent
                        visible: pageModel.hasResult
                        image: pageModel.alignedImage
                        Accessible.name: "Aligned face"
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: !pageModel.hasResult
                        text: "No face"
                        font.pixelSize: 10
                        color: SettingsMetrics.textSecondary
                    }
                }
            }
        }
    }

    Box {
        title: "Liveness"
        ColumnLayout {
            anchors.fill: parent
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Dot {
                    diameter: 10
                    color: pageModel.decisionColor === "secondary" ? SettingsMetrics.textSecondary : pageModel.decisionColor
                }
                Text {
                    objectName: "decisionText"
                    text: pageModel.decisionText
                    font.family: SettingsMetrics.monospacedFontFamily
                    color: SettingsMetrics.textPrimary
                }
                Item { Layout.fillWidth: true }
                Caption { text: pageModel.frameCountText }
            }
            RowLayout {
                spacing: 8
                Caption { text: "Mode"; color: SettingsMetrics.textPrimary }
                RowLayout {
                    objectName: "modePicker"
                    Layout.preferredWidth: 220
                    spacing: 0
                    Repeater {
                        model: [{ mode: "light", title: "Light" }, { mode: "heavy", title: "Heavy" }]
                        delegate: FaceLabButton {
                            required property var modelData
                            Layout.fillWidth: true
                            text: modelData.title
                            highlighted: pageModel.livenessMode === modelData.mode
                            onClicked: pageModel.livenessMode = modelData.mode
                        }
                    }
                }
            }
            Caption { Layout.fillWidth: true; text: pageModel.modeDescription; font.pixelSize: 10 }
            Rectangle { Layout.fillWidth: true; height: 1; color: SettingsMetrics.rowBorder }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text { text: "Deny — evidence of a spoof"; font.pixelSize: 11; font.weight: Font.DemiBold; color: SettingsMetrics.textPrimary }
                Repeater {
                    model: pageModel.denyCues
                    delegate: FaceLabCueRow { Layout.fillWidth: true; onToggled: (cue, on) => pageModel.setCueEnabled(cue, on) }
                }
                Caption {
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    font.pixelSize: 10
                    text: "Either one firing fails face unlock outright, and overrides any confirmation."
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text { text: "Confirm — evidence of a real face"; font.pixelSize: 11; font.weight: Font.DemiBold; color: SettingsMetrics.textPrimary }
                Repeater {
                    model: pageModel.confirmCues
                    delegate: FaceLabCueRow { Layout.fillWidth: true; onToggled: (cue, on) => pageModel.setCueEnabled(cue, on) }
                }
                Caption {
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    font.pixelSize: 10
                    text: "Any one firing passes liveness. None firing is not a failure — the scan just keeps looking."
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 2
                Repeater { model: pageModel.rawLines; delegate: Mono { required property var model; text: model.text } }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 6
                Text { text: "Flat vs 3D diagnostics"; font.pixelSize: 11; font.weight: Font.DemiBold; color: SettingsMetrics.textPrimary }
                Repeater { model: pageModel.geometryLines; delegate: Mono { required property var model; text: model.text } }
                Mono {
                    visible: pageModel.isGeometryAbstaining
                    text: "Abstaining — not enough head rotation to tell a plane from a still 3D face."
                }
            }
            RowLayout {
                FaceLabButton { objectName: "resetCues"; text: "Reset cues"; onClicked: pageModel.controller.resetLivenessCues() }
                Caption { Layout.fillWidth: true; font.pixelSize: 10; text: "Cue firing latches for the whole scan — reset to re-test." }
            }
        }
    }

    Box {
        title: "Enroll"
        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                TextField {
                    objectName: "nameField"
                    Layout.fillWidth: true
                    implicitHeight: 26
                    font.pixelSize: 12
                    topPadding: 4
                    bottomPadding: 4
                    placeholderText: "Name"
                    text: pageModel.enrollName
                    onTextEdited: pageModel.enrollName = text
                }
                FaceLabButton {
                    objectName: "captureButton"
                    text: "Capture Sample"
                    enabled: pageModel.canCapture
                    onClicked: pageModel.controller.captureSample()
                }
            }
            Repeater {
                model: pageModel.identityRows
                delegate: RowLayout {
                    id: enrolled
                    required property string identityId
                    required property string name
                    required property string sampleCountText
                    required property bool isStale
                    Layout.fillWidth: true
                    Text { text: enrolled.name; textFormat: Text.PlainText; color: SettingsMetrics.textPrimary }
                    Caption { text: enrolled.sampleCountText }
                    Text { visible: enrolled.isStale; text: "stale"; font.pixelSize: 10; font.bold: true; color: "orange" }
                    Item { Layout.fillWidth: true }
                    FaceLabIconButton {
                        objectName: "enrollDeleteButton"
                        symbol: "trash"
                        tint: SettingsMetrics.destructiveFill
                        onClicked: pageModel.deleteIdentity(enrolled.identityId)
                    }
                }
            }
            Caption { visible: pageModel.identityRows.count === 0; text: pageModel.enrollEmptyText }
        }
    }

    Box {
        title: "Identities"
        ColumnLayout {
            anchors.fill: parent
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                Caption { text: pageModel.identityCountText }
                Item { Layout.fillWidth: true }
                FaceLabButton {
                    objectName: "addIdentityButton"
                    text: "Add Identity"
                    enabled: pageModel.canAddIdentity
                    onClicked: pageModel.controller.startAddIdentity()
                }
            }
            Repeater {
                model: pageModel.identityRows
                delegate: FaceLabIdentityRow {
                    Layout.fillWidth: true
                    canStartFlow: pageModel.canStartOnboarding
                    onRecaptureRequested: (id) => pageModel.recapture(id)
                    onDeleteRequested: (id) => pageModel.deleteIdentity(id)
                }
            }
            Caption { Layout.fillWidth: true; visible: pageModel.identityRows.count === 0; text: pageModel.identitiesEmptyText }
        }
    }

    Box {
        title: "Recognize"
        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                FaceLabButton {
                    objectName: "identifyButton"
                    text: "Identify"
                    enabled: pageModel.canIdentify
                    onClicked: pageModel.controller.recognize()
                }
                Item { Layout.fillWidth: true }
                Caption { objectName: "thresholdText"; text: pageModel.thresholdText }
                Slider {
                    objectName: "thresholdSlider"
                    Layout.preferredWidth: 160
                    from: -1
                    to: 1
                    value: pageModel.threshold
                    onMoved: pageModel.threshold = value
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: pageModel.matchText !== ""
                Dot { diameter: 10; color: pageModel.isMatchAccepted ? "green" : "red" }
                Text { objectName: "matchText"; Layout.fillWidth: true; wrapMode: Text.Wrap; text: pageModel.matchText; textFormat: Text.PlainText; color: SettingsMetrics.textPrimary }
                Text {
                    text: pageModel.matchVerdict
                    font.pixelSize: 11
                    font.bold: true
                    color: pageModel.isMatchAccepted ? "green" : "red"
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; visible: pageModel.resultRows.count > 0; color: SettingsMetrics.rowBorder }
            Repeater {
                model: pageModel.resultRows
                delegate: RowLayout {
                    id: result
                    required property string name
                    required property bool isStale
                    required property string centroidText
                    required property string maxText
                    Layout.fillWidth: true
                    Caption { text: result.name; color: SettingsMetrics.textPrimary }
                    Text { visible: result.isStale; text: "stale"; font.pixelSize: 10; font.bold: true; color: "orange" }
                    Item { Layout.fillWidth: true }
                    Caption { text: result.centroidText }
                    Caption { text: result.maxText }
                }
            }
        }
    }

    Box {
        title: "Threshold Calibration"
        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            Caption {
                Layout.fillWidth: true
                text: "Run Identify, then tag whether that was really you or someone else — do this across lighting, angle, and expression, and again with a different person, to see where the two score distributions actually fall."
            }
            RowLayout {
                Layout.fillWidth: true
                FaceLabButton { objectName: "markGenuine"; text: "Mark Genuine (this is me)"; enabled: pageModel.canMarkGenuine; onClicked: pageModel.controller.recordCalibrationSample(true) }
                FaceLabButton { objectName: "markImpostor"; text: "Mark Impostor (not me)"; enabled: pageModel.canMarkImpostor; onClicked: pageModel.controller.recordCalibrationSample(false) }
                Item { Layout.fillWidth: true }
                FaceLabButton {
                    objectName: "clearTrials"
                    text: "Clear"
                    enabled: pageModel.canClearTrials
                    palette.buttonText: SettingsMetrics.destructiveFill
                    onClicked: pageModel.controller.clearCalibrationSamples()
                }
            }
            Loader {
                objectName: "chartLoader"
                Layout.fillWidth: true
                Layout.preferredHeight: 150
                active: pageModel.showsChart
                visible: active
                sourceComponent: FaceLabScatterChart {
                    genuinePoints: pageModel.genuinePoints
                    impostorPoints: pageModel.impostorPoints
                    threshold: pageModel.threshold
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: pageModel.showsChart
                Caption { objectName: "suggestionText"; Layout.fillWidth: !pageModel.hasSuggestion; text: pageModel.suggestionText }
                FaceLabButton { objectName: "useSuggestion"; visible: pageModel.hasSuggestion; text: "Use it"; onClicked: pageModel.useSuggestion() }
                Item { Layout.fillWidth: true; visible: pageModel.hasSuggestion }
            }
            Caption {
                Layout.fillWidth: true
                visible: pageModel.showsChart && pageModel.showsOverlapWarning
                text: "Distributions overlap — no single cutoff perfectly separates these samples yet."
                color: "orange"
            }
        }
    }

    Box {
        title: "Log"
        ScrollView {
            anchors.fill: parent
            implicitHeight: 120
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            clip: true
            Column {
                width: parent.width
                spacing: 2
                Repeater {
                    model: pageModel.logLines
                    delegate: Mono { required property string line; text: line }
                }
            }
        }
    }
}
