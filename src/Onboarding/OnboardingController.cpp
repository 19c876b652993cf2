#include "OnboardingController.h"

#include "AccountInfo.h"
#include "AccountPasswordVerifier.h"
#include "BrimletSettings.h"
#include "CameraManager.h"
#include "EnrollmentSweep.h"
#include "FaceEnrollmentStore.h"
#include "FaceNameRules.h"
#include "KeyEventSink.h"
#include "OnboardingPresenter.h"
#include "PermissionHelp.h"
#include "ScreenCatalog.h"
#include "SecureCredentialManager.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

using namespace std::chrono_literals;
namespace Rules = EnrollmentCaptureRules;

namespace {

OnboardingStep initialStep(OnboardingController::Variant variant)
{
    switch (variant) {
    case OnboardingController::Variant::enrollmentOnly:
        return OnboardingStep::enroll;
    case OnboardingController::Variant::passwordOnly:
        return OnboardingStep::password;
    case OnboardingController::Variant::postUpdateNotice:
        return OnboardingStep::securityNotice;
    case OnboardingController::Variant::firstRun:
        break;
    }
    return OnboardingStep::intro;
}

std::optional<CameraSourceDevice> deviceWithID(const QList<CameraSourceDevice> &devices, const QString &id)
{
    const auto found = std::find_if(devices.begin(), devices.end(), [&](const auto &d) { return d.uniqueID == id; });
    if (found == devices.end())
        return std::nullopt;
    return *found;
}

} // namespace

OnboardingController::OnboardingController(const Services &services, Variant variant, EnrollmentTarget target,
                                           QObject *parent)
    : OnboardingFlow(parent)
    , m_settings(services.settings)
    , m_scheduler(services.scheduler)
    , m_store(services.store)
    , m_credentials(services.credentials)
    , m_screens(services.screens)
    , m_keys(services.keys)
    , m_passwordVerifier(services.passwordVerifier)
    , m_permissionHelp(services.permissionHelp)
    , m_presenter(services.presenter)
    , m_sweep(services.sweep)
    , m_minimumFaceWidth(services.minimumFaceWidth)
    , m_quitApplication(services.quitApplication)
    , m_variant(variant)
    , m_target(std::move(target))
    , m_camera(services.makeCamera())
    , m_analyzer(services.makeAnalyzer())
    , m_runInBackground(services.runInBackground)
{
    m_camera->setParent(this);
    if (!m_minimumFaceWidth)
        m_minimumFaceWidth = [] { return 0.0f; };
    if (!m_quitApplication)
        m_quitApplication = [] { QCoreApplication::quit(); };
    if (!m_runInBackground) {
        m_pool = std::make_unique<QThreadPool>();
        m_runInBackground = [pool = m_pool.get()](QObject *context, std::function<void()> work,
                                                  std::function<void()> then) {
            QPointer<QObject> guard(context);
            pool->start([guard, work = std::move(work), then = std::move(then)] {
                work();
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [guard, then] {
                        if (guard)
                            then();
                    },
                    Qt::QueuedConnection);
            });
        };
    }
    const Instant now = m_scheduler.now();
    m_poseStartedAt = now;
    m_captureReadyAt = now;
    connect(m_camera, &CameraManager::currentFrameChanged, this, &OnboardingController::processEnrollFrame);
    connect(m_camera, &CameraManager::errorMessageChanged, this, &OnboardingController::captureGuidanceChanged);

    // The first step is the flow's starting point, not a move: no resume step is stored for it.
    m_step = initialStep(variant);
    if (m_step == OnboardingStep::enroll)
        scheduleBeginEnrollment();
}

OnboardingController::~OnboardingController()
{
    clearPasswordField();
    // The pool waits for a running analysis or seal before the analysis and camera go.
    m_pool.reset();
}

QString OnboardingController::defaultName()
{
    static const QString name = [] {
        const QString full = AccountInfo::fullName();
        return full.isEmpty() ? QStringLiteral("Owner") : full;
    }();
    return name;
}

