#include "YourFaceSettingsModel.h"

#include "FaceEnrollmentStore.h"
#include "SecureCredentialManager.h"

#include <algorithm>
#include <cmath>

CaptureQualitySummary CaptureQualitySummary::of(const QList<FaceSample> &samples)
{
    CaptureQualitySummary summary;
    summary.sampleCount = int(samples.size());
    for (const FaceSample &sample : samples) {
        if (!sample.quality)
            continue;
        ++summary.ratedCount;
        if (*sample.quality < 0.4f)
            ++summary.poorCount;
    }
    // Every sample counts in the denominator: an unrated one is not poor.
    if (summary.sampleCount > 0)
        summary.percentage = int(std::lround(double(summary.sampleCount - summary.poorCount) / summary.sampleCount * 100.0));
    if (summary.sampleCount == 0)
        summary.caption = QStringLiteral("No samples captured");
    else if (summary.ratedCount == 0)
        summary.caption = QStringLiteral("Capture quality • not recorded");
    else
        summary.caption = QStringLiteral("Capture quality • ") + QString::number(summary.percentage) + QLatin1Char('%');
    return summary;
}

QString CaptureQualitySummary::tickKind(std::optional<float> quality)
{
    if (!quality)
        return QStringLiteral("unrated");
    if (*quality < 0.4f)
        return QStringLiteral("poor");
    if (*quality < 0.5f)
        return QStringLiteral("fair");
    return QStringLiteral("good");
}

double CaptureQualitySummary::stripWidth(int sampleCount)
{
    return std::min(std::max(9.0 * sampleCount - 5.5, 0.0), 250.0);
}

double CaptureQualitySummary::tickWidth(int sampleCount)
{
    if (sampleCount <= 0)
        return 0;
    const double room = (stripWidth(sampleCount) - tickSpacing * (sampleCount - 1)) / sampleCount;
    return std::clamp(room, 0.0, 3.5);
}

IdentityCardListModel::IdentityCardListModel(QObject *parent)
    : KeyedListModel({"identityId", "name", "isIdentityEnabled", "isStale", "qualityCaption", "tickKinds", "stripWidth",
                      "tickWidth", "stripLabel", "deleteTooltip"},
                     "identityId", parent)
{
}

void IdentityCardListModel::setCards(const QList<FaceIdentity> &identities, const QString &currentModelIdentifier)
{
    QList<QVariantMap> cards;
    for (const FaceIdentity &identity : identities) {
        const int count = int(identity.samples.size());
        QStringList kinds;
        for (const FaceSample &sample : identity.samples)
            kinds.append(CaptureQualitySummary::tickKind(sample.quality));
        cards.append(QVariantMap{
            {QStringLiteral("identityId"), identity.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("name"), identity.name},
            {QStringLiteral("isIdentityEnabled"), identity.isEnabled},
            {QStringLiteral("isStale"), identity.modelIdentifier != currentModelIdentifier},
            {QStringLiteral("qualityCaption"), CaptureQualitySummary::of(identity.samples).caption},
            {QStringLiteral("tickKinds"), kinds},
            {QStringLiteral("stripWidth"), CaptureQualitySummary::stripWidth(count)},
            {QStringLiteral("tickWidth"), CaptureQualitySummary::tickWidth(count)},
            {QStringLiteral("stripLabel"),
             QStringLiteral("Capture quality for ") + QString::number(count) + QStringLiteral(" samples")},
            {QStringLiteral("deleteTooltip"), QStringLiteral("Delete ") + identity.name},
        });
    }
    setRows(std::move(cards));
}

YourFaceSettingsModel::YourFaceSettingsModel(QObject *parent)
    : QObject(parent)
{
}

FaceEnrollmentStore *YourFaceSettingsModel::store() const
{
    return m_environment ? &m_environment->faceEnrollmentStore() : nullptr;
}

