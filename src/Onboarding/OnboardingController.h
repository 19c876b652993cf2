#pragma once

#include "EnrollmentCaptureRules.h"
#include "EnrollmentFrameAnalyzer.h"
#include "EnrollmentPose.h"
#include "CameraManager.h"
#include "CameraSource.h"
#include "FaceIdentity.h"
#include "SecureResult.h"
#include "OnboardingFlow.h"
#include "OnboardingStep.h"
#include "Scheduler.h"
#include "SecretBuffer.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <QUuid>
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
// and the shorter flows that re-enrol or add a face or store the password again. Views read its
// properties and call one operation per button; every decision is taken here. Main thread only;
// each flow owns its camera and analysis.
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
    enum class Variant { firstRun, postUpdateNotice, enrollmentOnly, passwordOnly };
    enum class NavDirection { forward, backward };
    // Which identity a capture is committed to: none for a new identity.
    struct EnrollmentTarget {
        std::optional<QUuid> replacing;
        static EnrollmentTarget newIdentity() { return {}; }
        static EnrollmentTarget replacingIdentity(const QUuid &id) { return {id}; }
        bool operator==(const EnrollmentTarget &) const = default;
    };
    using ExcessiveTurn = EnrollmentCaptureRules::ExcessiveTurn;
    using HeadTurn = EnrollmentCaptureRules::HeadTurn;

    // Runs work off the main thread, then `then` on the main thread while context exists.
    using BackgroundRunner =
        std::function<void(QObject *context, std::function<void()> work, std::function<void()> then)>;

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

    struct CollectedSample {
        std::vector<float> embedding;
        EnrollmentPose pose = EnrollmentPose::center;
        std::optional<float> quality;
        QDateTime capturedAt;
    };

    static constexpr Duration permissionPollInterval = std::chrono::seconds(1);
    static constexpr Duration completionDismissDelay = std::chrono::seconds(3);
    static constexpr Duration previewHideDelay = std::chrono::milliseconds(350);
    static constexpr Duration checkmarkDelay = std::chrono::milliseconds(600);
    static constexpr Duration nameStepDelay = std::chrono::milliseconds(2050);

    OnboardingController(const Services &services, Variant variant, EnrollmentTarget target,
                         QObject *parent = nullptr);
    ~OnboardingController() override;

    // The account's full name, or "Owner" when it has none; worked out once per process.
    static QString defaultName();
    static QString passwordStorageNote();
    static QString wrongPasswordMessage();

    OnboardingStep step() const override { return m_step; }
    QString stepName() const { return OnboardingSteps::rawValue(m_step); }
    // Moves to the step (also to the one shown), storing the resume step in the first run.
    void setStep(OnboardingStep step);
    // Shows a first run's stored step (the permissions step starts its poll).
    void resumeAt(OnboardingStep step);
    NavDirection navDirection() const { return m_navDirection; }
    QString navDirectionName() const;
    Variant variant() const { return m_variant; }
    bool isEnrollmentOnly() const { return m_variant == Variant::enrollmentOnly; }
    bool isPasswordOnly() const { return m_variant == Variant::passwordOnly; }
    bool isPostUpdateNotice() const { return m_variant == Variant::postUpdateNotice; }
    const EnrollmentTarget &enrollmentTarget() const { return m_target; }
    std::function<void()> onFirstRunComplete;
    bool hasPlayedIntroSweep() const { return m_hasPlayedIntroSweep; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    QString cameraPermissionName() const;
    bool isPollingPermissions() const { return m_permissionsPollTask.isActive(); }
    CameraManager *camera() const { return m_camera; }
    const QList<CameraSourceDevice> &cameraDevices() const;
    QVariantList cameraDeviceList() const;
    QString cameraSelectionLabel() const;

    int currentPoseIndex() const { return m_currentPoseIndex; }
    int capturedForCurrentPose() const { return m_capturedForCurrentPose; }
    bool faceDetected() const { return m_faceDetected; }
    std::optional<float> currentYaw() const { return m_currentYaw; }
    std::optional<float> currentPitch() const { return m_currentPitch; }
    QVariant currentYawValue() const { return m_currentYaw ? QVariant(double(*m_currentYaw)) : QVariant(); }
    QVariant currentPitchValue() const { return m_currentPitch ? QVariant(double(*m_currentPitch)) : QVariant(); }
    bool isTooFar() const { return m_isTooFar; }
    std::optional<ExcessiveTurn> excessiveTurn() const { return m_excessiveTurn; }
    QString excessiveTurnName() const;
    bool enrollmentComplete() const { return m_enrollmentComplete; }
    const QList<EnrollmentPose> &capturedPoses() const { return m_capturedPoses; }
    QStringList capturedPoseNames() const;
    int centerPulseTick() const { return m_centerPulseTick; }
    bool guideVisible() const { return m_guideVisible; }
    bool cameraPreviewVisible() const { return m_cameraPreviewVisible; }
    bool showCheckmark() const { return m_showCheckmark; }
    std::optional<HeadTurn> headTurn() const;
    bool hasHeadTurn() const { return headTurn().has_value(); }
    qreal headTurnAngle() const;
    qreal headTurnProgress() const;
    QString enrollmentInstruction() const;
    const std::vector<CollectedSample> &collectedSamples() const { return m_collectedSamples; }

    QString pendingName() const { return m_pendingName; }
    void setPendingName(const QString &name);
    std::optional<QString> nameError() const { return m_nameError; }
    QString nameErrorText() const { return m_nameError.value_or(QString()); }
    std::optional<QString> passwordError() const { return m_passwordError; }
    QString passwordErrorText() const { return m_passwordError.value_or(QString()); }
    bool isSavingPassword() const { return m_isSavingPassword; }
    bool isClosed() const { return m_isClosed; }

    // Navigation.
    Q_INVOKABLE void advance();
    Q_INVOKABLE void back();
    // Permissions: the typing right and the camera; asking again opens our explanation.
    Q_INVOKABLE void grantAccessibility();
    Q_INVOKABLE void grantCamera();
    void refreshPermissions();
    // Camera choice: an empty id means the system default.
    Q_INVOKABLE void selectCamera(const QString &id);
    Q_INVOKABLE void applyDisplayPinForCameraSelection();
    // The camera step is shown: the camera list is read afresh and the display pin re-derived.
    Q_INVOKABLE void cameraStepShown();
    // The welcome step is shown: its sweep plays once per flow.
    Q_INVOKABLE void introStepShown();
    // Naming and the password.
    Q_INVOKABLE void confirmName();
    // Stores the password (and, in the first run, the face); done(true) once it is stored.
    void finish(SecretBuffer password, std::function<void(bool stored)> done = {});
    // Takes the password out of a text field (clearing it) and finishes with it; the outcome
    // arrives as passwordSaveFinished().
    Q_INVOKABLE void submitPasswordField(QObject *field);
    // Marks the field as sensitive (no input-method history or prediction) and clears it whenever
    // the password step is left.
    Q_INVOKABLE void attachPasswordField(QObject *field);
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
    // noCamera: nothing to ask for, as no video device is there.
    enum class CameraPermissionState { notDetermined, granted, denied, noCamera };

    void moveTo(OnboardingStep step, NavDirection direction);
    void setNavDirection(NavDirection direction);
    void applyResumeRule(OnboardingStep step);
    void startPermissionsPolling();
    void stopPermissionsPolling();
    void closeFlow();
    // Shows the closing step and closes the flow a moment later.
    void completeFlow();
    void scheduleCompletionDismiss();
    std::optional<CameraSourceDevice> resolveSelectedCameraDevice() const;
    std::optional<CameraSourceDevice> defaultCameraDevice() const;

    // Capture.
    void scheduleBeginEnrollment();
    void beginEnrollment();
    // Drops analyses in flight, the completion sequence and a pending start.
    void cancelPendingCapture();
    // Also stops the camera and takes the guidance sweep away.
    void stopCapture();
    void processEnrollFrame();
    void applyFrameOutcome(quint64 generation, const EnrollFrameOutcome &outcome);
    void showFrameWithoutAngles(bool faceDetected, bool tooFar);
    void processMatchedEnrollFrame(const EnrollFrameOutcome &outcome, float yaw, float pitch, EnrollmentPose pose);
    void finishEnrollment();
    void resetEnrollmentState();
    void resetHold();

    // Naming and the password.
    std::optional<QString> nameProblem(const QString &trimmedName) const;
    SecureResult<std::optional<FaceIdentity>> commitEnrollment(const QString &trimmedName);
    void continueFinishAfterCheck(SecretBuffer password, std::function<void(bool)> done);
    void continueFinishAfterUnlock(SecretBuffer password, std::function<void(bool)> done);
    void endFinish(bool stored, const std::function<void(bool)> &done);
    void clearPasswordField();

    template <typename T>
    void assignAndNotify(T &member, const T &value, void (OnboardingController::*changed)());
    void setHasPlayedIntroSweep(bool value);
    void setAccessibilityGranted(bool value);
    void setCameraPermission(CameraPermissionState value);
    void setCurrentPoseIndex(int value);
    void setCapturedForCurrentPose(int value);
    void setFaceDetected(bool value);
    void setCurrentAngles(std::optional<float> yaw, std::optional<float> pitch);
    void setIsTooFar(bool value);
    void setExcessiveTurn(std::optional<ExcessiveTurn> value);
    void setEnrollmentComplete(bool value);
    void setGuideVisible(bool value);
    void setCameraPreviewVisible(bool value);
    void setShowCheckmark(bool value);
    void setNameError(const std::optional<QString> &value);
    void setPasswordError(const std::optional<QString> &value);
    void setIsSavingPassword(bool value);

    BrimletSettings &m_settings;
    Scheduler &m_scheduler;
    FaceEnrollmentStore &m_store;
    SecureCredentialManager &m_credentials;
    ScreenCatalog &m_screens;
    KeyEventSink &m_keys;
    AccountPasswordVerifier &m_passwordVerifier;
    PermissionHelp &m_permissionHelp;
    OnboardingPresenter &m_presenter;
    EnrollmentSweep *m_sweep;
    std::function<float()> m_minimumFaceWidth;
    std::function<void()> m_quitApplication;
    const Variant m_variant;
    EnrollmentTarget m_target;

    CameraManager *m_camera = nullptr;
    std::unique_ptr<EnrollmentFrameAnalyzer> m_analyzer;
    // Declared after the analysis it runs: destroyed first, it waits for a running analysis.
    std::unique_ptr<QThreadPool> m_pool;
    BackgroundRunner m_runInBackground;

    OnboardingStep m_step = OnboardingStep::intro;
    NavDirection m_navDirection = NavDirection::forward;
    bool m_hasPlayedIntroSweep = false;
    bool m_accessibilityGranted = false;
    CameraPermissionState m_cameraPermission = CameraPermissionState::notDetermined;
    ScheduledTask m_permissionsPollTask;
    bool m_hasPromptedAccessibility = false;
    QList<CameraSourceDevice> m_cameraDevices;

    int m_currentPoseIndex = 0;
    int m_capturedForCurrentPose = 0;
    bool m_faceDetected = false;
    std::optional<float> m_currentYaw;
    std::optional<float> m_currentPitch;
    bool m_isTooFar = false;
    std::optional<ExcessiveTurn> m_excessiveTurn;
    bool m_enrollmentComplete = false;
    QList<EnrollmentPose> m_capturedPoses;
    int m_centerPulseTick = 0;
    bool m_guideVisible = false;
    bool m_cameraPreviewVisible = true;
    bool m_showCheckmark = false;
    std::vector<CollectedSample> m_collectedSamples;
    int m_matchStreak = 0;
    bool m_isProcessingFrame = false;
    Instant m_poseStartedAt{};
    Instant m_captureReadyAt{};
    std::optional<Instant> m_poseHoldStartedAt;
    // Bumped when the capture restarts or ends, so analyses of older frames are dropped.
    quint64 m_captureGeneration = 0;
    std::vector<ScheduledTask> m_completionSequence;
    ScheduledTask m_beginEnrollmentTask;

    QString m_pendingName;
    std::optional<QString> m_nameError;
    std::optional<QString> m_passwordError;
    bool m_isSavingPassword = false;
    QPointer<QObject> m_passwordField;

    bool m_isClosed = false;
    bool m_hasCalledBack = false;
    std::vector<ScheduledTask> m_dismissTasks;
};
