#include "OnboardingController.h"

#include "BrimletSettings.h"
#include "CameraManager.h"
#include "EnrollmentSweep.h"
#include "OnboardingPresenter.h"

#include <QCoreApplication>

OnboardingController::OnboardingController(const Services &services, Variant variant, EnrollmentTarget target,
                                           QObject *parent)
    : OnboardingFlow(parent)
    , m_presenter(services.presenter)
    , m_scheduler(services.scheduler)
    , m_settings(services.settings)
    , m_sweep(services.sweep)
    , m_quitApplication(services.quitApplication)
    , m_camera(services.makeCamera())
    , m_navigator(services.settings, services.scheduler, services.keys, *m_camera, services.permissionHelp, variant)
    , m_capture(services.settings, services.scheduler, services.store, services.screens, *m_camera,
                services.makeAnalyzer(), m_background,
                services.runInBackground ? services.runInBackground : m_background.runner(), services.minimumFaceWidth,
                m_navigator, std::move(target))
    , m_password(services.passwordVerifier, services.credentials, m_capture, m_background,
                 services.runInBackground ? services.runInBackground : m_background.runner())
{
    m_camera->setParent(this);
    if (!m_quitApplication)
        m_quitApplication = [] { QCoreApplication::quit(); };
    connect(&m_navigator, &OnboardingStepNavigator::stepChanged, this, &OnboardingFlow::stepChanged);
    connect(&m_navigator, &OnboardingStepNavigator::leavingStep, this, [this](OnboardingStep left) {
        // The password never stays in a field the flow has left, nor does its check go on asking.
        if (left == OnboardingStep::password) {
            m_password.clearPasswordField();
            m_password.cancelPendingFinish();
        }
    });
    connect(&m_capture, &EnrollmentCaptureSession::guidanceStarting, this, [this] {
        if (m_sweep)
            m_sweep->presentGuidance(this);
    });
    connect(&m_capture, &EnrollmentCaptureSession::guidanceEnded, this, [this] {
        if (m_sweep)
            m_sweep->dismiss();
    });
    connect(&m_password, &OnboardingPasswordStep::passwordStored, this, &OnboardingController::completeFlow);
    connect(&m_settings, &BrimletSettings::damagedFileNoticeChanged, this, &OnboardingController::introNoticeChanged);

    if (m_navigator.step() == OnboardingStep::enroll)
        m_capture.scheduleBeginEnrollment();
}

OnboardingController::~OnboardingController()
{
    m_password.clearPasswordField();
    // Nothing more is handed back to the parts, which go next.
    m_background.stop();
}

QString OnboardingController::introNotice() const
{
    return variant() == Variant::firstRun ? m_settings.damagedFileNotice() : QString();
}

void OnboardingController::advance()
{
    if (m_isClosed)
        return;
    const bool leavesIntro = step() == OnboardingStep::intro;
    const std::optional<OnboardingStep> next = m_navigator.advance();
    if (leavesIntro && next && *next != OnboardingStep::intro && showsIntroNotice())
        m_settings.dismissDamagedFileNotice();
    if (next == OnboardingStep::enroll)
        m_capture.scheduleBeginEnrollment();
    if (next == OnboardingStep::complete && variant() == Variant::postUpdateNotice)
        scheduleCompletionDismiss();
}

void OnboardingController::back()
{
    if (m_isClosed)
        return;
    m_navigator.setNavDirection(NavDirection::backward);
    const OnboardingStepNavigator::BackMove move = m_navigator.backMove();
    switch (move.kind) {
    case OnboardingStepNavigator::BackMove::Kind::stay:
        return;
    case OnboardingStepNavigator::BackMove::Kind::closeFlow:
        closeFlow();
        return;
    case OnboardingStepNavigator::BackMove::Kind::toStep:
        break;
    }
    switch (step()) {
    case OnboardingStep::password:
        m_capture.setNameError(std::nullopt);
        break;
    case OnboardingStep::name:
        resetEnrollmentState();
        break;
    case OnboardingStep::enroll:
        resetEnrollmentState();
        m_capture.stopCapture();
        break;
    default:
        break;
    }
    m_navigator.goBack(move.to);
}

void OnboardingController::resetEnrollmentState()
{
    m_capture.resetEnrollment();
    m_password.setPasswordError(std::nullopt);
}

void OnboardingController::closeFlow()
{
    m_navigator.stopPermissionsPolling();
    m_capture.close();
    m_password.clearPasswordField();
    m_password.cancelPendingFinish();
    m_presenter.dismissOnboarding(this);
    m_isClosed = true;
    Q_EMIT closed();
}

void OnboardingController::scheduleCompletionDismiss()
{
    m_dismissTasks.push_back(m_scheduler.after(completionDismissDelay, [this] {
        const bool callsBack = (variant() == Variant::firstRun || variant() == Variant::postUpdateNotice)
            && !m_hasCalledBack;
        const std::function<void()> callback = onFirstRunComplete;
        closeFlow();
        if (callsBack && callback) {
            m_hasCalledBack = true;
            callback();
        }
    }));
}

void OnboardingController::completeFlow()
{
    m_navigator.moveTo(OnboardingStep::complete, NavDirection::forward);
    scheduleCompletionDismiss();
}

void OnboardingController::introStepShown()
{
    if (m_hasPlayedIntroSweep)
        return;
    m_hasPlayedIntroSweep = true;
    Q_EMIT hasPlayedIntroSweepChanged();
    if (m_sweep)
        m_sweep->presentIntroOnce();
}

void OnboardingController::confirmName()
{
    if (!m_capture.acceptName())
        return;
    if (variant() == Variant::enrollmentOnly) {
        if (m_capture.commitNamed())
            completeFlow();
        return;
    }
    m_navigator.moveTo(OnboardingStep::password, NavDirection::forward);
}

void OnboardingController::skipFaceUnlock()
{
    if (m_isClosed)
        return;
    m_navigator.stopPermissionsPolling();
    m_capture.stopCapture();
    m_settings.setIsFaceUnlockEnabled(false);
    completeFlow();
}

void OnboardingController::declineSecurityNotice()
{
    if (m_isClosed || variant() != Variant::postUpdateNotice)
        return;
    // The camera stops and the panel collapses before the application is asked to end.
    closeFlow();
    m_quitApplication();
}
