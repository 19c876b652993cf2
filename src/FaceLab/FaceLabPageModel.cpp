#include "FaceLabPageModel.h"

#include "CameraManager.h"
#include "EnrollmentPose.h"
#include "FaceEnrollmentStore.h"
#include "FaceLabController.h"
#include "FaceLabFormats.h"
#include "FaceRecognitionPipeline.h"
#include "Scheduler.h"
#include "SettingsEnvironment.h"
#include "ShortTime.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QRectF>
#include <QVariantMap>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr Duration scanPreviewHold = std::chrono::milliseconds(1500);

// The pending ends of notch scan previews. Kept by the environment, not the page: a preview shown
// just before the page goes away still ends.
class ScanPreviewFinishes : public QObject {
public:
    ScanPreviewFinishes(SettingsEnvironment &environment)
        : QObject(&environment), m_environment(environment)
    {
        setObjectName(QStringLiteral("faceLabScanPreviewFinishes"));
    }

    static ScanPreviewFinishes &of(SettingsEnvironment &environment)
    {
        if (auto *found = environment.findChild<QObject *>(QStringLiteral("faceLabScanPreviewFinishes"),
                                                           Qt::FindDirectChildrenOnly))
            return *static_cast<ScanPreviewFinishes *>(found);
        return *new ScanPreviewFinishes(environment);
    }

    static ScanPreviewFinishes *existing(SettingsEnvironment *environment)
    {
        if (!environment)
            return nullptr;
        return static_cast<ScanPreviewFinishes *>(environment->findChild<QObject *>(
            QStringLiteral("faceLabScanPreviewFinishes"), Qt::FindDirectChildrenOnly));
    }

    // Ends only the preview `token` names: whatever the notch shows by then (an onboarding, a
    // newer preview, a real scan) stays. `page` hears of the end, if it is still there.
    void finishLater(quint64 token, bool success, QPointer<FaceLabPageModel> page)
    {
        std::erase_if(m_tasks, [](const ScheduledTask &task) { return !task.isActive(); });
        ++m_pending;
        m_tasks.push_back(m_environment.scheduler().after(scanPreviewHold, [this, token, success, page] {
            --m_pending;
            m_hasEnded = true;
            m_environment.finishNotchScan(token, success);
            if (page)
                Q_EMIT page->flowChanged();
        }));
    }

    // A preview shows and has yet to end.
    bool isPending() const { return m_pending > 0; }
    // A preview has ended before.
    bool hasEnded() const { return m_hasEnded; }

private:
    SettingsEnvironment &m_environment;
    std::vector<ScheduledTask> m_tasks;
    int m_pending = 0;
    bool m_hasEnded = false;
};

QString dateTimeText(const QDateTime &dateTime)
{
    const QLocale locale;
    const QDateTime local = dateTime.toLocalTime();
    return locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(", ")
        + ShortTime::text(local.time(), locale);
}

QString timeText(const QDateTime &dateTime)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return QLocale().toString(dateTime.toLocalTime().time(), format.trimmed());
}

} // namespace

FaceLabPageModel::FaceLabPageModel(QObject *parent) : QObject(parent) {}

FaceLabPageModel::~FaceLabPageModel()
{
    if (m_controller)
        m_controller->stop();
}

void FaceLabPageModel::setEnvironment(SettingsEnvironment *environment)
{
    if (m_environment || !environment)
        return;
    adopt(FaceLabController::create(*environment, this), environment);
}

void FaceLabPageModel::adopt(FaceLabController *controller, SettingsEnvironment *environment)
{
    if (m_controller)
        return;
    m_environment = environment;
    m_controller = controller;
    connectController();
    Q_EMIT environmentChanged();
    announceAll();
}