QString OnboardingController::passwordStorageNote()
{
    return QStringLiteral("Your password is required to unlock your computer. It is encrypted and securely stored on "
                          "your device, and it never leaves this computer.");
}

QString OnboardingController::wrongPasswordMessage()
{
    return QStringLiteral("That isn't the password of this account. Enter the password you sign in with.");
}

// MARK: steps

void OnboardingController::setStep(OnboardingStep step)
{
    const OnboardingStep previous = m_step;
    m_step = step;
    applyResumeRule(step);
    // The password never stays in a field the flow has left.
    if (previous == OnboardingStep::password && step != OnboardingStep::password)
        clearPasswordField();
    if (previous != step) {
        Q_EMIT stepChanged();
        Q_EMIT captureGuidanceChanged();
    }
}

void OnboardingController::resumeAt(OnboardingStep step)
{
    setStep(step);
    if (step == OnboardingStep::permissions)
        startPermissionsPolling();
}

void OnboardingController::applyResumeRule(OnboardingStep step)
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

QString OnboardingController::navDirectionName() const
{
    return m_navDirection == NavDirection::forward ? QStringLiteral("forward") : QStringLiteral("backward");
}

void OnboardingController::setNavDirection(NavDirection direction)
{
    if (m_navDirection == direction)
        return;
    m_navDirection = direction;
    Q_EMIT navDirectionChanged();
}

void OnboardingController::moveTo(OnboardingStep step, NavDirection direction)
{
    setNavDirection(direction);
    setStep(step);
}

void OnboardingController::advance()
{
    if (m_isClosed)
        return;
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
    // The capture, naming, password and completion move on by their own operations.
    if (!next)
        return;
    setStep(*next);
    if (previous == OnboardingStep::permissions)
        stopPermissionsPolling();
    switch (*next) {
    case OnboardingStep::enroll:
        scheduleBeginEnrollment();
        break;
    case OnboardingStep::permissions:
        startPermissionsPolling();
        break;
    case OnboardingStep::complete:
        if (m_variant == Variant::postUpdateNotice) {
            m_settings.setHasAcknowledgedSecurityNotice(true);
            scheduleCompletionDismiss();
        }
        break;
    default:
        break;
    }
}

void OnboardingController::back()
{
    if (m_isClosed)
        return;
    setNavDirection(NavDirection::backward);
    if (m_variant == Variant::passwordOnly) {
        closeFlow();
        return;
    }
    switch (m_step) {
    case OnboardingStep::password:
        setNameError(std::nullopt);
        setStep(OnboardingStep::name);
        return;
    case OnboardingStep::name:
        if (m_variant == Variant::enrollmentOnly) {
            closeFlow();
            return;
        }
        resetEnrollmentState();
        setStep(OnboardingStep::selectCamera);
        return;
    case OnboardingStep::enroll:
        if (m_variant == Variant::enrollmentOnly) {
            closeFlow();
            return;
        }
        resetEnrollmentState();
        stopCapture();
        setStep(OnboardingStep::selectCamera);
        return;
    case OnboardingStep::intro:
        return;
    default:
        break;
    }
    const auto &steps = OnboardingSteps::allCases();
    const qsizetype index = steps.indexOf(m_step);
    if (index <= 0)
        return;
    const OnboardingStep previous = steps.at(index - 1);
    // The poll belongs to the permissions step alone.
    if (m_step == OnboardingStep::permissions)
        stopPermissionsPolling();
    setStep(previous);
    if (previous == OnboardingStep::permissions)
        startPermissionsPolling();
}

void OnboardingController::closeFlow()
{
    stopPermissionsPolling();
    stopCapture();
    clearPasswordField();
    m_presenter.dismissOnboarding(this);
    m_isClosed = true;
    Q_EMIT closed();
}