void YourFaceSettingsModel::setEnvironment(SettingsEnvironment *environment)
{
    if (m_environment == environment)
        return;
    m_environmentConnections.disconnectAll();
    m_environment = environment;
    if (m_environment) {
        FaceEnrollmentStore *faces = store();
        m_environmentConnections.connectEach(faces,
                                             {&FaceEnrollmentStore::identitiesChanged, &FaceEnrollmentStore::isLockedChanged,
                                              &FaceEnrollmentStore::loadFailureChanged},
                                             this, &YourFaceSettingsModel::storeDidChange);
        // A flow in the notch may have added, replaced or recaptured an identity.
        m_environmentConnections.connectEach(m_environment.data(), {&SettingsEnvironment::overlayDidClose}, faces,
                                             &FaceEnrollmentStore::reloadIfUnlocked);
        m_environmentConnections.connectEach(m_environment.data(), {&SettingsEnvironment::isOnboardingShownChanged}, this,
                                             &YourFaceSettingsModel::canStartFlowChanged);
        faces->reloadIfUnlocked();
    }
    storeDidChange();
    Q_EMIT environmentChanged();
    Q_EMIT canStartFlowChanged();
    Q_EMIT sessionStateChanged();
}

void YourFaceSettingsModel::storeDidChange()
{
    FaceEnrollmentStore *faces = store();
    m_cards.setCards(faces ? faces->identities() : QList<FaceIdentity>(),
                     m_environment ? m_environment->recognitionModelIdentifier() : QString());
    Q_EMIT stateChanged();
    // The reset is offered by state: a change of state can take the offer away.
    Q_EMIT sessionStateChanged();
}

QString YourFaceSettingsModel::stateKind() const
{
    const FaceEnrollmentStore *faces = store();
    if (!faces)
        return QStringLiteral("locked");
    // Nothing on disk: there is no enrolled face to authenticate for.
    if (faces->isLocked())
        return faces->hasStoredProfile() ? QStringLiteral("locked") : QStringLiteral("notEnrolled");
    if (faces->loadFailure())
        return QStringLiteral("unreadable");
    if (faces->identities().isEmpty())
        return QStringLiteral("notEnrolled");
    return QStringLiteral("enrolled");
}

QString YourFaceSettingsModel::unreadableDetail() const
{
    const FaceEnrollmentStore *faces = store();
    if (faces && faces->loadFailure())
        return *faces->loadFailure();
    return QStringLiteral("The stored data couldn't be decrypted with this session key.");
}

bool YourFaceSettingsModel::showsNoActiveWarning() const
{
    const FaceEnrollmentStore *faces = store();
    return faces && !faces->identities().isEmpty() && faces->activeIdentities().isEmpty();
}

QString YourFaceSettingsModel::unlockButtonTitle() const
{
    return m_isUnlocking ? QStringLiteral("Authenticating…") : QStringLiteral("Unlock session");
}

bool YourFaceSettingsModel::offersReset() const
{
    const QString state = stateKind();
    return state == QStringLiteral("unreadable")
        || (state == QStringLiteral("locked") && !m_sessionError.isEmpty() && m_sessionErrorNeedsReset);
}

bool YourFaceSettingsModel::canStartFlow() const
{
    return m_environment && !m_environment->isOnboardingShown();
}

QString YourFaceSettingsModel::deletionMessage() const
{
    if (!m_pendingDeletion)
        return {};
    return QLatin1Char('"') + m_pendingDeletion->name + QStringLiteral("\" will stop being recognized until you enroll them again.");
}

std::optional<FaceIdentity> YourFaceSettingsModel::identity(const QString &identityId) const
{
    const FaceEnrollmentStore *faces = store();
    if (!faces)
        return std::nullopt;
    const QUuid id(identityId);
    for (const FaceIdentity &candidate : faces->identities())
        if (candidate.id == id)
            return candidate;
    return std::nullopt;
}

void YourFaceSettingsModel::setWriteError(const QString &error)
{
    if (m_writeError == error)
        return;
    m_writeError = error;
    Q_EMIT writeErrorChanged();
}