void FaceLabPageModel::connectController()
{
    FaceLabController *c = m_controller;
    const auto on = [this](auto *sender, auto signal, std::initializer_list<void (FaceLabPageModel::*)()> slots) {
        for (auto slot : slots)
            connect(sender, signal, this, slot);
    };
    using P = FaceLabPageModel;
    on(c, &FaceLabController::detectedFacesChanged, {&P::facesChanged});
    on(c, &FaceLabController::currentResultChanged, {&P::resultChanged, &P::canCaptureChanged, &P::canIdentifyChanged});
    on(c, &FaceLabController::currentLivenessChanged, {&P::livenessChanged, &P::updateCues});
    on(c, &FaceLabController::enabledLivenessCuesChanged, {&P::updateCues});
    on(c, &FaceLabController::lastLivenessFrameChanged, {&P::updateRawLines});
    on(c, &FaceLabController::currentGeometryChanged, {&P::updateGeometry});
    on(c, &FaceLabController::livenessModeChanged, {&P::livenessModeChanged});
    on(c, &FaceLabController::enrollNameChanged, {&P::enrollNameChanged});
    on(c, &FaceLabController::thresholdChanged, {&P::thresholdChanged});
    on(c, &FaceLabController::recognitionResultsChanged, {&P::matchChanged, &P::canMarkGenuineChanged, &P::updateResults});
    on(c, &FaceLabController::bestMatchChanged, {&P::matchChanged});
    on(c, &FaceLabController::calibrationSamplesChanged, {&P::calibrationChanged, &P::canMarkGenuineChanged});
    on(c, &FaceLabController::logLinesChanged, {&P::updateLog});
    on(c, &FaceLabController::sessionErrorChanged, {&P::sessionChanged});
    on(c, &FaceLabController::resetConfirmationChanged, {&P::resetConfirmationChanged});
    on(c, &FaceLabController::captureQuestionChanged, {&P::captureQuestionChanged});
    on(&c->camera(), &CameraManager::isRunningChanged, {&P::cameraChanged});
    on(&c->camera(), &CameraManager::errorMessageChanged, {&P::cameraChanged});
    on(&c->store(), &FaceEnrollmentStore::identitiesChanged, {&P::updateIdentities, &P::canIdentifyChanged});
    on(&c->store(), &FaceEnrollmentStore::isLockedChanged,
       {&P::sessionChanged, &P::canCaptureChanged, &P::canAddIdentityChanged});
    // Which identities are stale depends on the embedder.
    on(&c->pipeline(), &FaceRecognitionPipeline::usingFallbackEmbedderChanged, {&P::embedderChanged, &P::updateIdentities});
    if (m_environment) {
        on(m_environment.data(), &SettingsEnvironment::isOnboardingShownChanged, {&P::flowChanged, &P::canAddIdentityChanged});
        on(m_environment.data(), &SettingsEnvironment::notchPhaseChanged, {&P::flowChanged});
        // Faces enrolled by a flow started here appear once the notch closes.
        connect(m_environment, &SettingsEnvironment::overlayDidClose, &c->store(), &FaceEnrollmentStore::reloadIfUnlocked);
    }
}

void FaceLabPageModel::announceAll()
{
    for (auto signal : {&FaceLabPageModel::flowChanged, &FaceLabPageModel::embedderChanged, &FaceLabPageModel::sessionChanged,
                        &FaceLabPageModel::resetConfirmationChanged, &FaceLabPageModel::captureQuestionChanged,
                        &FaceLabPageModel::cameraChanged, &FaceLabPageModel::facesChanged, &FaceLabPageModel::resultChanged,
                        &FaceLabPageModel::livenessChanged, &FaceLabPageModel::livenessModeChanged,
                        &FaceLabPageModel::enrollNameChanged, &FaceLabPageModel::canCaptureChanged,
                        &FaceLabPageModel::canAddIdentityChanged, &FaceLabPageModel::canIdentifyChanged,
                        &FaceLabPageModel::thresholdChanged, &FaceLabPageModel::matchChanged,
                        &FaceLabPageModel::canMarkGenuineChanged, &FaceLabPageModel::calibrationChanged})
        Q_EMIT(this->*signal)();
    updateCues();
    updateRawLines();
    updateGeometry();
    updateIdentities();
    updateResults();
    updateLog();
}

QList<QByteArray> FaceLabPageModel::cueRoles()
{
    return {"cue", "name", "help", "isOn", "hasSignal", "level", "levelText", "framesText", "firedText",
            "thresholdLevel", "isConfirm"};
}

bool FaceLabPageModel::canStartOnboarding() const
{
    return m_environment && !m_environment->isOnboardingShown();
}

bool FaceLabPageModel::canPreviewScan() const
{
    return m_environment && m_environment->isNotchClosed();
}

bool FaceLabPageModel::isScanPreviewShowing() const
{
    const ScanPreviewFinishes *finishes = ScanPreviewFinishes::existing(m_environment);
    return finishes && finishes->isPending();
}