void OnboardingController::scheduleCompletionDismiss()
{
    m_dismissTasks.push_back(m_scheduler.after(completionDismissDelay, [this] {
        const bool callsBack = (m_variant == Variant::firstRun || m_variant == Variant::postUpdateNotice)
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
    moveTo(OnboardingStep::complete, NavDirection::forward);
    scheduleCompletionDismiss();
}

// MARK: permissions

void OnboardingController::refreshPermissions()
{
    setAccessibilityGranted(m_keys.mayPostInput());
    switch (m_camera->session().authorizationStatus()) {
    case CameraAuthorizationStatus::notDetermined:
        setCameraPermission(CameraPermissionState::notDetermined);
        break;
    case CameraAuthorizationStatus::authorized:
        // Linux asks nobody: without a video device there is nothing granted to show.
        setCameraPermission(m_camera->session().devices().isEmpty() ? CameraPermissionState::noCamera
                                                                    : CameraPermissionState::granted);
        break;
    case CameraAuthorizationStatus::restricted:
    case CameraAuthorizationStatus::denied:
        setCameraPermission(CameraPermissionState::denied);
        break;
    }
}

void OnboardingController::startPermissionsPolling()
{
    refreshPermissions();
    m_permissionsPollTask = m_scheduler.every(permissionPollInterval, [this] { refreshPermissions(); });
}

void OnboardingController::stopPermissionsPolling()
{
    m_permissionsPollTask.cancel();
}

void OnboardingController::grantAccessibility()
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

void OnboardingController::grantCamera()
{
    CameraSource &source = m_camera->session();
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

QString OnboardingController::cameraPermissionName() const
{
    switch (m_cameraPermission) {
    case CameraPermissionState::notDetermined: return QStringLiteral("notDetermined");
    case CameraPermissionState::granted: return QStringLiteral("granted");
    case CameraPermissionState::denied: return QStringLiteral("denied");
    case CameraPermissionState::noCamera: return QStringLiteral("noCamera");
    }
    return {};
}

// MARK: camera choice

const QList<CameraSourceDevice> &OnboardingController::cameraDevices() const
{
    return m_cameraDevices;
}

QVariantList OnboardingController::cameraDeviceList() const
{
    QVariantList list;
    for (const CameraSourceDevice &device : m_cameraDevices)
        list.append(QVariantMap{{QStringLiteral("id"), device.uniqueID}, {QStringLiteral("name"), device.localizedName}});
    return list;
}

void OnboardingController::cameraStepShown()
{
    const QList<CameraSourceDevice> devices = m_camera->session().devices();
    if (devices != m_cameraDevices) {
        m_cameraDevices = devices;
        Q_EMIT cameraDevicesChanged();
        Q_EMIT cameraSelectionLabelChanged();
    }
    applyDisplayPinForCameraSelection();
}

void OnboardingController::introStepShown()
{
    if (m_hasPlayedIntroSweep)
        return;
    setHasPlayedIntroSweep(true);
    if (m_sweep)
        m_sweep->presentIntroOnce();
}

void OnboardingController::selectCamera(const QString &id)
{
    m_settings.setDefaultCameraID(id.isEmpty() ? QString() : id);
    applyDisplayPinForCameraSelection();
    Q_EMIT cameraSelectionLabelChanged();
}

std::optional<CameraSourceDevice> OnboardingController::defaultCameraDevice() const
{
    const QList<CameraSourceDevice> devices = m_camera->session().devices();
    const auto builtIn = std::find_if(devices.begin(), devices.end(), [](const auto &d) { return d.isBuiltIn; });
    if (builtIn != devices.end())
        return *builtIn;
    return m_camera->session().defaultDevice();
}

std::optional<CameraSourceDevice> OnboardingController::resolveSelectedCameraDevice() const
{
    const QString chosen = m_settings.defaultCameraID();
    if (chosen.isEmpty())
        return defaultCameraDevice();
    return deviceWithID(m_camera->session().devices(), chosen);
}

void OnboardingController::applyDisplayPinForCameraSelection()
{
    const QList<ScreenInfo> screens = m_screens.screens();
    if (screens.size() <= 1)
        return;
    const std::optional<CameraSourceDevice> device = resolveSelectedCameraDevice();
    if (device && device->isBuiltIn) {
        const auto builtIn = std::find_if(screens.begin(), screens.end(), [](const ScreenInfo &s) { return s.isBuiltIn; });
        if (builtIn == screens.end())
            return;
        m_settings.setPreferredDisplayID(builtIn->displayID);
        m_settings.setPreferredDisplayName(builtIn->name);
        return;
    }
    m_settings.setPreferredDisplayID(QString());
    m_settings.setPreferredDisplayName(QString());
}

QString OnboardingController::cameraSelectionLabel() const
{
    const QString chosen = m_settings.defaultCameraID();
    if (!chosen.isEmpty()) {
        if (const auto device = deviceWithID(m_cameraDevices, chosen))
            return device->localizedName;
    }
    if (const auto fallback = defaultCameraDevice())
        return fallback->localizedName + QStringLiteral(" (Default)");
    return QStringLiteral("System default");
}

// MARK: capture

void OnboardingController::scheduleBeginEnrollment()
{
    m_beginEnrollmentTask = m_scheduler.after(Duration::zero(), [this] { beginEnrollment(); });
}

void OnboardingController::cancelPendingCapture()
{
    ++m_captureGeneration;
    // A completion sequence still running would otherwise carry the flow on to naming.
    m_completionSequence.clear();
    m_beginEnrollmentTask.cancel();
}

void OnboardingController::stopCapture()
{
    cancelPendingCapture();
    m_camera->stop();
    if (m_sweep)
        m_sweep->dismiss();
}

void OnboardingController::beginEnrollment()
{
    if (m_step != OnboardingStep::enroll || m_isClosed)
        return;
    setGuideVisible(true);
    setCameraPreviewVisible(true);
    setShowCheckmark(false);
    const Instant now = m_scheduler.now();
    m_poseStartedAt = now;
    m_captureReadyAt = now + Rules::initialCaptureDelay;
    m_poseHoldStartedAt.reset();
    setExcessiveTurn(std::nullopt);
    if (m_sweep)
        m_sweep->presentGuidance(this);
    m_camera->start();
}

void OnboardingController::processEnrollFrame()
{
    if (m_step != OnboardingStep::enroll || m_enrollmentComplete || m_isProcessingFrame || !m_camera->currentFrame()
        || !EnrollmentPoses::fromIndex(m_currentPoseIndex))
        return;
    m_isProcessingFrame = true;
    const float floor = Rules::widthFloor(m_minimumFaceWidth());
    const QImage image = m_camera->currentFrame()->image;
    const quint64 generation = m_captureGeneration;
    auto outcome = std::make_shared<EnrollFrameOutcome>();
    EnrollmentFrameAnalyzer *analyzer = m_analyzer.get();
    m_runInBackground(
        this, [analyzer, image, floor, outcome] { *outcome = analyzer->analyze(image, floor); },
        [this, generation, outcome] { applyFrameOutcome(generation, *outcome); });
}

void OnboardingController::resetHold()
{
    m_matchStreak = 0;
    m_poseHoldStartedAt.reset();
}

void OnboardingController::applyFrameOutcome(quint64 generation, const EnrollFrameOutcome &outcome)
{
    m_isProcessingFrame = false;
    // A frame of a capture that was reset or ended meanwhile.
    if (generation != m_captureGeneration || m_step != OnboardingStep::enroll || m_enrollmentComplete)
        return;
    switch (outcome.kind) {
    case EnrollFrameOutcome::Kind::noFace:
        showFrameWithoutAngles(false, false);
        return;
    case EnrollFrameOutcome::Kind::tooFar:
        showFrameWithoutAngles(true, true);
        return;
    case EnrollFrameOutcome::Kind::ready:
        break;
    }
    if (!outcome.yaw || !outcome.pitch) {
        showFrameWithoutAngles(true, false);
        return;
    }
    setFaceDetected(true);
    setIsTooFar(false);
    setCurrentAngles(outcome.yaw, outcome.pitch);
    const auto turn = Rules::excessiveTurnDirection(*outcome.yaw, *outcome.pitch);
    setExcessiveTurn(turn);
    if (turn) {
        resetHold();
        return;
    }
    if (const auto pose = EnrollmentPoses::fromIndex(m_currentPoseIndex))
        processMatchedEnrollFrame(outcome, *outcome.yaw, *outcome.pitch, *pose);
}

void OnboardingController::showFrameWithoutAngles(bool faceDetected, bool tooFar)
{
    setFaceDetected(faceDetected);
    setCurrentAngles(std::nullopt, std::nullopt);
    setIsTooFar(tooFar);
    setExcessiveTurn(std::nullopt);
    resetHold();
}

void OnboardingController::processMatchedEnrollFrame(const EnrollFrameOutcome &outcome, float yaw, float pitch,
                                                     EnrollmentPose pose)
{
    const Instant now = m_scheduler.now();
    if (now < m_captureReadyAt) {
        resetHold();
        return;
    }
    const float l = Rules::widening(pose, now - m_poseStartedAt > Rules::stallTimeout);
    const bool accepted = (!outcome.quality || *outcome.quality >= Rules::qualityFloor)
        && outcome.alignmentTier == AlignmentTier::fivePoint && !m_isTooFar
        && !Rules::excessiveTurnDirection(yaw, pitch) && Rules::anglesFit(pose, yaw, pitch, l);
    if (!accepted) {
        resetHold();
        return;
    }
    if (!m_poseHoldStartedAt)
        m_poseHoldStartedAt = now;
    if (now - *m_poseHoldStartedAt < Rules::poseHoldDuration)
        return;
    if (++m_matchStreak < Rules::requiredMatchStreak)
        return;
    // The hold stays: the pose's next sample needs only three more accepted frames in a row.
    m_matchStreak = 0;
    m_collectedSamples.push_back({outcome.embedding, pose, outcome.quality, m_scheduler.clock().wallNow()});
    setCapturedForCurrentPose(m_capturedForCurrentPose + 1);
    if (m_capturedForCurrentPose < EnrollmentPoses::requiredSamples(pose))
        return;
    if (pose == EnrollmentPose::center) {
        ++m_centerPulseTick;
        Q_EMIT centerPulseTickChanged();
    } else {
        m_capturedPoses.append(pose);
        Q_EMIT capturedPosesChanged();
    }
    setCapturedForCurrentPose(0);
    m_poseStartedAt = now;
    m_poseHoldStartedAt.reset();
    setCurrentPoseIndex(m_currentPoseIndex + 1);
    if (m_currentPoseIndex >= EnrollmentPoses::count)
        finishEnrollment();
}

void OnboardingController::finishEnrollment()
{
    setEnrollmentComplete(true);
    if (m_sweep)
        m_sweep->dismiss();
    m_completionSequence.clear();
    m_completionSequence.push_back(m_scheduler.after(previewHideDelay, [this] { setCameraPreviewVisible(false); }));
    m_completionSequence.push_back(
        m_scheduler.after(previewHideDelay + checkmarkDelay, [this] { setShowCheckmark(true); }));
    m_completionSequence.push_back(m_scheduler.after(previewHideDelay + checkmarkDelay + nameStepDelay, [this] {
        m_camera->stop();
        moveTo(OnboardingStep::name, NavDirection::forward);
    }));
}

void OnboardingController::resetEnrollmentState()
{
    cancelPendingCapture();
    m_collectedSamples.clear();
    setNameError(std::nullopt);
    setCurrentPoseIndex(0);
    setCapturedForCurrentPose(0);
    if (!m_capturedPoses.isEmpty()) {
        m_capturedPoses.clear();
        Q_EMIT capturedPosesChanged();
    }
    resetHold();
    setIsTooFar(false);
    setExcessiveTurn(std::nullopt);
    setEnrollmentComplete(false);
    setGuideVisible(false);
    setCameraPreviewVisible(true);
    setShowCheckmark(false);
    setPasswordError(std::nullopt);
}

std::optional<OnboardingController::HeadTurn> OnboardingController::headTurn() const
{
    if (m_step != OnboardingStep::enroll || m_enrollmentComplete || !m_faceDetected || m_isTooFar || m_excessiveTurn
        || !m_currentYaw || !m_currentPitch)
        return std::nullopt;
    const auto pose = EnrollmentPoses::fromIndex(m_currentPoseIndex);
    if (!pose)
        return std::nullopt;
    return Rules::headTurn(*pose, *m_currentYaw, *m_currentPitch);
}

qreal OnboardingController::headTurnAngle() const
{
    const auto turn = headTurn();
    return turn ? turn->angle : 0;
}

qreal OnboardingController::headTurnProgress() const
{
    const auto turn = headTurn();
    return turn ? turn->progress : 0;
}

QString OnboardingController::enrollmentInstruction() const
{
    if (m_enrollmentComplete)
        return Rules::captureCompleteLine();
    // A camera that cannot run (none found, no access) is said instead of a pose nobody can take.
    if (m_step == OnboardingStep::enroll && !m_camera->errorMessage().isEmpty())
        return m_camera->errorMessage();
    if (m_excessiveTurn)
        return Rules::guidanceLine(*m_excessiveTurn);
    if (m_isTooFar)
        return Rules::faceTooFarLine();
    if (const auto pose = EnrollmentPoses::fromIndex(m_currentPoseIndex))
        return EnrollmentPoses::guidanceLine(*pose);
    return QStringLiteral("");
}

QString OnboardingController::excessiveTurnName() const
{
    return m_excessiveTurn ? Rules::caseName(*m_excessiveTurn) : QString();
}

QStringList OnboardingController::capturedPoseNames() const
{
    QStringList names;
    for (EnrollmentPose pose : m_capturedPoses)
        names.append(EnrollmentPoses::caseName(pose));
    return names;
}

// MARK: naming

void OnboardingController::setPendingName(const QString &name)
{
    if (m_pendingName == name)
        return;
    m_pendingName = name;
    Q_EMIT pendingNameChanged();
}

SecureResult<std::optional<FaceIdentity>> OnboardingController::commitEnrollment(const QString &trimmedName)
{
    QList<FaceSample> samples;
    samples.reserve(qsizetype(m_collectedSamples.size()));
    for (const CollectedSample &sample : m_collectedSamples)
        samples.append(FaceSample{sample.embedding, EnrollmentPoses::storedName(sample.pose), sample.capturedAt,
                                  sample.quality});
    auto result = m_store.commitEnrollment(m_target.replacing, trimmedName, samples, m_analyzer->embedderInfo());
    // A later attempt of this flow (after the password failed to seal) replaces this identity
    // instead of finding its own name taken.
    if (result && result.value() && !m_target.replacing)
        m_target = EnrollmentTarget::replacingIdentity(result.value()->id);
    return result;
}

std::optional<QString> OnboardingController::nameProblem(const QString &trimmedName) const
{
    if (trimmedName.isEmpty())
        return FaceNameRules::emptyNameMessage();
    if (FaceNameRules::isTaken(trimmedName, m_store.identities(), m_target.replacing))
        return FaceNameRules::takenMessage(trimmedName);
    return std::nullopt;
}

void OnboardingController::confirmName()
{
    const QString name = FaceNameRules::trimmed(m_pendingName);
    const std::optional<QString> problem = nameProblem(name);
    setNameError(problem);
    if (problem)
        return;
    if (m_variant == Variant::enrollmentOnly) {
        m_store.reloadIfUnlocked();
        const auto committed = commitEnrollment(name);
        if (!committed) {
            setNameError(committed.error().description());
            return;
        }
        completeFlow();
        return;
    }
    moveTo(OnboardingStep::password, NavDirection::forward);
}

// MARK: password

void OnboardingController::finish(SecretBuffer password, std::function<void(bool)> done)
{
    if (m_isSavingPassword) {
        password.clear();
        if (done)
            done(false);
        return;
    }
    if (password.isEmpty()) {
        setPasswordError(QStringLiteral("Enter a password."));
        endFinish(false, done);
        return;
    }
    setIsSavingPassword(true);
    // A wrong password would be typed at every unlock until the account locks: it is checked
    // against the account before anything is stored.
    auto held = std::make_shared<SecretBuffer>(std::move(password));
    m_passwordVerifier.verify(held->clone(), this, [this, held, done](AccountPasswordVerifier::Result result) {
        switch (result.outcome) {
        case PamConversation::Outcome::accepted:
            continueFinishAfterCheck(std::move(*held), done);
            return;
        case PamConversation::Outcome::rejected:
            setPasswordError(wrongPasswordMessage());
            break;
        case PamConversation::Outcome::unavailable:
            setPasswordError(QStringLiteral("The password couldn't be checked: ") + result.detail);
            break;
        }
        held->clear();
        endFinish(false, done);
    });
}

void OnboardingController::continueFinishAfterCheck(SecretBuffer password, std::function<void(bool)> done)
{
    auto held = std::make_shared<SecretBuffer>(std::move(password));
    m_credentials.unlockSession(QStringLiteral("Set up Brimlet"), this, [this, held, done](SecureResult<> unlocked) {
        if (!unlocked) {
            held->clear();
            setPasswordError(unlocked.error().description());
            endFinish(false, done);
            return;
        }
        continueFinishAfterUnlock(std::move(*held), done);
    });
}

void OnboardingController::continueFinishAfterUnlock(SecretBuffer password, std::function<void(bool)> done)
{
    m_store.reloadIfUnlocked();
    if (!m_collectedSamples.empty()) {
        // The store may have changed while the password was checked.
        const QString name = FaceNameRules::trimmed(m_pendingName);
        if (const std::optional<QString> problem = nameProblem(name)) {
            password.clear();
            setNameError(problem);
            moveTo(OnboardingStep::name, NavDirection::backward);
            endFinish(false, done);
            return;
        }
        const auto committed = commitEnrollment(name);
        if (!committed) {
            password.clear();
            setPasswordError(committed.error().description());
            endFinish(false, done);
            return;
        }
    }
    auto held = std::make_shared<SecretBuffer>(std::move(password));
    auto sealed = std::make_shared<std::optional<SecureResult<>>>();
    SecureCredentialManager *credentials = &m_credentials;
    m_runInBackground(
        this, [credentials, held, sealed] { *sealed = credentials->storePassword(std::move(*held)); },
        [this, held, sealed, done] {
            held->clear();
            if (!*sealed || !**sealed) {
                setPasswordError(*sealed ? (**sealed).error().description() : QString());
                endFinish(false, done);
                return;
            }
            setPasswordError(std::nullopt);
            completeFlow();
            endFinish(true, done);
        });
}

void OnboardingController::endFinish(bool stored, const std::function<void(bool)> &done)
{
    setIsSavingPassword(false);
    Q_EMIT passwordSaveFinished(stored);
    if (done)
        done(stored);
}

void OnboardingController::submitPasswordField(QObject *field)
{
    if (!field)
        return;
    QString text = field->property("text").toString();
    field->setProperty("text", QString());
    finish(SecretBuffer::takeUtf8(text));
}

void OnboardingController::attachPasswordField(QObject *field)
{
    m_passwordField = field;
    if (!field)
        return;
    const int hints = field->property("inputMethodHints").toInt();
    field->setProperty("inputMethodHints", hints | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                                | Qt::ImhHiddenText | Qt::ImhNoAutoUppercase);
}

void OnboardingController::clearPasswordField()
{
    if (m_passwordField)
        m_passwordField->setProperty("text", QString());
}

// MARK: skipping face unlock

void OnboardingController::skipFaceID()
{
    if (m_isClosed)
        return;
    stopPermissionsPolling();
    stopCapture();
    m_settings.setIsFaceUnlockEnabled(false);
    completeFlow();
}

void OnboardingController::declineSecurityNotice()
{
    if (m_isClosed || m_variant != Variant::postUpdateNotice)
        return;
    // The camera stops and the panel collapses before the application is asked to end.
    closeFlow();
    m_quitApplication();
}

// MARK: setters

// Every property the views read: stored, and announced with the guidance that may depend on it.
template <typename T>
void OnboardingController::assignAndNotify(T &member, const T &value, void (OnboardingController::*changed)())
{
    if (member == value)
        return;
    member = value;
    Q_EMIT (this->*changed)();
    Q_EMIT captureGuidanceChanged();
}

void OnboardingController::setHasPlayedIntroSweep(bool value)
{
    assignAndNotify(m_hasPlayedIntroSweep, value, &OnboardingController::hasPlayedIntroSweepChanged);
}

void OnboardingController::setAccessibilityGranted(bool value)
{
    assignAndNotify(m_accessibilityGranted, value, &OnboardingController::accessibilityGrantedChanged);
}

void OnboardingController::setCameraPermission(CameraPermissionState value)
{
    assignAndNotify(m_cameraPermission, value, &OnboardingController::cameraPermissionChanged);
}

void OnboardingController::setCurrentPoseIndex(int value)
{
    assignAndNotify(m_currentPoseIndex, value, &OnboardingController::currentPoseIndexChanged);
}

void OnboardingController::setCapturedForCurrentPose(int value)
{
    assignAndNotify(m_capturedForCurrentPose, value, &OnboardingController::capturedForCurrentPoseChanged);
}

void OnboardingController::setFaceDetected(bool value)
{
    assignAndNotify(m_faceDetected, value, &OnboardingController::faceDetectedChanged);
}

void OnboardingController::setIsTooFar(bool value)
{
    assignAndNotify(m_isTooFar, value, &OnboardingController::isTooFarChanged);
}

void OnboardingController::setExcessiveTurn(std::optional<ExcessiveTurn> value)
{
    assignAndNotify(m_excessiveTurn, value, &OnboardingController::excessiveTurnChanged);
}

void OnboardingController::setEnrollmentComplete(bool value)
{
    assignAndNotify(m_enrollmentComplete, value, &OnboardingController::enrollmentCompleteChanged);
}

void OnboardingController::setGuideVisible(bool value)
{
    assignAndNotify(m_guideVisible, value, &OnboardingController::guideVisibleChanged);
}

void OnboardingController::setCameraPreviewVisible(bool value)
{
    assignAndNotify(m_cameraPreviewVisible, value, &OnboardingController::cameraPreviewVisibleChanged);
}

void OnboardingController::setShowCheckmark(bool value)
{
    assignAndNotify(m_showCheckmark, value, &OnboardingController::showCheckmarkChanged);
}

void OnboardingController::setNameError(const std::optional<QString> &value)
{
    assignAndNotify(m_nameError, value, &OnboardingController::nameErrorChanged);
}

void OnboardingController::setPasswordError(const std::optional<QString> &value)
{
    assignAndNotify(m_passwordError, value, &OnboardingController::passwordErrorChanged);
}

void OnboardingController::setIsSavingPassword(bool value)
{
    assignAndNotify(m_isSavingPassword, value, &OnboardingController::isSavingPasswordChanged);
}

void OnboardingController::setCurrentAngles(std::optional<float> yaw, std::optional<float> pitch)
{
    if (m_currentYaw == yaw && m_currentPitch == pitch)
        return;
    m_currentYaw = yaw;
    m_currentPitch = pitch;
    Q_EMIT currentAnglesChanged();
    Q_EMIT captureGuidanceChanged();
}
