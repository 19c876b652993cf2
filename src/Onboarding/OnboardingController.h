#pragma once

#include "CameraManager.h"
#include "EnrollmentCaptureSession.h"
#include "OnboardingFlow.h"
#include "OnboardingPasswordStep.h"
#include "OnboardingStep.h"
#include "OnboardingStepNavigator.h"
#include "Scheduler.h"
#include "WorkerThread.h"

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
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
// pages read: it holds the flow's kind and its three parts (read as `navigator`, `capture` and
// `password`), and moves between the steps, starting and closing the flow around the parts. Main
// thread only; each flow owns its camera and analysis.
class OnboardingController : public OnboardingFlow {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the flow starters")

    // The flow's parts: the steps and permissions, the camera choice with the capture and naming,
    // and the account password.
    Q_PROPERTY(OnboardingStepNavigator *navigator READ navigatorObject CONSTANT)
    Q_PROPERTY(EnrollmentCaptureSession *capture READ captureObject CONSTANT)
    Q_PROPERTY(OnboardingPasswordStep *password READ passwordObject CONSTANT)
    Q_PROPERTY(bool isEnrollmentOnly READ isEnrollmentOnly CONSTANT)
    Q_PROPERTY(bool isPasswordOnly READ isPasswordOnly CONSTANT)
    Q_PROPERTY(bool isPostUpdateNotice READ isPostUpdateNotice CONSTANT)
    Q_PROPERTY(bool hasPlayedIntroSweep READ hasPlayedIntroSweep NOTIFY hasPlayedIntroSweepChanged)
    // The first run's intro says why setup shows again: the settings file was found damaged or
    // could not be read. Said once: leaving the intro forward dismisses it.
    Q_PROPERTY(QString introNotice READ introNotice NOTIFY introNoticeChanged)
    Q_PROPERTY(bool showsIntroNotice READ showsIntroNotice NOTIFY introNoticeChanged)
    Q_PROPERTY(CameraManager *camera READ camera CONSTANT)

public:
    using Variant = OnboardingStepNavigator::Variant;
    using NavDirection = OnboardingStepNavigator::NavDirection;
    using EnrollmentTarget = EnrollmentCaptureSession::EnrollmentTarget;
    using ExcessiveTurn = EnrollmentCaptureSession::ExcessiveTurn;
    using HeadTurn = EnrollmentCaptureSession::HeadTurn;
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
        // Where frames are analysed and the password sealed; by default the flow's own thread.
        WorkerThread::Runner runInBackground = {};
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

    OnboardingStepNavigator &navigator() { return m_navigator; }
    const OnboardingStepNavigator &navigator() const { return m_navigator; }
    EnrollmentCaptureSession &capture() { return m_capture; }
    const EnrollmentCaptureSession &capture() const { return m_capture; }
    OnboardingPasswordStep &password() { return m_password; }
    const OnboardingPasswordStep &password() const { return m_password; }

    OnboardingStep step() const override { return m_navigator.step(); }
    Variant variant() const { return m_navigator.variant(); }
    bool isEnrollmentOnly() const { return variant() == Variant::enrollmentOnly; }
    bool isPasswordOnly() const { return variant() == Variant::passwordOnly; }
    bool isPostUpdateNotice() const { return variant() == Variant::postUpdateNotice; }
    QString introNotice() const;
    bool showsIntroNotice() const override { return !introNotice().isEmpty(); }
    std::function<void()> onFirstRunComplete;
    bool hasPlayedIntroSweep() const { return m_hasPlayedIntroSweep; }
    CameraManager *camera() const { return m_camera; }
    bool isClosed() const { return m_isClosed; }

    // Navigation.
    Q_INVOKABLE void advance();
    Q_INVOKABLE void back();
    // The welcome step is shown: its sweep plays once per flow.
    Q_INVOKABLE void introStepShown();
    // Naming: on to the password, or (re-enrolling or adding a face) stored and done.
    Q_INVOKABLE void confirmName();
    Q_INVOKABLE void skipFaceUnlock();
    // "No thanks" on the post-update notice: the notice stays unacknowledged and the application
    // ends (it is shown again at the next start).
    Q_INVOKABLE void declineSecurityNotice();

Q_SIGNALS:
    void introNoticeChanged();
    void hasPlayedIntroSweepChanged();
    // The flow closed or completed and asked the overlay to collapse.
    void closed();

private:
    OnboardingStepNavigator *navigatorObject() { return &m_navigator; }
    EnrollmentCaptureSession *captureObject() { return &m_capture; }
    OnboardingPasswordStep *passwordObject() { return &m_password; }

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
    // Runs the analysis and the sealing unless the services bring their own runner, and brings
    // their results home either way. Stopped as the flow goes, waiting for nothing: an analysis
    // under way owns its analyzer.
    WorkerThread m_background{QStringLiteral("face setup")};
    OnboardingStepNavigator m_navigator;
    EnrollmentCaptureSession m_capture;
    OnboardingPasswordStep m_password;

    bool m_hasPlayedIntroSweep = false;
    bool m_isClosed = false;
    bool m_hasCalledBack = false;
    std::vector<ScheduledTask> m_dismissTasks;
};