QString FaceLabPageModel::scanPreviewText() const
{
    const ScanPreviewFinishes *finishes = ScanPreviewFinishes::existing(m_environment);
    if (!finishes)
        return {};
    if (finishes->isPending())
        return QStringLiteral("Scan preview showing in the notch…");
    return finishes->hasEnded() ? QStringLiteral("Scan preview ended.") : QString();
}

QString FaceLabPageModel::embedderText() const
{
    return m_controller ? QStringLiteral("Embedder: ") + m_controller->pipeline().embedderName() : QString();
}

bool FaceLabPageModel::usingFallbackEmbedder() const
{
    return m_controller && m_controller->pipeline().usingFallbackEmbedder();
}

bool FaceLabPageModel::isLocked() const
{
    return m_controller && m_controller->store().isLocked();
}

QString FaceLabPageModel::sessionError() const
{
    return m_controller ? m_controller->sessionErrorText() : QString();
}

bool FaceLabPageModel::offersReset() const
{
    return m_controller && m_controller->sessionError() && m_controller->sessionErrorNeedsReset();
}

bool FaceLabPageModel::isResetConfirmationShown() const
{
    return m_controller && m_controller->isResetConfirmationShown();
}

QString FaceLabPageModel::captureQuestion() const
{
    return m_controller ? m_controller->captureQuestion() : QString();
}

bool FaceLabPageModel::isCameraRunning() const
{
    return m_controller && m_controller->camera().isRunning();
}

QString FaceLabPageModel::cameraStatusText() const
{
    return isCameraRunning() ? QStringLiteral("Running") : QStringLiteral("Stopped");
}

QString FaceLabPageModel::cameraButtonTitle() const
{
    return isCameraRunning() ? QStringLiteral("Stop") : QStringLiteral("Start");
}

QString FaceLabPageModel::cameraError() const
{
    return m_controller ? m_controller->camera().errorMessage() : QString();
}

QObject *FaceLabPageModel::cameraSession() const
{
    return m_controller ? m_controller->camera().sessionObject() : nullptr;
}

QVariantList FaceLabPageModel::faceBoxes() const
{
    QVariantList boxes;
    if (m_controller)
        for (const DetectedFace &face : m_controller->detectedFaces())
            boxes.append(face.normalizedBoundingBox);
    return boxes;
}

bool FaceLabPageModel::hasResult() const
{
    return m_controller && m_controller->currentResult().has_value();
}

QString FaceLabPageModel::facesText() const
{
    return QStringLiteral("Faces detected: ") + QString::number(m_controller ? m_controller->detectedFaces().size() : 0);
}

bool FaceLabPageModel::hasQuality() const
{
    return hasResult() && m_controller->currentResult()->quality.has_value();
}

QString FaceLabPageModel::qualityText() const
{
    return QStringLiteral("Capture quality: ")
        + (hasQuality() ? FaceLabFormats::percent(double(*m_controller->currentResult()->quality))
                        : FaceLabFormats::absent());
}

QString FaceLabPageModel::alignmentText() const
{
    return hasResult() ? QStringLiteral("Alignment: ") + FaceLabFormats::alignmentTier(m_controller->currentResult()->alignmentTier)
                       : QString();
}

QString FaceLabPageModel::embeddingText() const
{
    return hasResult() ? QStringLiteral("Embedding: ") + QString::number(m_controller->currentResult()->embedding.size())
            + QStringLiteral(" numbers")
                       : QString();
}

QString FaceLabPageModel::poseText() const
{
    if (!hasResult())
        return {};
    const DetectedFace &face = m_controller->currentResult()->face;
    const auto widen = [](std::optional<float> value) -> std::optional<double> {
        return value ? std::optional<double>(*value) : std::nullopt;
    };
    return QStringLiteral("Yaw: ") + FaceLabFormats::signed2(widen(face.yaw)) + QStringLiteral("  Pitch: ")
        + FaceLabFormats::signed2(widen(face.pitch));
}

QImage FaceLabPageModel::alignedImage() const
{
    return hasResult() ? m_controller->currentResult()->alignedImage : QImage();
}

QString FaceLabPageModel::decisionText() const
{
    return FaceLabFormats::decisionText(m_controller ? m_controller->currentLiveness().decision : LivenessDecision());
}