void YourFaceSettingsModel::unlock()
{
    if (!m_environment || m_isUnlocking)
        return;
    m_isUnlocking = true;
    m_sessionError.clear();
    m_sessionErrorNeedsReset = false;
    Q_EMIT sessionStateChanged();
    m_environment->credentialManager().unlockSession(unlockReason(), this, [this](SecureResult<> result) {
        if (result) {
            if (FaceEnrollmentStore *faces = store())
                faces->reloadIfUnlocked();
        } else {
            m_sessionError = result.error().description();
            m_sessionErrorNeedsReset = SecureCredentialManager::needsReset(result.error());
        }
        m_isUnlocking = false;
        Q_EMIT sessionStateChanged();
    });
}

void YourFaceSettingsModel::setEnabled(const QString &identityId, bool enabled)
{
    FaceEnrollmentStore *faces = store();
    if (!faces)
        return;
    const auto written = faces->setEnabled(enabled, QUuid(identityId));
    setWriteError(written ? QString() : written.error().description());
    // A refused write leaves the switch where the store has it.
    storeDidChange();
}

void YourFaceSettingsModel::requestDeletion(const QString &identityId)
{
    m_pendingDeletion = identity(identityId);
    Q_EMIT pendingDeletionChanged();
}

void YourFaceSettingsModel::confirmDeletion()
{
    const std::optional<FaceIdentity> pending = std::exchange(m_pendingDeletion, std::nullopt);
    Q_EMIT pendingDeletionChanged();
    FaceEnrollmentStore *faces = store();
    if (!pending || !faces)
        return;
    const auto deleted = faces->deleteIdentity(*pending);
    setWriteError(deleted ? QString() : deleted.error().description());
}

void YourFaceSettingsModel::cancelDeletion()
{
    if (!m_pendingDeletion)
        return;
    m_pendingDeletion.reset();
    Q_EMIT pendingDeletionChanged();
}

void YourFaceSettingsModel::setUpFaceUnlock()
{
    if (canStartFlow())
        m_environment->startEnrollmentOnly();
}

void YourFaceSettingsModel::addIdentity()
{
    if (canStartFlow())
        m_environment->startAddIdentity();
}

void YourFaceSettingsModel::recapture(const QString &identityId)
{
    if (!canStartFlow())
        return;
    if (const auto found = identity(identityId))
        m_environment->startRecapture(*found);
}

void YourFaceSettingsModel::requestReset()
{
    if (!offersReset() || m_isResetConfirmationShown)
        return;
    m_isResetConfirmationShown = true;
    Q_EMIT sessionStateChanged();
}

void YourFaceSettingsModel::cancelReset()
{
    if (!m_isResetConfirmationShown)
        return;
    m_isResetConfirmationShown = false;
    Q_EMIT sessionStateChanged();
}

void YourFaceSettingsModel::confirmReset()
{
    const bool wasShown = std::exchange(m_isResetConfirmationShown, false);
    FaceEnrollmentStore *faces = store();
    if (!wasShown || !offersReset() || !faces) {
        Q_EMIT sessionStateChanged();
        return;
    }
    const bool fromLocked = stateKind() == QStringLiteral("locked");
    // The keyring answers later; the window stays live meanwhile.
    m_environment->credentialManager().resetAll(this, [this, fromLocked](QStringList failures) {
        FaceEnrollmentStore *faces = store();
        if (!faces)
            return;
        failures += faces->deleteAll();
        // The session key is gone: the store turns locked.
        faces->reloadIfUnlocked();
        if (fromLocked) {
            m_sessionError.clear();
            m_sessionErrorNeedsReset = false;
        }
        if (!failures.isEmpty()) {
            // Shown under the unlock button the locked state offers next; a second try is offered.
            m_sessionError = QStringLiteral("Couldn't reset: ") + failures.join(QStringLiteral("; "));
            m_sessionErrorNeedsReset = true;
        }
        Q_EMIT sessionStateChanged();
    });
}
