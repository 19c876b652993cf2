#include "OnboardingStepNavigator.h"

#include "BrimletSettings.h"
#include "CameraManager.h"
#include "KeyEventSink.h"
#include "PermissionHelp.h"

namespace {

OnboardingStep initialStep(OnboardingStepNavigator::Variant variant)
{
    switch (variant) {
    case OnboardingStepNavigator::Variant::enrollmentOnly:
        return OnboardingStep::enroll;
    case OnboardingStepNavigator::Variant::passwordOnly:
        return OnboardingStep::password;
    case OnboardingStepNavigator::Variant::postUpdateNotice:
        return OnboardingStep::securityNotice;
    case OnboardingStepNavigator::Variant::firstRun:
        break;
    }
    return OnboardingStep::intro;
}

} // namespace

OnboardingStepNavigator::OnboardingStepNavigator(BrimletSettings &settings, Scheduler &scheduler, KeyEventSink &keys,
                                                 CameraManager &camera, PermissionHelp &permissionHelp,
                                                 Variant variant, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_scheduler(scheduler)
    , m_keys(keys)
    , m_camera(camera)
    , m_permissionHelp(permissionHelp)
    , m_variant(variant)
    // The first step is the flow's starting point, not a move: no resume step is stored for it.
    , m_step(initialStep(variant))
{
}

void OnboardingStepNavigator::setStep(OnboardingStep step)
{
    const OnboardingStep previous = m_step;
    m_step = step;
    applyResumeRule(step);
    if (previous != step) {
        Q_EMIT leavingStep(previous);
        Q_EMIT stepChanged();
    }
}

void OnboardingStepNavigator::moveTo(OnboardingStep step, NavDirection direction)
{
    setNavDirection(direction);
    setStep(step);
}

void OnboardingStepNavigator::resumeAt(OnboardingStep step)
{
    setStep(step);
    if (step == OnboardingStep::permissions)
        startPermissionsPolling();
}

void OnboardingStepNavigator::applyResumeRule(OnboardingStep step)
{
    if (m_variant != Variant::firstRun)
        return;
    switch (step) {
    case OnboardingStep::complete:
        m_settings.setHasCompletedOnboarding(true);
        m_settings.setHasAcknowledgedSecurityNotice(true);
        m_settings.setOnboardingResumeStep(std::nullopt);
        return;
    case OnboardingStep::enroll:
    case OnboardingStep::name:
    case OnboardingStep::password:
        m_settings.setOnboardingResumeStep(OnboardingStep::preSetup);
        return;
    default:
        m_settings.setOnboardingResumeStep(step);
        return;
    }
}

QString OnboardingStepNavigator::navDirectionName() const
{
    return m_navDirection == NavDirection::forward ? QStringLiteral("forward") : QStringLiteral("backward");
}

void OnboardingStepNavigator::setNavDirection(NavDirection direction)
{
    if (m_navDirection == direction)
        return;
    m_navDirection = direction;
    Q_EMIT navDirectionChanged();
}

std::optional<OnboardingStep> OnboardingStepNavigator::advance()
{
    setNavDirection(NavDirection::forward);
    const OnboardingStep previous = m_step;
    std::optional<OnboardingStep> next;
    if (m_variant == Variant::postUpdateNotice) {
        if (previous != OnboardingStep::complete)
            next = OnboardingStep::complete;
    } else {
        switch (previous) {
        case OnboardingStep::intro: next = OnboardingStep::permissions; break;
        case OnboardingStep::permissions: next = OnboardingStep::securityNotice; break;
        case OnboardingStep::securityNotice: next = OnboardingStep::preSetup; break;
        case OnboardingStep::preSetup: next = OnboardingStep::selectCamera; break;
        case OnboardingStep::selectCamera: next = OnboardingStep::enroll; break;
        default: break;
        }
    }
    if (!next)
        return std::nullopt;
    setStep(*next);
    if (previous == OnboardingStep::permissions)
        stopPermissionsPolling();
    if (*next == OnboardingStep::permissions)
        startPermissionsPolling();
    if (*next == OnboardingStep::complete && m_variant == Variant::postUpdateNotice)
        m_settings.setHasAcknowledgedSecurityNotice(true);
    return next;
}

OnboardingStepNavigator::BackMove OnboardingStepNavigator::backMove() const
{
    using Kind = BackMove::Kind;
    if (m_variant == Variant::passwordOnly)
        return {Kind::closeFlow};
    switch (m_step) {
    case OnboardingStep::password:
        return {Kind::toStep, OnboardingStep::name};
    case OnboardingStep::name:
    case OnboardingStep::enroll:
        if (m_variant == Variant::enrollmentOnly)
            return {Kind::closeFlow};
        return {Kind::toStep, OnboardingStep::selectCamera};
    case OnboardingStep::intro:
        return {Kind::stay};
    default:
        break;
    }
    const auto &steps = OnboardingSteps::allCases();
    const qsizetype index = steps.indexOf(m_step);
    if (index <= 0)
        return {Kind::stay};
    return {Kind::toStep, steps.at(index - 1)};
}

void OnboardingStepNavigator::goBack(OnboardingStep to)
{
    if (m_step == OnboardingStep::permissions)
        stopPermissionsPolling();
    setStep(to);
    if (to == OnboardingStep::permissions)
        startPermissionsPolling();
}

void OnboardingStepNavigator::refreshPermissions()
{
    setAccessibilityGranted(m_keys.mayPostInput());
    switch (m_camera.session().authorizationStatus()) {
    case CameraAuthorizationStatus::notDetermined:
        setCameraPermission(CameraPermissionState::notDetermined);
        break;
    case CameraAuthorizationStatus::authorized:
        // Linux asks nobody: without a video device there is nothing granted to show.
        setCameraPermission(m_camera.session().devices().isEmpty() ? CameraPermissionState::noCamera
                                                                   : CameraPermissionState::granted);
        break;
    case CameraAuthorizationStatus::restricted:
    case CameraAuthorizationStatus::denied:
        setCameraPermission(CameraPermissionState::denied);
        break;
    }
}

void OnboardingStepNavigator::startPermissionsPolling()
{
    refreshPermissions();
    m_permissionsPollTask = m_scheduler.every(permissionPollInterval, [this] { refreshPermissions(); });
}

void OnboardingStepNavigator::stopPermissionsPolling()
{
    m_permissionsPollTask.cancel();
}

void OnboardingStepNavigator::grantAccessibility()
{
    // There is no system prompt to show: every request explains what to change.
    m_permissionHelp.open(PermissionPane::accessibility,
                          m_keys.mayPostInput()
                              ? QStringLiteral("Brimlet can type into this desktop's lock screen.")
                              : QStringLiteral("Typing is unavailable: ") + m_keys.unavailableReason());
    if (!m_hasPromptedAccessibility) {
        m_hasPromptedAccessibility = true;
        refreshPermissions();
    }
}

void OnboardingStepNavigator::grantCamera()
{
    CameraSource &source = m_camera.session();
    // No device: there is no right to change, only a camera to plug in, which the next reading finds.
    if (source.authorizationStatus() == CameraAuthorizationStatus::authorized && source.devices().isEmpty()) {
        refreshPermissions();
        return;
    }
    if (source.authorizationStatus() != CameraAuthorizationStatus::notDetermined) {
        m_permissionHelp.open(PermissionPane::camera);
        return;
    }
    source.requestAccess(this, [this](bool) { refreshPermissions(); });
}

QString OnboardingStepNavigator::cameraPermissionName() const
{
    switch (m_cameraPermission) {
    case CameraPermissionState::notDetermined: return QStringLiteral("notDetermined");
    case CameraPermissionState::granted: return QStringLiteral("granted");
    case CameraPermissionState::denied: return QStringLiteral("denied");
    case CameraPermissionState::noCamera: return QStringLiteral("noCamera");
    }
    return {};
}

void OnboardingStepNavigator::setAccessibilityGranted(bool value)
{
    if (m_accessibilityGranted == value)
        return;
    m_accessibilityGranted = value;
    Q_EMIT accessibilityGrantedChanged();
}

void OnboardingStepNavigator::setCameraPermission(CameraPermissionState value)
{
    if (m_cameraPermission == value)
        return;
    m_cameraPermission = value;
    Q_EMIT cameraPermissionChanged();
}