QString FaceLabPageModel::decisionColor() const
{
    return FaceLabFormats::decisionColor(m_controller ? m_controller->currentLiveness().decision : LivenessDecision());
}

QString FaceLabPageModel::frameCountText() const
{
    return QString::number(m_controller ? m_controller->currentLiveness().frameCount : 0) + QStringLiteral(" frames");
}

QString FaceLabPageModel::livenessMode() const
{
    return m_controller ? m_controller->livenessModeValue() : QString();
}

void FaceLabPageModel::setLivenessMode(const QString &mode)
{
    if (m_controller)
        m_controller->setLivenessModeValue(mode);
}

QString FaceLabPageModel::modeDescription() const
{
    return FaceLabFormats::modeDescription(m_controller ? m_controller->livenessMode() : LivenessMode::heavy);
}

QList<QVariantMap> FaceLabPageModel::cueRows(bool confirm) const
{
    QList<QVariantMap> rows;
    if (!m_controller)
        return rows;
    const LivenessTuning &tuning = m_controller->livenessTuning();
    for (LivenessCue cue : LivenessCues::allCases()) {
        if (FaceLabFormats::isConfirmCue(cue) != confirm)
            continue;
        const auto &states = m_controller->currentLiveness().cueStates;
        const auto found = states.find(cue);
        const LivenessCueState state = found != states.end() ? found->second : LivenessCueState{};
        const bool hasSignal = state.reading.confidence > 0;
        float level = 0;
        int frames = 0;
        switch (cue) {
        case LivenessCue::glossGlare: level = tuning.glossLevel; frames = tuning.glossFrames; break;
        case LivenessCue::deviceDetected: level = tuning.deviceLevel; frames = tuning.deviceFrames; break;
        case LivenessCue::flatVs3D: level = tuning.flatVs3DLevel; frames = tuning.flatVs3DFrames; break;
        case LivenessCue::depthPose: level = tuning.depthPoseLevel; frames = tuning.depthPoseFrames; break;
        case LivenessCue::blink: level = LivenessTuning::blinkLevel; frames = tuning.blinkFrames; break;
        }
        QVariantMap row;
        row[QStringLiteral("cue")] = LivenessCues::valueOf(cue);
        row[QStringLiteral("name")] = FaceLabFormats::cueName(cue);
        row[QStringLiteral("help")] = FaceLabFormats::cueHelp(cue);
        row[QStringLiteral("isOn")] = m_controller->enabledLivenessCues().contains(cue);
        row[QStringLiteral("hasSignal")] = hasSignal;
        row[QStringLiteral("level")] = std::clamp(double(state.reading.level), 0.0, 1.0);
        row[QStringLiteral("levelText")] =
            hasSignal ? FaceLabFormats::percent(double(state.reading.level)) : FaceLabFormats::absent();
        row[QStringLiteral("framesText")] = QString::number(state.framesCounted) + QLatin1Char('/') + QString::number(frames);
        row[QStringLiteral("firedText")] = state.hasFired ? QStringLiteral("FIRED") : QString();
        row[QStringLiteral("thresholdLevel")] = std::clamp(double(level), 0.0, 1.0);
        row[QStringLiteral("isConfirm")] = confirm;
        rows.append(row);
    }
    return rows;
}

QList<QVariantMap> FaceLabPageModel::denyCues() const
{
    return cueRows(false);
}

QList<QVariantMap> FaceLabPageModel::confirmCues() const
{
    return cueRows(true);
}

void FaceLabPageModel::updateCues()
{
    m_denyCues.setRows(denyCues());
    m_confirmCues.setRows(confirmCues());
}

namespace {

QList<QVariantMap> placedLines(const QStringList &lines)
{
    QList<QVariantMap> rows;
    for (qsizetype place = 0; place < lines.size(); ++place)
        rows.append(QVariantMap{{QStringLiteral("place"), QString::number(place)}, {QStringLiteral("text"), lines[place]}});
    return rows;
}

} // namespace

void FaceLabPageModel::updateRawLines()
{
    m_rawLines.setRows(placedLines(rawLines()));
}

void FaceLabPageModel::updateGeometry()
{
    m_geometryLines.setRows(placedLines(geometryLines()));
    Q_EMIT geometryChanged();
}

