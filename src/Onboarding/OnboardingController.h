#pragma once

#include "CameraManager.h"
#include "EnrollmentCaptureSession.h"
#include "OnboardingFlow.h"
#include "OnboardingPasswordStep.h"
#include "OnboardingStep.h"
#include "OnboardingStepNavigator.h"
#include "Scheduler.h"
#include "SecretBuffer.h"

#include <QStringList>
#include <QThreadPool>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AccountPasswordVerifier;
class BrimletSettings;
class EnrollmentSweep;
class FaceEnrollmentStore;
class KeyEventSink;
class OnboardingPresenter;
class PermissionHelp;
class ScreenCatalog;
class SecureCredentialManager;

// One setup flow shown in the notch: the first run (welcome, permissions, security notice,
// pre-setup, camera, the nine-pose capture, naming, the account password), the post-update notice
// and the shorter flows that re-enrol or add a face or store the password again. The object the
// views read: the steps, the capture and the password step are its parts, and it starts and closes
// the flow around them. Main thread only; each flow owns its camera and analysis.
class OnboardingController : public OnboardingFlow {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the flow starters")

    Q_PROPERTY(QString step READ stepName NOTIFY stepChanged)
    Q_PROPERTY(QString navDirection READ navDirectionName NOTIFY navDirectionChanged)
    Q_PROPERTY(bool isEnrollmentOnly READ isEnrollmentOnly CONSTANT)
    Q_PROPERTY(bool isPasswordOnly READ isPasswordOnly CONSTANT)
    Q_PROPERTY(bool isPostUpdateNotice READ isPostUpdateNotice CONSTANT)
    Q_PROPERTY(bool hasPlayedIntroSweep READ hasPlayedIntroSweep NOTIFY hasPlayedIntroSweepChanged)
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityGrantedChanged)
    Q_PROPERTY(QString cameraPermission READ cameraPermissionName NOTIFY cameraPermissionChanged)
    Q_PROPERTY(CameraManager *camera READ camera CONSTANT)
    Q_PROPERTY(QVariantList cameraDevices READ cameraDeviceList NOTIFY cameraDevicesChanged)
    Q_PROPERTY(QString cameraSelectionLabel READ cameraSelectionLabel NOTIFY cameraSelectionLabelChanged)

    Q_PROPERTY(int currentPoseIndex READ currentPoseIndex NOTIFY currentPoseIndexChanged)
    Q_PROPERTY(int capturedForCurrentPose READ capturedForCurrentPose NOTIFY capturedForCurrentPoseChanged)
    Q_PROPERTY(bool faceDetected READ faceDetected NOTIFY faceDetectedChanged)
    // Radians, null when the latest frame gave none.
    Q_PROPERTY(QVariant currentYaw READ currentYawValue NOTIFY currentAnglesChanged)
    Q_PROPERTY(QVariant currentPitch READ currentPitchValue NOTIFY currentAnglesChanged)
    Q_PROPERTY(bool isTooFar READ isTooFar NOTIFY isTooFarChanged)
    // "left", "topLeft", "up", ...; empty when the head is within the limits.
    Q_PROPERTY(QString excessiveTurn READ excessiveTurnName NOTIFY excessiveTurnChanged)
    Q_PROPERTY(bool enrollmentComplete READ enrollmentComplete NOTIFY enrollmentCompleteChanged)
    // Case names of the finished turned poses ("left", "topLeft", ...), in capture order.
    Q_PROPERTY(QStringList capturedPoses READ capturedPoseNames NOTIFY capturedPosesChanged)
    Q_PROPERTY(int centerPulseTick READ centerPulseTick NOTIFY centerPulseTickChanged)
    Q_PROPERTY(bool guideVisible READ guideVisible NOTIFY guideVisibleChanged)
    Q_PROPERTY(bool cameraPreviewVisible READ cameraPreviewVisible NOTIFY cameraPreviewVisibleChanged)
    Q_PROPERTY(bool showCheckmark READ showCheckmark NOTIFY showCheckmarkChanged)
    // The head-turn indicator: shown or not, its direction in degrees and its strength 0...1.
    Q_PROPERTY(bool hasHeadTurn READ hasHeadTurn NOTIFY captureGuidanceChanged)
    Q_PROPERTY(qreal headTurnAngle READ headTurnAngle NOTIFY captureGuidanceChanged)
    Q_PROPERTY(qreal headTurnProgress READ headTurnProgress NOTIFY captureGuidanceChanged)
    Q_PROPERTY(QString enrollmentInstruction READ enrollmentInstruction NOTIFY captureGuidanceChanged)

    Q_PROPERTY(QString pendingName READ pendingName WRITE setPendingName NOTIFY pendingNameChanged)
    // Texts under the name and password fields; empty when there is none.
    Q_PROPERTY(QString nameError READ nameErrorText NOTIFY nameErrorChanged)
    Q_PROPERTY(QString passwordError READ passwordErrorText NOTIFY passwordErrorChanged)
    Q_PROPERTY(bool isSavingPassword READ isSavingPassword NOTIFY isSavingPasswordChanged)
    // The caption under the password field: what happens to the password.
    Q_PROPERTY(QString passwordStorageNote READ passwordStorageNote CONSTANT)

