#include "FaceEnrollmentStore.h"

#include "Clock.h"
#include "SecureCredentialManager.h"
#include "SecureFaceStore.h"
#include "SecureStorageLog.h"

#include <QQmlEngine>

#include <algorithm>

namespace {

FaceIdentity newIdentity(const QDateTime &createdAt)
{
    FaceIdentity identity;
    identity.id = QUuid::createUuid();
    identity.createdAt = createdAt;
    identity.isEnabled = true;
    return identity;
}

// Samples and the model that made them always change together.
void describe(FaceIdentity &identity, const QString &name, const QList<FaceSample> &samples,
              const FaceEmbedderInfo &embedder)
{
    identity.name = name;
    identity.samples = samples;
    identity.modelIdentifier = embedder.modelIdentifier;
    identity.embeddingDimension = embedder.embeddingDimension;
}

} // namespace

FaceEnrollmentStore::FaceEnrollmentStore(SecureCredentialManager &credentials, SecureFaceStore &faceFiles,
                                         Clock &clock, QObject *parent)
    : QObject(parent)
    , m_credentials(credentials)
    , m_faceFiles(faceFiles)
    , m_clock(clock)
{
    reloadIfUnlocked();
    // The session may change on any thread; the reload itself runs here, on the main thread.
    connect(&m_credentials, &SecureCredentialManager::sessionDidChange, this, [this] {
        QMetaObject::invokeMethod(this, &FaceEnrollmentStore::reloadIfUnlocked, Qt::QueuedConnection);
    }, Qt::DirectConnection);
}

FaceEnrollmentStore *FaceEnrollmentStore::shared()
{
    static auto *store = new FaceEnrollmentStore(SecureCredentialManager::shared(), SecureFaceStore::shared(),
                                                 SystemClock::shared());
    return store;
}

FaceEnrollmentStore *FaceEnrollmentStore::create(QQmlEngine *, QJSEngine *)
{
    FaceEnrollmentStore *store = shared();
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}

QList<FaceIdentity> FaceEnrollmentStore::activeIdentities() const
{
    QList<FaceIdentity> active;
    for (const auto &identity : m_identities) {
        if (identity.isEnabled)
            active.append(identity);
    }
    return active;
}

bool FaceEnrollmentStore::hasStoredProfile() const
{
    return m_faceFiles.hasStoredProfile();
}

void FaceEnrollmentStore::reloadIfUnlocked()
{
    if (!m_credentials.isSessionUnlocked()) {
        setLocked(true);
        return;
    }
    auto loaded = m_faceFiles.load(m_credentials);
    if (loaded) {
        setIdentities(loaded.value());
        m_hasLoadedSuccessfully = true;
        setLoadFailure(std::nullopt);
    } else {
        qCWarning(lcSecureStorage) << "Face profile could not be loaded:" << loaded.error().description();
        setIdentities({});
        setLoadFailure(loaded.error().description());
        m_hasLoadedSuccessfully = false;
    }
    setLocked(false);
}

SecureResult<> FaceEnrollmentStore::persist(const QList<FaceIdentity> &changed)
{
    if (!m_hasLoadedSuccessfully)
        return FaceEnrollmentStoreError::storeUnreadable;
    const auto saved = m_faceFiles.save(changed, m_credentials);
    if (!saved) {
        qCWarning(lcSecureStorage) << "Face profile could not be saved:" << saved.error().description();
        return saved;
    }
    setIdentities(changed);
    return {};
}

SecureResult<std::optional<FaceIdentity>> FaceEnrollmentStore::commitEnrollment(std::optional<QUuid> replacing,
                                                                                const QString &name,
                                                                                const QList<FaceSample> &samples,
                                                                                const FaceEmbedderInfo &embedder)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || samples.isEmpty())
        return std::optional<FaceIdentity>();
    if (!m_hasLoadedSuccessfully)
        return FaceEnrollmentStoreError::storeUnreadable;

    QList<FaceIdentity> changed = m_identities;
    FaceIdentity *committed = nullptr;
    if (replacing) {
        for (auto &identity : changed) {
            if (identity.id == *replacing) {
                committed = &identity;
                break;
            }
        }
    }
    if (!committed) {
        changed.append(newIdentity(m_clock.wallNow()));
        committed = &changed.last();
    }
    describe(*committed, trimmed, samples, embedder);
    const FaceIdentity result = *committed;

    const auto saved = persist(changed);
    if (!saved)
        return saved.error();
    return std::optional<FaceIdentity>(result);
}

SecureResult<bool> FaceEnrollmentStore::addSample(const QString &name, const std::vector<float> &embedding,
                                                  const FaceEmbedderInfo &embedder,
                                                  const std::optional<QString> &pose, std::optional<float> quality)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    const FaceSample sample{embedding, pose, m_clock.wallNow(), quality};

    QList<FaceIdentity> changed = m_identities;
    auto existing = std::find_if(changed.begin(), changed.end(),
                                 [&](const FaceIdentity &identity) { return identity.name == trimmed; });
    if (existing != changed.end()) {
        // Samples of another model cannot be compared with the new one.
        QList<FaceSample> samples = existing->modelIdentifier == embedder.modelIdentifier ? existing->samples
                                                                                          : QList<FaceSample>();
        samples.append(sample);
        describe(*existing, trimmed, samples, embedder);
    } else {
        FaceIdentity identity = newIdentity(m_clock.wallNow());
        describe(identity, trimmed, {sample}, embedder);
        changed.append(identity);
    }
    const auto saved = persist(changed);
    if (!saved)
        return saved.error();
    return true;
}

SecureResult<> FaceEnrollmentStore::setEnabled(bool enabled, const QUuid &id)
{
    QList<FaceIdentity> changed = m_identities;
    auto identity = std::find_if(changed.begin(), changed.end(), [&](const FaceIdentity &item) { return item.id == id; });
    if (identity == changed.end() || identity->isEnabled == enabled)
        return {};
    identity->isEnabled = enabled;
    return persist(changed);
}

SecureResult<> FaceEnrollmentStore::deleteIdentity(const FaceIdentity &identity)
{
    QList<FaceIdentity> changed = m_identities;
    changed.removeIf([&](const FaceIdentity &item) { return item.id == identity.id; });
    return persist(changed);
}

QStringList FaceEnrollmentStore::deleteAll()
{
    setIdentities({});
    const QStringList failures = m_faceFiles.deleteAll();
    setLoadFailure(std::nullopt);
    m_hasLoadedSuccessfully = true;
    for (const QString &failure : failures)
        qCWarning(lcSecureStorage).noquote() << failure;
    return failures;
}

void FaceEnrollmentStore::setIdentities(const QList<FaceIdentity> &identities)
{
    if (m_identities == identities)
        return;
    m_identities = identities;
    Q_EMIT identitiesChanged();
}

void FaceEnrollmentStore::setLocked(bool locked)
{
    if (m_isLocked == locked)
        return;
    m_isLocked = locked;
    Q_EMIT isLockedChanged();
}

void FaceEnrollmentStore::setLoadFailure(const std::optional<QString> &failure)
{
    if (m_loadFailure == failure)
        return;
    m_loadFailure = failure;
    Q_EMIT loadFailureChanged();
}