QStringList FaceLabPageModel::rawLines() const
{
    if (!m_controller || !m_controller->lastLivenessFrame())
        return {QStringLiteral("No liveness frame yet.")};
    const LivenessFrame &frame = *m_controller->lastLivenessFrame();
    QStringList lines;
    lines.append(QStringLiteral("Left EAR: ") + FaceLabFormats::signed3(frame.leftEyeAspectRatio)
                 + QStringLiteral("  Right EAR: ") + FaceLabFormats::signed3(frame.rightEyeAspectRatio)
                 + QStringLiteral("  Nose offset: ") + FaceLabFormats::signed3(frame.noseOffsetRatio));
    lines.append(QStringLiteral("Device overlap: ") + FaceLabFormats::percent(frame.deviceOverlapFraction));
    if (frame.glare)
        lines.append(QStringLiteral("Specular: ") + QString::asprintf("%.4f", double(frame.glare->specularFraction))
                     + QStringLiteral("  Cluster: ") + FaceLabFormats::fixed2(frame.glare->specularClusterRatio)
                     + QStringLiteral("  Crop: ") + FaceLabFormats::pixels(frame.glare->cropPixelWidth));
    else
        lines.append(QStringLiteral("Specular: — (no native-resolution crop this frame)"));
    return lines;
}

QStringList FaceLabPageModel::geometryLines() const
{
    const GeometryLivenessResult geometry =
        m_controller ? m_controller->currentGeometry() : GeometryLivenessResult::empty();
    QStringList lines;
    lines.append(QStringLiteral("Landmarks: ") + QString::number(geometry.validLandmarkCount) + QStringLiteral("   Pairs: ")
                 + QString::number(geometry.pairsAnalyzed) + QStringLiteral("   Rejected: ")
                 + QString::number(geometry.rejectedPairCount));
    lines.append(QStringLiteral("Fit residual: ") + FaceLabFormats::signed3(geometry.medianFitResidual)
                 + QStringLiteral("  Probe residual: ") + FaceLabFormats::signed3(geometry.medianProbeResidual)
                 + QStringLiteral("  Excess: ") + FaceLabFormats::signed3(geometry.excessRatio));
    lines.append(QStringLiteral("Coherence: ") + FaceLabFormats::signed3(geometry.coherence) + QStringLiteral("  Motion: ")
                 + FaceLabFormats::signed3(geometry.motionMagnitude));
    if (!geometry.diagnosticRatios.isEmpty())
        lines.append(FaceLabFormats::ratiosLine(geometry.diagnosticRatios));
    return lines;
}

bool FaceLabPageModel::isGeometryAbstaining() const
{
    return !m_controller || m_controller->currentGeometry().planarConfidence == 0;
}

QString FaceLabPageModel::enrollName() const
{
    return m_controller ? m_controller->enrollName() : QString();
}

void FaceLabPageModel::setEnrollName(const QString &name)
{
    if (m_controller)
        m_controller->setEnrollName(name);
}

bool FaceLabPageModel::canCapture() const
{
    return hasResult() && !isLocked();
}

QString FaceLabPageModel::identitySummary(const FaceIdentity &identity)
{
    return QString::number(FaceLabCalibration::posesCaptured(identity)) + QLatin1Char('/')
        + QString::number(EnrollmentPoses::count) + QStringLiteral(" poses · ") + QString::number(identity.samples.size())
        + QStringLiteral(" samples · enrolled ") + dateTimeText(identity.createdAt);
}

QString FaceLabPageModel::lowQualityText(const FaceIdentity &identity)
{
    const int low = FaceLabCalibration::lowQualityCount(identity);
    if (low < 1)
        return {};
    return QString::number(low) + QStringLiteral(" of ") + QString::number(identity.samples.size())
        + QStringLiteral(" samples are low quality");
}

QVariantList FaceLabPageModel::sampleLines(const FaceIdentity &identity)
{
    QVariantList lines;
    int position = 0;
    for (const FaceSample &sample : identity.samples) {
        QVariantMap line;
        line[QStringLiteral("position")] = QString::asprintf("%2d", ++position);
        line[QStringLiteral("pose")] = sample.pose.value_or(QStringLiteral("untagged"));
        line[QStringLiteral("quality")] =
            sample.quality ? FaceLabFormats::percent(double(*sample.quality)) : FaceLabFormats::absent();
        line[QStringLiteral("isLowQuality")] = FaceLabCalibration::isLowQuality(sample.quality);
        line[QStringLiteral("time")] = timeText(sample.capturedAt);
        lines.append(line);
    }
    return lines;
}

