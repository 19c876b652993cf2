#include "SecureCredentialManager.h"

#include "Clock.h"
#include "LibsecretSecretStore.h"
#include "OwnerAuthenticator.h"
#include "PamOwnerAuthenticator.h"
#include "SealedBox.h"
#include "SecureFaceStore.h"
#include "SecureStorageLog.h"
#include "WorkerThread.h"

#include <QFile>
#include <QPointer>

SecureCredentialManager::SecureCredentialManager(SecretStore &store, OwnerAuthenticator &authenticator,
                                                 SecureFaceStore &faceFiles, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_secretItems(store)
    , m_authenticator(authenticator)
    , m_faceFiles(faceFiles)
    , m_clock(clock)
    , m_keyringRunner([](std::function<void()> work) { work(); })
{
}

SecureCredentialManager &SecureCredentialManager::shared()
{
    // Made once and kept for the life of the process, past the application object's destruction.
    static auto *store = new LibsecretSecretStore;
    static auto *authenticator = new PamOwnerAuthenticator;
    static auto *manager = [] {
        auto *made = new SecureCredentialManager(*store, *authenticator, SecureFaceStore::shared(),
                                                 SystemClock::shared());
        // One keyring call at a time, on a thread that nobody waits for: never the user interface's,
        // and never holding up the end of the process.
        made->setKeyringRunner(made->m_keyring.runner());
        made->m_stopStore = [] { store->stop(); };
        return made;
    }();
    return *manager;
}

void SecureCredentialManager::setKeyringRunner(WorkerThread::Runner runner)
{
    m_keyringRunner = std::move(runner);
}

WorkerThread::Runner SecureCredentialManager::keyringRunner() const
{
    return m_keyringRunner;
}

void SecureCredentialManager::runOnKeyring(QObject *context, std::function<void()> work, std::function<void()> then)
{
    m_keyring.run(m_keyringRunner, context, std::move(work), std::move(then));
}

void SecureCredentialManager::stopKeyring()
{
    m_keyring.stop();
    if (m_stopStore)
        m_stopStore();
}

bool SecureCredentialManager::isSessionUnlocked() const
{
    std::lock_guard lock(m_sessionLock);
    return m_cachedKey.has_value();
}

std::optional<QDateTime> SecureCredentialManager::lastActivityAt() const
{
    std::lock_guard lock(m_sessionLock);
    return m_lastActivityAt;
}

std::optional<SecretBuffer> SecureCredentialManager::copyKey() const
{
    std::lock_guard lock(m_sessionLock);
    if (!m_cachedKey)
        return std::nullopt;
    return m_cachedKey->clone();
}

void SecureCredentialManager::setCachedKey(std::optional<SecretBuffer> key)
{
    const QDateTime now = m_clock.wallNow();
    bool changed = false;
    {
        std::lock_guard lock(m_sessionLock);
        const bool wasUnlocked = m_cachedKey.has_value();
        changed = wasUnlocked != key.has_value();
        // The old key is zeroed as it is replaced.
        m_cachedKey = std::move(key);
        m_lastActivityAt = m_cachedKey ? std::optional<QDateTime>(now) : std::nullopt;
    }
    if (changed)
        Q_EMIT sessionDidChange();
}

void SecureCredentialManager::recordActivity()
{
    const QDateTime now = m_clock.wallNow();
    std::lock_guard lock(m_sessionLock);
    if (m_cachedKey)
        m_lastActivityAt = now;
}

void SecureCredentialManager::unlockSession(const QString &reason, QObject *context,
                                            std::function<void(SecureResult<>)> done)
{
    if (isSessionUnlocked()) {
        done({});
        return;
    }
    QPointer<SecureCredentialManager> self(this);
    m_authenticator.authenticate(reason, context ? context : this, [self, hadContext = context != nullptr,
                                                                     context = QPointer<QObject>(context),
                                                                     done = std::move(done)](OwnerAuthenticationReply reply) {
        if (!self)
            return;
        if (!reply.success) {
            if (reply.error) {
                qCInfo(lcSecureStorage) << "Owner authentication failed:" << reply.error->description;
                done(SecureError(*reply.error));
            } else {
                qCInfo(lcSecureStorage) << "Owner authentication failed without a reason";
                done(SecretItemError::refused());
            }
            return;
        }
        // Given a context, the answer goes to it, and nowhere once it is gone.
        if (hadContext && !context)
            return;
        SecureCredentialManager *manager = self.data();
        using Key = std::shared_ptr<SecureResult<SecretBuffer>>;
        manager->m_keyring.run<Key>(
            manager->m_keyringRunner, hadContext ? context.data() : manager,
            [manager] { return std::make_shared<SecureResult<SecretBuffer>>(manager->loadOrMakeKeyAfterAuthentication()); },
            [manager, done](const Key &key) {
                if (!*key) {
                    qCWarning(lcSecureStorage) << "Session unlock failed:" << key->error().description();
                    done(key->error());
                    return;
                }
                manager->setCachedKey(std::move(key->value()));
                done({});
            });
    });
}

SecureResult<SecretBuffer> SecureCredentialManager::loadOrMakeKeyAfterAuthentication()
{
    // Only "item not found" means there is no key. Any other answer stops here, so a service that
    // fails for a moment can never cause the stored data to be wiped or the key to be replaced.
    const auto keyExists = m_secretItems.checkExists(sessionKeyAccount, SecretItems::service);
    if (!keyExists)
        return keyExists.error();

    if (keyExists.value()) {
        auto stored = m_secretItems.read(sessionKeyAccount);
        if (!stored)
            return stored.error();
        if (stored.value().size() != SealedBox::keySize)
            return SecretItemError::unexpected();
        noteItem(&KnownItems::sessionKey, true);
        qCInfo(lcSecureStorage) << "Session unlocked with the stored session key";
        return std::move(stored.value());
    }

    const auto hasSealedData = checkedSessionEncryptedData();
    if (!hasSealedData)
        return hasSealedData.error();
    if (hasSealedData.value()) {
        // Data sealed under a lost key can never be opened again.
        qCInfo(lcSecureStorage) << "No session key but sealed data exist; removing them";
        const QStringList leftOver = resetAll();
        if (!leftOver.isEmpty())
            return PlatformError{QStringLiteral("Couldn't remove the data sealed under the lost session key: ")
                                 + leftOver.join(QStringLiteral("; "))};
    }

    SecretBuffer key = SecretBuffer::random(SealedBox::keySize);
    if (key.size() != SealedBox::keySize)
        return SecureCredentialError::encryptionFailed;
    const auto saved = m_secretItems.save(sessionKeyAccount, key, SecretProtection::userPresence);
    if (!saved)
        return saved.error();
    noteItem(&KnownItems::sessionKey, true);
    qCInfo(lcSecureStorage) << "Session unlocked with a new session key";
    return key;
}

SecureResult<QByteArray> SecureCredentialManager::encrypt(QByteArrayView plaintext)
{
    const auto key = copyKey();
    if (!key)
        return SecureCredentialError::sessionLocked;
    auto box = SealedBox::seal(*key, reinterpret_cast<const unsigned char *>(plaintext.data()),
                               std::size_t(plaintext.size()));
    if (!box)
        return SecureCredentialError::encryptionFailed;
    return std::move(*box);
}

SecureResult<QByteArray> SecureCredentialManager::encrypt(const SecretBuffer &plaintext)
{
    return encrypt(QByteArrayView(plaintext.data(), qsizetype(plaintext.size())));
}

SecureResult<SecretBuffer> SecureCredentialManager::decrypt(QByteArrayView box)
{
    const auto key = copyKey();
    if (!key)
        return SecureCredentialError::sessionLocked;
    auto plaintext = SealedBox::open(*key, box);
    if (!plaintext)
        return SecureCredentialError::decryptionFailed;
    return std::move(*plaintext);
}

SecureResult<> SecureCredentialManager::storePassword(SecretBuffer password)
{
    if (password.isEmpty())
        return SecureCredentialError::emptyPassword;
    const auto box = encrypt(password);
    password.clear();
    if (!box)
        return box.error();
    const SecretBuffer boxBytes(box.value().constData(), std::size_t(box.value().size()));
    SecureResult<> saved = m_secretItems.save(passwordAccount, boxBytes, std::nullopt);
    if (saved)
        noteItem(&KnownItems::password, true);
    return saved;
}

SecureResult<SecretBuffer> SecureCredentialManager::readPassword()
{
    if (!copyKey())
        return SecureCredentialError::sessionLocked;
    const auto box = m_secretItems.read(passwordAccount);
    if (!box)
        return box.error();
    auto password = decrypt(QByteArrayView(box.value().data(), qsizetype(box.value().size())));
    if (!password)
        return password.error();
    recordActivity();
    return password;
}

QStringList SecureCredentialManager::deleteCredentialItems()
{
    QStringList failures;
    const std::pair<QString, QString> items[] = {
        {SecretItems::service, passwordAccount},
        {SecretItems::service, sessionKeyAccount},
        {SecretItems::legacyService, passwordAccount},
        {SecretItems::legacyService, sessionKeyAccount},
    };
    for (const auto &[service, account] : items) {
        const auto deleted = m_secretItems.deleteItem(account, service);
        if (deleted) {
            if (service == SecretItems::service)
                noteItem(account == passwordAccount ? &KnownItems::password : &KnownItems::sessionKey, false);
            else if (account == passwordAccount)
                noteItem(&KnownItems::legacyPassword, false);
        }
        if (!deleted)
            failures.append(QStringLiteral("Couldn't delete %1 (%2): %3").arg(account, service, deleted.error().description()));
    }
    return failures;
}

QStringList SecureCredentialManager::deletePassword()
{
    const QStringList failures = deleteCredentialItems();
    setCachedKey(std::nullopt);
    for (const QString &failure : failures)
        qCWarning(lcSecureStorage).noquote() << failure;
    return failures;
}

QStringList SecureCredentialManager::resetAll()
{
    QStringList failures = deleteCredentialItems();
    failures += m_faceFiles.deleteAll();
    setCachedKey(std::nullopt);
    for (const QString &failure : failures)
        qCWarning(lcSecureStorage).noquote() << failure;
    return failures;
}

void SecureCredentialManager::deletePassword(QObject *context, std::function<void(QStringList)> done)
{
    m_keyring.run<QStringList>(
        m_keyringRunner, context ? context : this, [this] { return deleteCredentialItems(); },
        [this, done](const QStringList &failures) {
            setCachedKey(std::nullopt);
            for (const QString &failure : failures)
                qCWarning(lcSecureStorage).noquote() << failure;
            done(failures);
        });
}

void SecureCredentialManager::resetAll(QObject *context, std::function<void(QStringList)> done)
{
    deletePassword(context, [this, done](QStringList failures) {
        const QStringList fileFailures = m_faceFiles.deleteAll();
        for (const QString &failure : fileFailures)
            qCWarning(lcSecureStorage).noquote() << failure;
        done(failures + fileFailures);
    });
}

bool SecureCredentialManager::needsReset(const SecureError &error)
{
    if (const SecretItemError *keychain = error.as<SecretItemError>())
        return keychain->code == SecretItemError::Code::unexpectedData;
    if (const SecureCredentialError *credential = error.as<SecureCredentialError>())
        return *credential == SecureCredentialError::decryptionFailed;
    return false;
}

bool SecureCredentialManager::hasSessionEncryptedData()
{
    return m_secretItems.exists(passwordAccount, SecretItems::service)
        || m_secretItems.exists(passwordAccount, SecretItems::legacyService)
        || QFile::exists(m_faceFiles.fileURL())
        || m_faceFiles.hasLegacyEnrollment();
}

bool SecureCredentialManager::hasStoredPassword()
{
    lookAgain();
    return knownItems().password;
}

bool SecureCredentialManager::hasStoredSessionKey()
{
    lookAgain();
    return knownItems().sessionKey;
}

bool SecureCredentialManager::hasKnownSessionEncryptedData()
{
    lookAgain();
    const KnownItems known = knownItems();
    return known.password || known.legacyPassword || QFile::exists(m_faceFiles.fileURL())
        || m_faceFiles.hasLegacyEnrollment();
}

SecureCredentialManager::KnownItems SecureCredentialManager::knownItems()
{
    std::lock_guard lock(m_knownLock);
    return m_known;
}

// One look at a time: questions asked while the keyring is slow do not pile up behind it.
void SecureCredentialManager::lookAgain()
{
    {
        std::lock_guard lock(m_knownLock);
        if (m_isLooking)
            return;
        m_isLooking = true;
    }
    // The answers are noted where they come (the questions answer from them at once); the change
    // is told on this object's thread.
    const auto look = [this] {
        bool changed = false;
        const auto answer = [this, &changed](const QString &account, const QString &service, bool KnownItems::*item) {
            // An unanswered keyring leaves the last answer.
            const SecureResult<bool> exists = m_secretItems.checkExists(account, service);
            if (exists)
                changed = noteItem(item, exists.value()) || changed;
        };
        answer(passwordAccount, SecretItems::service, &KnownItems::password);
        answer(passwordAccount, SecretItems::legacyService, &KnownItems::legacyPassword);
        answer(sessionKeyAccount, SecretItems::service, &KnownItems::sessionKey);
        std::lock_guard lock(m_knownLock);
        m_isLooking = false;
        return changed;
    };
    m_keyring.run<bool>(m_keyringRunner, this, look, [this](bool changed) {
        if (changed)
            Q_EMIT storedItemsChanged();
    });
}

bool SecureCredentialManager::noteItem(bool KnownItems::*item, bool exists)
{
    std::lock_guard lock(m_knownLock);
    if (m_known.*item == exists)
        return false;
    m_known.*item = exists;
    return true;
}

SecureResult<bool> SecureCredentialManager::checkedSessionEncryptedData()
{
    for (const QString &service : {SecretItems::service, SecretItems::legacyService}) {
        const auto exists = m_secretItems.checkExists(passwordAccount, service);
        if (!exists || exists.value())
            return exists;
    }
    return QFile::exists(m_faceFiles.fileURL()) || m_faceFiles.hasLegacyEnrollment();
}
