#include "EnrollmentCaptureSession.h"

#include "AccountInfo.h"
#include "BrimletSettings.h"
#include "CameraManager.h"
#include "FaceEnrollmentStore.h"
#include "FaceNameRules.h"
#include "OnboardingStepNavigator.h"
#include "ScreenCatalog.h"

#include <algorithm>

namespace Rules = EnrollmentCaptureRules;

namespace {

std::optional<CameraSourceDevice> deviceWithID(const QList<CameraSourceDevice> &devices, const QString &id)
{
    const auto found = std::find_if(devices.begin(), devices.end(), [&](const auto &d) { return d.uniqueID == id; });
    if (found == devices.end())
        return std::nullopt;
    return *found;
}

} // namespace

EnrollmentCaptureSession::EnrollmentCaptureSession(BrimletSettings &settings, Scheduler &scheduler,
                                                   FaceEnrollmentStore &store, ScreenCatalog &screens,
                                                   CameraManager &camera,
                                                   std::unique_ptr<EnrollmentFrameAnalyzer> analyzer,
                                                   WorkerThread &background, WorkerThread::Runner runInBackground,
                                                   std::function<float()> minimumFaceWidth,
                                                   OnboardingStepNavigator &navigator, EnrollmentTarget target,
                                                   QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_scheduler(scheduler)
    , m_store(store)
    , m_screens(screens)
    , m_camera(camera)
    , m_analyzer(std::move(analyzer))
    , m_background(background)
    , m_runInBackground(std::move(runInBackground))
    , m_minimumFaceWidth(std::move(minimumFaceWidth))
    , m_navigator(navigator)
    , m_target(std::move(target))
{
    if (!m_minimumFaceWidth)
        m_minimumFaceWidth = [] { return 0.0f; };
    const Instant now = m_scheduler.now();
    m_poseStartedAt = now;
    m_captureReadyAt = now;
    connect(&m_camera, &CameraManager::currentFrameChanged, this, &EnrollmentCaptureSession::processEnrollFrame);
    // The guidance says why a camera cannot run, and shows only on the capture step.
    connect(&m_camera, &CameraManager::errorMessageChanged, this, &EnrollmentCaptureSession::refreshGuidance);
    connect(&m_navigator, &OnboardingStepNavigator::stepChanged, this, &EnrollmentCaptureSession::refreshGuidance);
    // Connected before any view: the step's view is made with the cameras read.
    connect(&m_navigator, &OnboardingStepNavigator::stepChanged, this, [this] {
        if (m_navigator.step() == OnboardingStep::selectCamera)
            cameraStepShown();
    });
    m_shownHeadTurn = headTurn();
    m_shownInstruction = enrollmentInstruction();
}

QString EnrollmentCaptureSession::defaultName()
{
    static const QString name = [] {
        const QString full = AccountInfo::fullName();
        return full.isEmpty() ? QStringLiteral("Owner") : full;
    }();
    return name;
}

void EnrollmentCaptureSession::cameraStepShown()
{
    const QList<CameraSourceDevice> devices = m_camera.session().devices();
    if (devices != m_cameraDevices) {
        m_cameraDevices = devices;
        QList<QVariantMap> rows;
        for (const CameraSourceDevice &device : devices)
            rows.append(QVariantMap{{QStringLiteral("choiceId"), device.uniqueID},
                                    {QStringLiteral("title"), device.localizedName}});
        m_cameraDeviceRows.setRows(std::move(rows));
        Q_EMIT cameraSelectionLabelChanged();
    }
    applyDisplayPinForCameraSelection();
}

void EnrollmentCaptureSession::selectCamera(const QString &id)
{
    m_settings.setDefaultCameraID(id.isEmpty() ? QString() : id);
    applyDisplayPinForCameraSelection();
    Q_EMIT cameraSelectionLabelChanged();
}

std::optional<CameraSourceDevice> EnrollmentCaptureSession::defaultCameraDevice() const
{
    const QList<CameraSourceDevice> devices = m_camera.session().devices();
    const auto builtIn = std::find_if(devices.begin(), devices.end(), [](const auto &d) { return d.isBuiltIn; });
    if (builtIn != devices.end())
        return *builtIn;
    return m_camera.session().defaultDevice();
}

std::optional<CameraSourceDevice> EnrollmentCaptureSession::resolveSelectedCameraDevice() const
{
    const QString chosen = m_settings.defaultCameraID();
    if (chosen.isEmpty())
        return defaultCameraDevice();
    return deviceWithID(m_camera.session().devices(), chosen);
}

void EnrollmentCaptureSession::applyDisplayPinForCameraSelection()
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

QString EnrollmentCaptureSession::cameraSelectionLabel() const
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

void EnrollmentCaptureSession::scheduleBeginEnrollment()
{
    m_beginEnrollmentTask = m_scheduler.after(Duration::zero(), [this] { beginEnrollment(); });
}

void EnrollmentCaptureSession::cancelPendingCapture()
{
    ++m_captureGeneration;
    // A completion sequence still running would otherwise carry the flow on to naming.
    m_completionSequence.clear();
    m_beginEnrollmentTask.cancel();
}

void EnrollmentCaptureSession::stopCapture()
{
    cancelPendingCapture();
    m_camera.stop();
    Q_EMIT guidanceEnded();
}

void EnrollmentCaptureSession::beginEnrollment()
{
    if (m_navigator.step() != OnboardingStep::enroll || m_isClosed)
        return;
    setGuideVisible(true);
    setCameraPreviewVisible(true);
    setShowCheckmark(false);
    const Instant now = m_scheduler.now();
    m_poseStartedAt = now;
    m_captureReadyAt = now + Rules::initialCaptureDelay;
    m_poseHoldStartedAt.reset();
    setExcessiveTurn(std::nullopt);
    Q_EMIT guidanceStarting();
    m_camera.start();
}

void EnrollmentCaptureSession::processEnrollFrame()
{
    if (m_navigator.step() != OnboardingStep::enroll || m_enrollmentComplete || m_isProcessingFrame || !m_camera.currentFrame()
        || !EnrollmentPoses::fromIndex(m_currentPoseIndex))
        return;
    m_isProcessingFrame = true;
    const float floor = Rules::widthFloor(m_minimumFaceWidth());
    const QImage image = m_camera.currentFrame()->image;
    const quint64 generation = m_captureGeneration;
    std::shared_ptr<EnrollmentFrameAnalyzer> analyzer = m_analyzer;
    m_background.run<EnrollFrameOutcome>(
        m_runInBackground, this, [analyzer, image, floor] { return analyzer->analyze(image, floor); },
        [this, generation](const EnrollFrameOutcome &outcome) { applyFrameOutcome(generation, outcome); });
}

void EnrollmentCaptureSession::resetHold()
{
    m_matchStreak = 0;
    m_poseHoldStartedAt.reset();
}

void EnrollmentCaptureSession::applyFrameOutcome(quint64 generation, const EnrollFrameOutcome &outcome)
{
    m_isProcessingFrame = false;
    // A frame of a capture that was reset or ended meanwhile.
    if (generation != m_captureGeneration || m_navigator.step() != OnboardingStep::enroll || m_enrollmentComplete)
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

void EnrollmentCaptureSession::showFrameWithoutAngles(bool faceDetected, bool tooFar)
{
    setFaceDetected(faceDetected);
    setCurrentAngles(std::nullopt, std::nullopt);
    setIsTooFar(tooFar);
    setExcessiveTurn(std::nullopt);
    resetHold();
}

void EnrollmentCaptureSession::processMatchedEnrollFrame(const EnrollFrameOutcome &outcome, float yaw, float pitch,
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

void EnrollmentCaptureSession::finishEnrollment()
{
    setEnrollmentComplete(true);
    Q_EMIT guidanceEnded();
    m_completionSequence.clear();
    m_completionSequence.push_back(m_scheduler.after(previewHideDelay, [this] { setCameraPreviewVisible(false); }));
    m_completionSequence.push_back(
        m_scheduler.after(previewHideDelay + checkmarkDelay, [this] { setShowCheckmark(true); }));
    m_completionSequence.push_back(m_scheduler.after(previewHideDelay + checkmarkDelay + nameStepDelay, [this] {
        m_camera.stop();
        m_navigator.moveTo(OnboardingStep::name, OnboardingStepNavigator::NavDirection::forward);
    }));
}

void EnrollmentCaptureSession::resetEnrollment()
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
}

std::optional<EnrollmentCaptureSession::HeadTurn> EnrollmentCaptureSession::headTurn() const
{
    if (m_navigator.step() != OnboardingStep::enroll || m_enrollmentComplete || !m_faceDetected || m_isTooFar || m_excessiveTurn
        || !m_currentYaw || !m_currentPitch)
        return std::nullopt;
    const auto pose = EnrollmentPoses::fromIndex(m_currentPoseIndex);
    if (!pose)
        return std::nullopt;
    return Rules::headTurn(*pose, *m_currentYaw, *m_currentPitch);
}

qreal EnrollmentCaptureSession::headTurnAngle() const
{
    const auto turn = headTurn();
    return turn ? turn->angle : 0;
}

qreal EnrollmentCaptureSession::headTurnProgress() const
{
    const auto turn = headTurn();
    return turn ? turn->progress : 0;
}

QString EnrollmentCaptureSession::enrollmentInstruction() const
{
    if (m_enrollmentComplete)
        return Rules::captureCompleteLine();
    // A camera that cannot run (none found, no access) is said instead of a pose nobody can take.
    if (m_navigator.step() == OnboardingStep::enroll && !m_camera.errorMessage().isEmpty())
        return m_camera.errorMessage();
    if (m_excessiveTurn)
        return Rules::guidanceLine(*m_excessiveTurn);
    if (m_isTooFar)
        return Rules::faceTooFarLine();
    if (const auto pose = EnrollmentPoses::fromIndex(m_currentPoseIndex))
        return EnrollmentPoses::guidanceLine(*pose);
    return QStringLiteral("");
}

QString EnrollmentCaptureSession::excessiveTurnName() const
{
    return m_excessiveTurn ? Rules::caseName(*m_excessiveTurn) : QString();
}

QStringList EnrollmentCaptureSession::capturedPoseNames() const
{
    QStringList names;
    for (EnrollmentPose pose : m_capturedPoses)
        names.append(EnrollmentPoses::caseName(pose));
    return names;
}

void EnrollmentCaptureSession::setPendingName(const QString &name)
{
    if (m_pendingName == name)
        return;
    m_pendingName = name;
    Q_EMIT pendingNameChanged();
}

SecureResult<std::optional<FaceIdentity>> EnrollmentCaptureSession::commitEnrollment(const QString &trimmedName)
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

std::optional<QString> EnrollmentCaptureSession::nameProblem(const QString &trimmedName) const
{
    if (trimmedName.isEmpty())
        return FaceNameRules::emptyNameMessage();
    if (FaceNameRules::isTaken(trimmedName, m_store.identities(), m_target.replacing))
        return FaceNameRules::takenMessage(trimmedName);
    return std::nullopt;
}

bool EnrollmentCaptureSession::acceptName()
{
    const std::optional<QString> problem = nameProblem(FaceNameRules::trimmed(m_pendingName));
    setNameError(problem);
    return !problem;
}

bool EnrollmentCaptureSession::commitNamed()
{
    m_store.reloadIfUnlocked();
    const auto committed = commitEnrollment(FaceNameRules::trimmed(m_pendingName));
    if (!committed) {
        setNameError(committed.error().description());
        return false;
    }
    return true;
}

EnrollmentCaptureSession::FaceCommit EnrollmentCaptureSession::commitBeforeSealing()
{
    m_store.reloadIfUnlocked();
    if (m_collectedSamples.empty())
        return {};
    const QString name = FaceNameRules::trimmed(m_pendingName);
    if (const std::optional<QString> problem = nameProblem(name)) {
        setNameError(problem);
        m_navigator.moveTo(OnboardingStep::name, OnboardingStepNavigator::NavDirection::backward);
        return {FaceCommit::Outcome::nameTaken, {}};
    }
    const auto committed = commitEnrollment(name);
    if (!committed)
        return {FaceCommit::Outcome::failed, committed.error().description()};
    return {};
}

void EnrollmentCaptureSession::close()
{
    stopCapture();
    m_isClosed = true;
}

// Every property the views read: stored, and announced with the guidance that may depend on it.
template <typename T>
void EnrollmentCaptureSession::assignAndNotify(T &member, const T &value, void (EnrollmentCaptureSession::*changed)())
{
    if (member == value)
        return;
    member = value;
    Q_EMIT (this->*changed)();
    refreshGuidance();
}

void EnrollmentCaptureSession::refreshGuidance()
{
    const std::optional<HeadTurn> turn = headTurn();
    const bool turnChanged = turn.has_value() != m_shownHeadTurn.has_value()
        || (turn && (turn->angle != m_shownHeadTurn->angle || turn->progress != m_shownHeadTurn->progress));
    m_shownHeadTurn = turn;
    QString line = enrollmentInstruction();
    const bool lineChanged = line != m_shownInstruction;
    m_shownInstruction = std::move(line);
    if (turnChanged)
        Q_EMIT headTurnChanged();
    if (lineChanged)
        Q_EMIT enrollmentInstructionChanged();
}

void EnrollmentCaptureSession::setCurrentPoseIndex(int value)
{
    assignAndNotify(m_currentPoseIndex, value, &EnrollmentCaptureSession::currentPoseIndexChanged);
}

void EnrollmentCaptureSession::setCapturedForCurrentPose(int value)
{
    assignAndNotify(m_capturedForCurrentPose, value, &EnrollmentCaptureSession::capturedForCurrentPoseChanged);
}

void EnrollmentCaptureSession::setFaceDetected(bool value)
{
    assignAndNotify(m_faceDetected, value, &EnrollmentCaptureSession::faceDetectedChanged);
}

void EnrollmentCaptureSession::setIsTooFar(bool value)
{
    assignAndNotify(m_isTooFar, value, &EnrollmentCaptureSession::isTooFarChanged);
}

void EnrollmentCaptureSession::setExcessiveTurn(std::optional<ExcessiveTurn> value)
{
    assignAndNotify(m_excessiveTurn, value, &EnrollmentCaptureSession::excessiveTurnChanged);
}

void EnrollmentCaptureSession::setEnrollmentComplete(bool value)
{
    assignAndNotify(m_enrollmentComplete, value, &EnrollmentCaptureSession::enrollmentCompleteChanged);
}

void EnrollmentCaptureSession::setGuideVisible(bool value)
{
    assignAndNotify(m_guideVisible, value, &EnrollmentCaptureSession::guideVisibleChanged);
}

void EnrollmentCaptureSession::setCameraPreviewVisible(bool value)
{
    assignAndNotify(m_cameraPreviewVisible, value, &EnrollmentCaptureSession::cameraPreviewVisibleChanged);
}

void EnrollmentCaptureSession::setShowCheckmark(bool value)
{
    assignAndNotify(m_showCheckmark, value, &EnrollmentCaptureSession::showCheckmarkChanged);
}

void EnrollmentCaptureSession::setNameError(const std::optional<QString> &value)
{
    assignAndNotify(m_nameError, value, &EnrollmentCaptureSession::nameErrorChanged);
}

void EnrollmentCaptureSession::setCurrentAngles(std::optional<float> yaw, std::optional<float> pitch)
{
    if (m_currentYaw == yaw && m_currentPitch == pitch)
        return;
    m_currentYaw = yaw;
    m_currentPitch = pitch;
    Q_EMIT currentAnglesChanged();
    refreshGuidance();
}