QList<QVariantMap> FaceLabPageModel::identityRows() const
{
    QList<QVariantMap> rows;
    if (!m_controller)
        return rows;
    for (const FaceIdentity &identity : m_controller->store().identities()) {
        QVariantMap row;
        row[QStringLiteral("identityId")] = identity.id.toString(QUuid::WithoutBraces);
        row[QStringLiteral("name")] = identity.name;
        row[QStringLiteral("sampleCountText")] = FaceLabFormats::sampleCount(identity.samples.size());
        row[QStringLiteral("isStale")] = m_controller->isStale(identity);
        row[QStringLiteral("summary")] = identitySummary(identity);
        row[QStringLiteral("lowQualityText")] = lowQualityText(identity);
        row[QStringLiteral("samples")] = sampleLines(identity);
        rows.append(row);
    }
    return rows;
}

void FaceLabPageModel::updateIdentities()
{
    m_identityRows.setRows(identityRows());
    Q_EMIT identitiesChanged();
}

QString FaceLabPageModel::enrollEmptyText() const
{
    return isLocked() ? QStringLiteral("Unlock the session to view enrolled identities.")
                      : QStringLiteral("No identities enrolled yet.");
}

QString FaceLabPageModel::identitiesEmptyText() const
{
    return isLocked() ? QStringLiteral("Unlock the session to view enrolled identities.")
                      : QStringLiteral("No identities enrolled yet — run the guided nine-pose capture with Add Identity.");
}

QString FaceLabPageModel::identityCountText() const
{
    return QString::number(m_controller ? m_controller->store().identities().size() : 0) + QStringLiteral(" enrolled");
}

bool FaceLabPageModel::canAddIdentity() const
{
    return m_controller && !isLocked() && canStartOnboarding();
}

std::optional<FaceIdentity> FaceLabPageModel::identity(const QString &id) const
{
    if (!m_controller)
        return std::nullopt;
    const QUuid uuid(id);
    for (const FaceIdentity &identity : m_controller->store().identities())
        if (identity.id == uuid)
            return identity;
    return std::nullopt;
}

void FaceLabPageModel::deleteIdentity(const QString &id)
{
    if (const auto found = identity(id))
        m_controller->deleteIdentity(*found);
}

void FaceLabPageModel::recapture(const QString &id)
{
    if (!canStartOnboarding())
        return;
    if (const auto found = identity(id))
        m_controller->startRecapture(*found);
}

bool FaceLabPageModel::canIdentify() const
{
    return hasResult() && !m_controller->store().identities().isEmpty();
}

double FaceLabPageModel::threshold() const
{
    return m_controller ? m_controller->threshold() : FaceLabController::initialThreshold;
}

void FaceLabPageModel::setThreshold(double threshold)
{
    if (m_controller)
        m_controller->setThreshold(std::clamp(threshold, -1.0, 1.0));
}

QString FaceLabPageModel::thresholdText() const
{
    return QStringLiteral("Threshold: ") + FaceLabFormats::fixed2(threshold());
}

bool FaceLabPageModel::isMatchAccepted() const
{
    return m_controller && m_controller->bestMatch().has_value();
}

QString FaceLabPageModel::matchText() const
{
    if (!m_controller)
        return {};
    const RecognitionResult *shown = nullptr;
    QString lead;
    if (m_controller->bestMatch()) {
        shown = &*m_controller->bestMatch();
        lead = QStringLiteral("Best match: ");
    } else if (!m_controller->recognitionResults().isEmpty()) {
        shown = &m_controller->recognitionResults().first();
        lead = QStringLiteral("Closest: ");
    } else {
        return {};
    }
    return lead + shown->name + QStringLiteral(" — centroid ") + FaceLabFormats::fixed3(shown->centroidSimilarity)
        + QStringLiteral(", max ") + FaceLabFormats::fixed3(shown->maxSampleSimilarity);
}

QString FaceLabPageModel::matchVerdict() const
{
    if (isMatchAccepted())
        return QStringLiteral("MATCH");
    if (m_controller && !m_controller->recognitionResults().isEmpty())
        return QStringLiteral("NO MATCH");
    return {};
}

