#include "FaceLabController.h"

#include "CameraManager.h"
#include "FaceEnrollmentStore.h"
#include "FaceRecognitionPipeline.h"
#include "FaceRecognitionPipelineError.h"
#include "FaceLabFormats.h"
#include "OwnerAuthenticator.h"
#include "SecureCredentialManager.h"
#include "SettingsEnvironment.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

std::set<LivenessCue> allCues()
{
    const QList<LivenessCue> &cues = LivenessCues::allCases();
    return {cues.cbegin(), cues.cend()};
}

// The locale's standard time with seconds and without a time zone.
QString logTime(const QDateTime &now)
{
    static const QString format = [] {
        QString longFormat = QLocale().timeFormat(QLocale::LongFormat);
        longFormat.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
        return longFormat.trimmed();
    }();
    return QLocale().toString(now.time(), format);
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

FaceLabController::FaceLabController(Services services, QObject *parent)
    : QObject(parent)
    , m_camera(services.camera)
    , m_store(services.store)
    , m_pipeline(std::move(services.pipeline))
    , m_credentials(services.credentials)
    , m_owner(services.owner)
    , m_clock(services.clock)
    , m_startFullOnboarding(std::move(services.startFullOnboarding))
    , m_startAddIdentity(std::move(services.startAddIdentity))
    , m_startRecapture(std::move(services.startRecapture))
    , m_measure(std::move(services.measure))
    , m_runInBackground(std::move(services.runInBackground))
    , m_enabledLivenessCues(allCues())
{
    m_camera->setParent(this);
    if (!m_measure)
        m_measure = [](const CameraFrame &frame, const FaceRecognitionPipeline &pipeline, Instant takenAt) {
            return FaceFrameMeasurement::measureFaceFrameOrThrow(frame, pipeline, std::nullopt, takenAt);
        };
    if (!m_runInBackground)
        m_runInBackground = m_measuring.runner();

    // A frame change is handled after the assignment has completed, on the main thread.
    connect(m_camera, &CameraManager::currentFrameChanged, this, &FaceLabController::processLatestFrame,
            Qt::QueuedConnection);
    connect(m_camera, &CameraManager::startFinished, this, &FaceLabController::reportStartOutcome);

    // Read at every observation: a changed switch applies from the next frame.
    m_livenessAnalyzer.setModeProvider([this] { return m_livenessMode; });
    m_livenessAnalyzer.setTuningProvider([this] { return m_livenessTuning; });
    m_livenessAnalyzer.setEnabledCuesProvider([this] { return m_enabledLivenessCues; });

    m_store.reloadIfUnlocked();
    if (!m_pipeline->usingFallbackEmbedder())
        log(QStringLiteral("Using ") + m_pipeline->embedder().name() + QStringLiteral("."));
    else
        log(QStringLiteral("ArcFace unavailable (")
            + (m_pipeline->fallbackReason().isEmpty() ? QStringLiteral("unknown reason") : m_pipeline->fallbackReason())
            + QStringLiteral(") — using Vision Feature Print instead."));
}

FaceLabController *FaceLabController::create(SettingsEnvironment &environment, QObject *parent)
{
    // Deleted on the main thread even when a measurement in flight holds the last reference.
    std::shared_ptr<FaceRecognitionPipeline> pipeline(new FaceRecognitionPipeline,
                                                      [](FaceRecognitionPipeline *p) { p->deleteLater(); });
    SettingsEnvironment *env = &environment;
    Services services{
        environment.makePreviewCamera(nullptr),
        std::move(pipeline),
        environment.faceEnrollmentStore(),
        environment.credentialManager(),
        environment.ownerAuthenticator(),
        environment.clock(),
        [env] { env->startFullOnboarding(); },
        [env] { env->startAddIdentity(); },
        [env](const FaceIdentity &identity) { env->startRecapture(identity); },
    };
    return new FaceLabController(std::move(services), parent);
}

FaceLabController::~FaceLabController()
{
    // One frame's measurement, whose measure function may use what its maker frees next.
    m_measuring.stopAndWait();
    m_camera->stop();
}

void FaceLabController::start()
{
    m_startPending = true;
    m_camera->start();
}

void FaceLabController::reportStartOutcome()
{
    if (!std::exchange(m_startPending, false))
        return;
    if (!m_camera->errorMessage().isEmpty())
        log(m_camera->errorMessage());
    else
        log(QStringLiteral("Camera started."));
}

void FaceLabController::stop()
{
    m_startPending = false;
    ++m_generation;
    m_camera->stop();
    clearFrameState();
    m_livenessAnalyzer.reset();
    if (m_currentLiveness != LivenessSnapshot::empty()) {
        m_currentLiveness = LivenessSnapshot::empty();
        Q_EMIT currentLivenessChanged();
    }
    if (m_currentGeometry != GeometryLivenessResult::empty()) {
        m_currentGeometry = GeometryLivenessResult::empty();
        Q_EMIT currentGeometryChanged();
    }
    m_lastLivenessFrame.reset();
    Q_EMIT lastLivenessFrameChanged();
    log(QStringLiteral("Camera stopped."));
}

void FaceLabController::clearFrameState()
{
    m_detectedFaces.clear();
    Q_EMIT detectedFacesChanged();
    m_currentResult.reset();
    Q_EMIT currentResultChanged();
}

void FaceLabController::processLatestFrame()
{
    // A frame that arrives while another is measured is dropped, not queued.
    if (m_isProcessingFrame)
        return;
    const std::optional<CameraFrame> &frame = m_camera->currentFrame();
    if (!frame)
        return;
    setProcessingFrame(true);
    m_measuringGeneration = m_generation;

    const auto measureFrame = [pipeline = m_pipeline, measure = m_measure, frame = *frame, takenAt = m_clock.now()] {
        FrameOutcome outcome;
        try {
            outcome.measured = measure(frame, *pipeline, takenAt);
        } catch (const FaceRecognitionPipelineError &error) {
            if (error.kind() == FaceRecognitionPipelineError::Kind::noFaceDetected)
                outcome.noFace = true;
            else
                outcome.error = error.description();
        } catch (const FaceRecognitionError &error) {
            outcome.error = error.description();
        } catch (const std::exception &error) {
            outcome.error = QString::fromLocal8Bit(error.what());
        }
        return outcome;
    };
    m_measuring.run<FrameOutcome>(m_runInBackground, this, measureFrame,
                                  [this](const FrameOutcome &outcome) { publishOutcome(outcome); });
}

void FaceLabController::publishOutcome(const FrameOutcome &outcome)
{
    // Measured before stop(): the lab has cleared what it showed and shows nothing late.
    if (m_measuringGeneration != m_generation) {
        setProcessingFrame(false);
        return;
    }
    if (outcome.measured) {
        m_detectedFaces = {outcome.measured->result.face};
        Q_EMIT detectedFacesChanged();
        m_currentResult = outcome.measured->result;
        Q_EMIT currentResultChanged();
        m_lastLivenessFrame = outcome.measured->liveness;
        Q_EMIT lastLivenessFrameChanged();
        const LivenessSnapshot snapshot = m_livenessAnalyzer.observe(outcome.measured->liveness);
        if (snapshot != m_currentLiveness) {
            m_currentLiveness = snapshot;
            Q_EMIT currentLivenessChanged();
        }
        if (m_livenessAnalyzer.lastGeometry() != m_currentGeometry) {
            m_currentGeometry = m_livenessAnalyzer.lastGeometry();
            Q_EMIT currentGeometryChanged();
        }
    } else {
        clearFrameState();
        if (!outcome.noFace)
            log(QStringLiteral("Detection error: ") + outcome.error);
    }
    setProcessingFrame(false);
}

void FaceLabController::setProcessingFrame(bool processing)
{
    if (m_isProcessingFrame == processing)
        return;
    m_isProcessingFrame = processing;
    Q_EMIT isProcessingFrameChanged();
}

void FaceLabController::setLivenessMode(LivenessMode mode)
{
    if (m_livenessMode == mode)
        return;
    m_livenessMode = mode;
    Q_EMIT livenessModeChanged();
}

QString FaceLabController::livenessModeValue() const
{
    return LivenessModes::valueOf(m_livenessMode);
}

void FaceLabController::setLivenessModeValue(const QString &raw)
{
    if (const auto mode = LivenessModes::fromValue(raw))
        setLivenessMode(*mode);
}

void FaceLabController::setLivenessCue(LivenessCue cue, bool enabled)
{
    const bool changed = enabled ? m_enabledLivenessCues.insert(cue).second : m_enabledLivenessCues.erase(cue) > 0;
    if (changed)
        Q_EMIT enabledLivenessCuesChanged();
}

void FaceLabController::resetLivenessCues()
{
    m_livenessAnalyzer.reset();
    if (m_currentLiveness != LivenessSnapshot::empty()) {
        m_currentLiveness = LivenessSnapshot::empty();
        Q_EMIT currentLivenessChanged();
    }
    if (m_currentGeometry != GeometryLivenessResult::empty()) {
        m_currentGeometry = GeometryLivenessResult::empty();
        Q_EMIT currentGeometryChanged();
    }
    log(QStringLiteral("Liveness cues reset."));
}

void FaceLabController::setEnrollName(const QString &name)
{
    if (m_enrollName == name)
        return;
    m_enrollName = name;
    Q_EMIT enrollNameChanged();
}

void FaceLabController::setThreshold(double threshold)
{
    if (m_threshold == threshold)
        return;
    m_threshold = threshold;
    Q_EMIT thresholdChanged();
}

void FaceLabController::log(const QString &message)
{
    m_logLines.append(QLatin1Char('[') + logTime(m_clock.wallNow()) + QStringLiteral("] ") + message);
    if (m_logLines.size() > maximumLogLines)
        m_logLines.remove(0, m_logLines.size() - maximumLogLines);
    Q_EMIT logLinesChanged();
}

QString FaceLabController::unlockReason()
{
    return QStringLiteral("Authenticate to use Face Lab");
}

QString FaceLabController::captureReason()
{
    return QStringLiteral("Authenticate to add a face that unlocks this computer");
}

QString FaceLabController::resetReason()
{
    return QStringLiteral("Authenticate to delete the stored password, session key and faces");
}

void FaceLabController::setSessionError(const std::optional<QString> &error, bool needsReset)
{
    if (m_sessionError == error && m_sessionErrorNeedsReset == needsReset)
        return;
    m_sessionError = error;
    m_sessionErrorNeedsReset = needsReset;
    Q_EMIT sessionErrorChanged();
}

void FaceLabController::unlockSession()
{
    setSessionError(std::nullopt, false);
    m_credentials.unlockSession(unlockReason(), this, [this](SecureResult<> result) {
        if (!result) {
            setSessionError(result.error().description(), SecureCredentialManager::needsReset(result.error()));
            return;
        }
        m_store.reloadIfUnlocked();
        log(QStringLiteral("Session unlocked."));
    });
}

void FaceLabController::requestReset()
{
    if (!m_sessionErrorNeedsReset || m_isResetConfirmationShown)
        return;
    m_isResetConfirmationShown = true;
    Q_EMIT resetConfirmationChanged();
}

void FaceLabController::cancelReset()
{
    if (!std::exchange(m_isResetConfirmationShown, false))
        return;
    Q_EMIT resetConfirmationChanged();
}

void FaceLabController::confirmReset()
{
    if (!std::exchange(m_isResetConfirmationShown, false))
        return;
    Q_EMIT resetConfirmationChanged();
    if (!m_sessionErrorNeedsReset)
        return;
    m_owner.authenticate(resetReason(), this, [this](const OwnerAuthenticationReply &reply) {
        if (!reply.success) {
            // Nothing was deleted; the reset stays on offer.
            setSessionError(reply.error ? reply.error->description : OwnerAuthenticationError::failed().description,
                            true);
            return;
        }
        QStringList failures = m_credentials.resetAll();
        failures += m_store.deleteAll();
        m_store.reloadIfUnlocked();
        if (!failures.isEmpty()) {
            setSessionError(QStringLiteral("Couldn't reset: ") + failures.join(QStringLiteral("; ")), true);
            return;
        }
        unlockSession();
    });
}

std::optional<FaceIdentity> FaceLabController::identityNamed(const QString &name) const
{
    for (const FaceIdentity &identity : m_store.identities())
        if (identity.name == name)
            return identity;
    return std::nullopt;
}

bool FaceLabController::isStale(const FaceIdentity &identity) const
{
    return identity.modelIdentifier != m_pipeline->embedder().modelIdentifier();
}

void FaceLabController::setCaptureQuestion(const QString &question)
{
    if (m_captureQuestion == question)
        return;
    m_captureQuestion = question;
    Q_EMIT captureQuestionChanged();
}

void FaceLabController::captureSample()
{
    if (!m_currentResult) {
        log(QStringLiteral("No face detected — can't capture a sample."));
        return;
    }
    const QString name = m_enrollName.trimmed();
    if (name.isEmpty()) {
        log(QStringLiteral("Enter a name before capturing a sample."));
        return;
    }
    const PendingCapture capture{name, *m_currentResult};
    // Samples of another model are replaced by this one: never without asking.
    if (const auto existing = identityNamed(name); existing && isStale(*existing)) {
        m_pendingCapture = capture;
        setCaptureQuestion(quoted(name) + QStringLiteral(" was enrolled with another face model. Capturing replaces its ")
                           + FaceLabFormats::sampleCount(existing->samples.size()) + QStringLiteral("."));
        return;
    }
    authenticateAndSave(capture);
}

void FaceLabController::confirmCapture()
{
    auto capture = std::exchange(m_pendingCapture, std::nullopt);
    setCaptureQuestion(QString());
    if (capture)
        authenticateAndSave(*capture);
}

void FaceLabController::cancelCapture()
{
    if (!std::exchange(m_pendingCapture, std::nullopt))
        return;
    setCaptureQuestion(QString());
    log(QStringLiteral("Capture cancelled."));
}

void FaceLabController::authenticateAndSave(const PendingCapture &capture)
{
    // A locked store refuses the write anyway; only an enabled identity, or the new one a capture
    // makes, unlocks the session, so only those need the owner proven again.
    const auto existing = identityNamed(capture.name);
    if (m_store.isLocked() || (existing && !existing->isEnabled)) {
        saveSample(capture);
        return;
    }
    m_owner.authenticate(captureReason(), this, [this, capture](const OwnerAuthenticationReply &reply) {
        if (!reply.success) {
            log(QStringLiteral("Couldn't save sample: ")
                + (reply.error ? reply.error->description : OwnerAuthenticationError::failed().description));
            return;
        }
        saveSample(capture);
    });
}

void FaceLabController::saveSample(const PendingCapture &capture)
{
    const FaceRecognitionResult &result = capture.result;
    const auto saved = m_store.addSample(capture.name, result.embedding, FaceEmbedderInfo::of(m_pipeline->embedder()),
                                         std::nullopt, result.quality);
    if (!saved) {
        log(QStringLiteral("Couldn't save sample: ") + saved.error().description());
        return;
    }
    log(QStringLiteral("Captured sample for ") + quoted(capture.name) + QStringLiteral(" (")
        + QString::number(result.embedding.size()) + QStringLiteral("-dim, ")
        + FaceLabFormats::alignmentTier(result.alignmentTier) + QStringLiteral(", quality ")
        + (result.quality ? FaceLabFormats::percent(double(*result.quality)) : FaceLabFormats::absent())
        + QStringLiteral(")."));
}

void FaceLabController::deleteIdentity(const FaceIdentity &identity)
{
    const auto deleted = m_store.deleteIdentity(identity);
    if (!deleted) {
        log(QStringLiteral("Couldn't delete: ") + deleted.error().description());
        return;
    }
    log(QStringLiteral("Deleted ") + quoted(identity.name) + QStringLiteral("."));
}

void FaceLabController::startFullOnboarding()
{
    m_camera->stop();
    log(QStringLiteral("Starting the full onboarding flow."));
    m_startFullOnboarding();
}

void FaceLabController::startRecapture(const FaceIdentity &identity)
{
    m_camera->stop();
    log(QStringLiteral("Starting guided re-capture of ") + quoted(identity.name) + QStringLiteral("."));
    m_startRecapture(identity);
}

void FaceLabController::startAddIdentity()
{
    m_camera->stop();
    log(QStringLiteral("Starting guided enrollment for a new identity."));
    m_startAddIdentity();
}

void FaceLabController::clearRecognition()
{
    m_recognitionResults.clear();
    Q_EMIT recognitionResultsChanged();
    m_bestMatch.reset();
    Q_EMIT bestMatchChanged();
}

void FaceLabController::recognize()
{
    if (!m_currentResult) {
        log(QStringLiteral("No face detected — can't recognize."));
        clearRecognition();
        return;
    }
    if (m_store.identities().isEmpty()) {
        log(QStringLiteral("No enrolled identities yet — capture a sample first."));
        clearRecognition();
        return;
    }
    const QList<ScoredIdentity> scored = m_pipeline->score(m_currentResult->embedding, m_store.identities());
    m_recognitionResults.clear();
    for (const ScoredIdentity &entry : scored)
        m_recognitionResults.append({QUuid::createUuid(), entry.identity.name, entry.centroidSimilarity,
                                     entry.maxSampleSimilarity, isStale(entry.identity)});
    Q_EMIT recognitionResultsChanged();
    const auto best = m_pipeline->bestMatch(scored, static_cast<float>(m_threshold));
    if (best)
        m_bestMatch = RecognitionResult{QUuid::createUuid(), best->identity.name, best->centroidSimilarity,
                                        best->maxSampleSimilarity, false};
    else
        m_bestMatch.reset();
    Q_EMIT bestMatchChanged();
    if (scored.isEmpty())
        return;
    const ScoredIdentity &first = scored.first();
    log(QStringLiteral("Recognize: best = ") + first.identity.name + QStringLiteral(" centroid=")
        + FaceLabFormats::fixed3(first.centroidSimilarity) + QStringLiteral(" max=")
        + FaceLabFormats::fixed3(first.maxSampleSimilarity) + QStringLiteral(" -> ")
        + (best ? QStringLiteral("MATCH") : QStringLiteral("no match"))
        + (isStale(first.identity) ? QStringLiteral(" [STALE — re-enroll under current model]") : QString()));
}

void FaceLabController::recordCalibrationSample(bool isGenuine)
{
    if (m_recognitionResults.isEmpty()) {
        log(QStringLiteral("Nothing to record — run Identify first."));
        return;
    }
    const float similarity = m_recognitionResults.first().centroidSimilarity;
    m_calibrationSamples.append({QUuid::createUuid(), similarity, isGenuine});
    Q_EMIT calibrationSamplesChanged();
    log(QStringLiteral("Calibration: recorded ") + (isGenuine ? QStringLiteral("genuine") : QStringLiteral("impostor"))
        + QStringLiteral(" sample at ") + FaceLabFormats::fixed3(similarity) + QStringLiteral("."));
}

void FaceLabController::clearCalibrationSamples()
{
    if (m_calibrationSamples.isEmpty())
        return;
    m_calibrationSamples.clear();
    Q_EMIT calibrationSamplesChanged();
}

std::optional<float> FaceLabController::suggestedThreshold() const
{
    return FaceLabCalibration::suggestedThreshold(m_calibrationSamples);
}

bool FaceLabController::calibrationDistributionsOverlap() const
{
    return FaceLabCalibration::distributionsOverlap(m_calibrationSamples);
}

int FaceLabController::lowQualityCount(const FaceIdentity &identity) const
{
    return FaceLabCalibration::lowQualityCount(identity);
}