public:
    using Variant = OnboardingStepNavigator::Variant;
    using NavDirection = OnboardingStepNavigator::NavDirection;
    using EnrollmentTarget = EnrollmentCaptureSession::EnrollmentTarget;
    using ExcessiveTurn = EnrollmentCaptureSession::ExcessiveTurn;
    using HeadTurn = EnrollmentCaptureSession::HeadTurn;
    using BackgroundRunner = EnrollmentCaptureSession::BackgroundRunner;
    using CollectedSample = EnrollmentCaptureSession::CollectedSample;

    struct Services {
        BrimletSettings &settings;
        Scheduler &scheduler;
        FaceEnrollmentStore &store;
        SecureCredentialManager &credentials;
        ScreenCatalog &screens;
        // Whether synthetic keys can be posted: the typing permission.
        KeyEventSink &keys;
        AccountPasswordVerifier &passwordVerifier;
        PermissionHelp &permissionHelp;
        OnboardingPresenter &presenter;
        // Absent until a sweep window exists.
        EnrollmentSweep *sweep = nullptr;
        // Each flow's own idle camera (adopted) and analysis.
        std::function<CameraManager *()> makeCamera;
        std::function<std::unique_ptr<EnrollmentFrameAnalyzer>()> makeAnalyzer;
        // Frame analysis and sealing the password; by default the flow's own thread pool.
        BackgroundRunner runInBackground = {};
        // The account's minimum face width (a fraction of the frame width).
        std::function<float()> minimumFaceWidth;
        // Ends the application; by default QCoreApplication::quit.
        std::function<void()> quitApplication = {};
    };

    static constexpr Duration permissionPollInterval = OnboardingStepNavigator::permissionPollInterval;
    static constexpr Duration completionDismissDelay = std::chrono::seconds(3);
    static constexpr Duration previewHideDelay = EnrollmentCaptureSession::previewHideDelay;
    static constexpr Duration checkmarkDelay = EnrollmentCaptureSession::checkmarkDelay;
    static constexpr Duration nameStepDelay = EnrollmentCaptureSession::nameStepDelay;

    OnboardingController(const Services &services, Variant variant, EnrollmentTarget target,
                         QObject *parent = nullptr);
    ~OnboardingController() override;

    static QString defaultName() { return EnrollmentCaptureSession::defaultName(); }
    static QString passwordStorageNote() { return OnboardingPasswordStep::passwordStorageNote(); }
    static QString wrongPasswordMessage() { return OnboardingPasswordStep::wrongPasswordMessage(); }

    OnboardingStep step() const override { return m_navigator.step(); }
    QString stepName() const { return OnboardingSteps::rawValue(step()); }
    // Moves to the step (also to the one shown), storing the resume step in the first run.
    void setStep(OnboardingStep step) { m_navigator.setStep(step); }
    // Shows a first run's stored step (the permissions step starts its poll).
    void resumeAt(OnboardingStep step) { m_navigator.resumeAt(step); }
    NavDirection navDirection() const { return m_navigator.navDirection(); }
    QString navDirectionName() const { return m_navigator.navDirectionName(); }
    Variant variant() const { return m_navigator.variant(); }
    bool isEnrollmentOnly() const { return variant() == Variant::enrollmentOnly; }
    bool isPasswordOnly() const { return variant() == Variant::passwordOnly; }
    bool isPostUpdateNotice() const { return variant() == Variant::postUpdateNotice; }
    const EnrollmentTarget &enrollmentTarget() const { return m_capture.enrollmentTarget(); }
    std::function<void()> onFirstRunComplete;
    bool hasPlayedIntroSweep() const { return m_hasPlayedIntroSweep; }
    bool accessibilityGranted() const { return m_navigator.accessibilityGranted(); }
    QString cameraPermissionName() const { return m_navigator.cameraPermissionName(); }
    bool isPollingPermissions() const { return m_navigator.isPollingPermissions(); }
    CameraManager *camera() const { return m_camera; }
    const QList<CameraSourceDevice> &cameraDevices() const { return m_capture.cameraDevices(); }
    QVariantList cameraDeviceList() const { return m_capture.cameraDeviceList(); }
    QString cameraSelectionLabel() const { return m_capture.cameraSelectionLabel(); }

    int currentPoseIndex() const { return m_capture.currentPoseIndex(); }
    int capturedForCurrentPose() const { return m_capture.capturedForCurrentPose(); }
    bool faceDetected() const { return m_capture.faceDetected(); }
    std::optional<float> currentYaw() const { return m_capture.currentYaw(); }
    std::optional<float> currentPitch() const { return m_capture.currentPitch(); }
    QVariant currentYawValue() const { return currentYaw() ? QVariant(double(*currentYaw())) : QVariant(); }
    QVariant currentPitchValue() const { return currentPitch() ? QVariant(double(*currentPitch())) : QVariant(); }
    bool isTooFar() const { return m_capture.isTooFar(); }
    std::optional<ExcessiveTurn> excessiveTurn() const { return m_capture.excessiveTurn(); }
    QString excessiveTurnName() const { return m_capture.excessiveTurnName(); }
    bool enrollmentComplete() const { return m_capture.enrollmentComplete(); }
    const QList<EnrollmentPose> &capturedPoses() const { return m_capture.capturedPoses(); }
    QStringList capturedPoseNames() const { return m_capture.capturedPoseNames(); }
    int centerPulseTick() const { return m_capture.centerPulseTick(); }
    bool guideVisible() const { return m_capture.guideVisible(); }
    bool cameraPreviewVisible() const { return m_capture.cameraPreviewVisible(); }
    bool showCheckmark() const { return m_capture.showCheckmark(); }
    std::optional<HeadTurn> headTurn() const { return m_capture.headTurn(); }
    bool hasHeadTurn() const { return headTurn().has_value(); }
    qreal headTurnAngle() const { return m_capture.headTurnAngle(); }
    qreal headTurnProgress() const { return m_capture.headTurnProgress(); }
    QString enrollmentInstruction() const { return m_capture.enrollmentInstruction(); }
    const std::vector<CollectedSample> &collectedSamples() const { return m_capture.collectedSamples(); }

    QString pendingName() const { return m_capture.pendingName(); }
    void setPendingName(const QString &name) { m_capture.setPendingName(name); }
    std::optional<QString> nameError() const { return m_capture.nameError(); }
    QString nameErrorText() const { return nameError().value_or(QString()); }
    std::optional<QString> passwordError() const { return m_password.passwordError(); }
    QString passwordErrorText() const { return passwordError().value_or(QString()); }
    bool isSavingPassword() const { return m_password.isSavingPassword(); }
    bool isClosed() const { return m_isClosed; }

    // Navigation.
    Q_INVOKABLE void advance();
    Q_INVOKABLE void back();
    // Permissions: the typing right and the camera; asking again opens our explanation.
    Q_INVOKABLE void grantAccessibility() { m_navigator.grantAccessibility(); }
    Q_INVOKABLE void grantCamera() { m_navigator.grantCamera(); }
    void refreshPermissions() { m_navigator.refreshPermissions(); }
    // Camera choice: an empty id means the system default.
    Q_INVOKABLE void selectCamera(const QString &id) { m_capture.selectCamera(id); }
    Q_INVOKABLE void applyDisplayPinForCameraSelection() { m_capture.applyDisplayPinForCameraSelection(); }
    // The camera step is shown: the camera list is read afresh and the display pin re-derived.
    Q_INVOKABLE void cameraStepShown() { m_capture.cameraStepShown(); }
    // The welcome step is shown: its sweep plays once per flow.
    Q_INVOKABLE void introStepShown();
    // Naming and the password.
    Q_INVOKABLE void confirmName();
    // Stores the password (and, in the first run, the face); done(true) once it is stored.
    void finish(SecretBuffer password, std::function<void(bool stored)> done = {})
    {
        m_password.finish(std::move(password), std::move(done));
    }
    // Takes the password out of a text field (clearing it) and finishes with it; the outcome
    // arrives as passwordSaveFinished().
    Q_INVOKABLE void submitPasswordField(QObject *field) { m_password.submitPasswordField(field); }
    // Marks the field as sensitive (no input-method history or prediction) and clears it whenever
    // the password step is left.
    Q_INVOKABLE void attachPasswordField(QObject *field) { m_password.attachPasswordField(field); }
    Q_INVOKABLE void skipFaceID();
    // "No thanks" on the post-update notice: the notice stays unacknowledged and the application
    // ends (it is shown again at the next start).
    Q_INVOKABLE void declineSecurityNotice();