QList<QVariantMap> FaceLabPageModel::resultRows() const
{
    QList<QVariantMap> rows;
    if (!m_controller)
        return rows;
    for (const RecognitionResult &result : m_controller->recognitionResults()) {
        QVariantMap row;
        row[QStringLiteral("resultId")] = result.id.toString(QUuid::WithoutBraces);
        row[QStringLiteral("name")] = result.name;
        row[QStringLiteral("isStale")] = result.isStale;
        row[QStringLiteral("centroidText")] = QStringLiteral("centroid ") + FaceLabFormats::fixed3(result.centroidSimilarity);
        row[QStringLiteral("maxText")] = QStringLiteral("max ") + FaceLabFormats::fixed3(result.maxSampleSimilarity);
        rows.append(row);
    }
    return rows;
}

void FaceLabPageModel::updateResults()
{
    m_resultRows.setRows(resultRows());
}

bool FaceLabPageModel::canMarkGenuine() const
{
    return m_controller
        && (!m_controller->recognitionResults().isEmpty() || !m_controller->calibrationSamples().isEmpty());
}

bool FaceLabPageModel::canMarkImpostor() const
{
    return m_controller && !m_controller->recognitionResults().isEmpty();
}

bool FaceLabPageModel::canClearTrials() const
{
    return m_controller && !m_controller->calibrationSamples().isEmpty();
}

bool FaceLabPageModel::showsChart() const
{
    return canClearTrials();
}

QVariantList FaceLabPageModel::genuinePoints() const
{
    QVariantList points;
    if (m_controller)
        for (const CalibrationSample &sample : m_controller->calibrationSamples())
            if (sample.isGenuine)
                points.append(double(sample.centroidSimilarity));
    return points;
}

QVariantList FaceLabPageModel::impostorPoints() const
{
    QVariantList points;
    if (m_controller)
        for (const CalibrationSample &sample : m_controller->calibrationSamples())
            if (!sample.isGenuine)
                points.append(double(sample.centroidSimilarity));
    return points;
}

bool FaceLabPageModel::hasSuggestion() const
{
    return m_controller && m_controller->suggestedThreshold().has_value();
}

QString FaceLabPageModel::suggestionText() const
{
    if (!hasSuggestion())
        return QStringLiteral("Record at least one genuine and one impostor sample to get a suggestion.");
    return QStringLiteral("Suggested threshold: ") + FaceLabFormats::fixed3(*m_controller->suggestedThreshold());
}

bool FaceLabPageModel::showsOverlapWarning() const
{
    return hasSuggestion() && m_controller->calibrationDistributionsOverlap();
}

void FaceLabPageModel::useSuggestion()
{
    if (hasSuggestion())
        m_controller->setThreshold(double(*m_controller->suggestedThreshold()));
}

// A new line is added at the end; the oldest go from the front once the log is full.
void FaceLabPageModel::updateLog()
{
    QList<QVariantMap> rows;
    if (m_controller)
        for (const QString &line : m_controller->logLines())
            rows.append(QVariantMap{{QStringLiteral("line"), line}});
    m_logLines.setRows(std::move(rows));
}

void FaceLabPageModel::toggleCamera()
{
    if (!m_controller)
        return;
    if (m_controller->camera().isRunning())
        m_controller->stop();
    else
        m_controller->start();
}

void FaceLabPageModel::setCueEnabled(const QString &cue, bool enabled)
{
    if (!m_controller)
        return;
    if (const auto found = LivenessCues::fromValue(cue))
        m_controller->setLivenessCue(*found, enabled);
}

void FaceLabPageModel::previewSuccess()
{
    if (!canPreviewScan())
        return;
    const quint64 token = m_environment->presentNotchScan({});
    ScanPreviewFinishes::of(*m_environment).finishLater(token, true, this);
    Q_EMIT flowChanged();
}

void FaceLabPageModel::previewFailure()
{
    if (!canPreviewScan())
        return;
    QPointer<SettingsEnvironment> environment = m_environment;
    QPointer<FaceLabPageModel> page = this;
    // Every retry of the preview fails again after the same hold; a retry keeps its presentation.
    auto token = std::make_shared<quint64>(0);
    *token = m_environment->presentNotchScan([environment, token, page] {
        if (!environment)
            return;
        ScanPreviewFinishes::of(*environment).finishLater(*token, false, page);
        if (page)
            Q_EMIT page->flowChanged();
    });
    ScanPreviewFinishes::of(*m_environment).finishLater(*token, false, this);
    Q_EMIT flowChanged();
}