Q_SIGNALS:
    void navDirectionChanged();
    void hasPlayedIntroSweepChanged();
    void accessibilityGrantedChanged();
    void cameraPermissionChanged();
    void cameraDevicesChanged();
    void cameraSelectionLabelChanged();
    void currentPoseIndexChanged();
    void capturedForCurrentPoseChanged();
    void faceDetectedChanged();
    void currentAnglesChanged();
    void isTooFarChanged();
    void excessiveTurnChanged();
    void enrollmentCompleteChanged();
    void capturedPosesChanged();
    void centerPulseTickChanged();
    void guideVisibleChanged();
    void cameraPreviewVisibleChanged();
    void showCheckmarkChanged();
    // Anything the guidance line or the head-turn indicator reads.
    void captureGuidanceChanged();
    void pendingNameChanged();
    void nameErrorChanged();
    void passwordErrorChanged();
    void isSavingPasswordChanged();
    void passwordSaveFinished(bool stored);
    // The flow closed or completed and asked the overlay to collapse.
    void closed();

private:
    void forwardSignals();
    void closeFlow();
    // Shows the closing step and closes the flow a moment later.
    void completeFlow();
    void scheduleCompletionDismiss();
    // The capture starts afresh and the errors of naming and the password go.
    void resetEnrollmentState();

    OnboardingPresenter &m_presenter;
    Scheduler &m_scheduler;
    BrimletSettings &m_settings;
    EnrollmentSweep *m_sweep;
    std::function<void()> m_quitApplication;

    CameraManager *m_camera;
    // Runs the analysis and the sealing unless the services bring their own runner; reset first
    // on destruction, so it waits for a running analysis while the parts still exist.
    std::unique_ptr<QThreadPool> m_pool;
    OnboardingStepNavigator m_navigator;
    EnrollmentCaptureSession m_capture;
    OnboardingPasswordStep m_password;

    bool m_hasPlayedIntroSweep = false;
    bool m_isClosed = false;
    bool m_hasCalledBack = false;
    std::vector<ScheduledTask> m_dismissTasks;
};
