#pragma once

#include "SecretItems.h"
#include "SecureResult.h"
#include "WorkerThread.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

class Clock;
class OwnerAuthenticator;
class SecretStore;
class SecureFaceStore;

// The session: the 256-bit session key while unlocked, and the time of the last credential use.
// Every secret the system keeps is sealed under that key, which lives in a user-presence item and
// is brought into memory only after the owner authenticated. Locking forgets the key.
//
// May be called from any thread. One mutex guards the key and the activity time, held only to copy
// or replace them; sessionDidChange is emitted after it is released, on the thread that changed
// the session.
//
// The keyring may not answer for a long time (a wedged service, another program of the user's on
// its bus name): the calls a user interface makes never wait for it. unlockSession and the
// asynchronous resets run their keyring work through the keyring runner (on a thread of its own
// in the application) and answer on this object's thread, where their contexts live; the
// stored-item questions answer from what the keyring last said.
class SecureCredentialManager : public QObject {
    Q_OBJECT
public:
    static inline const QString sessionKeyAccount = QStringLiteral("sessionKey");
    static inline const QString passwordAccount = QStringLiteral("encryptedPassword");
    static inline const QString sessionDidChangeName = QStringLiteral("SecureCredentialManager.sessionDidChange");

    SecureCredentialManager(SecretStore &store, OwnerAuthenticator &authenticator, SecureFaceStore &faceFiles,
                            Clock &clock, QObject *parent = nullptr);
    static SecureCredentialManager &shared();

    // Where keyring work runs: at once on the calling thread unless set; shared() runs it on a
    // thread of its own ("keyring"). Answers come home through this object's own runner.
    void setKeyringRunner(WorkerThread::Runner runner);
    // The runner the keyring questions of the application go through, one at a time: this
    // object's, the session controller's recheck of a refused password and the uninstaller's.
    WorkerThread::Runner keyringRunner() const;
    // Runs work through the keyring runner, then `then` on this object's thread while context
    // exists and the keyring is not stopped.
    void runOnKeyring(QObject *context, std::function<void()> work, std::function<void()> then);
    // The application is quitting: keyring calls under way end now, those queued are dropped, no
    // new ones are made and no answer comes home.
    void stopKeyring();

    bool isSessionUnlocked() const;
    // The owner check that unlocking uses, for callers that must prove the owner again.
    OwnerAuthenticator &ownerAuthenticator() const { return m_authenticator; }
    std::optional<QDateTime> lastActivityAt() const;

    // Caches the key (unlocked) or, with none, forgets it (locked). Other code calls it only with
    // none, to lock the session.
    void setCachedKey(std::optional<SecretBuffer> key);

    // Proves the owner with the reason shown, then loads the stored session key, or makes and stores
    // the first one. done runs once on this object's thread (at once when already unlocked), and
    // not at all when context is destroyed first.
    void unlockSession(const QString &reason, QObject *context, std::function<void(SecureResult<>)> done);

    SecureResult<QByteArray> encrypt(QByteArrayView plaintext);
    SecureResult<QByteArray> encrypt(const SecretBuffer &plaintext);
    SecureResult<SecretBuffer> decrypt(QByteArrayView box);

    // Seals the password under the session key into the "encryptedPassword" item. The password's
    // bytes are zeroed on every path.
    SecureResult<> storePassword(SecretBuffer password);
    // The stored password's UTF-8 bytes; a SecretBuffer, zeroed when the caller drops it.
    SecureResult<SecretBuffer> readPassword();

    // Both remove the password and key items of this and the earlier product, continue past
    // failures, lock the session, and return what could not be removed (empty: everything went).
    // They wait for the keyring: not for the user interface's thread.
    QStringList deletePassword();
    // deletePassword() plus the face-profile files.
    QStringList resetAll();
    // The same through the keyring runner; done gets what could not be removed on this object's
    // thread (not at all when context is gone first), where the session is locked just before.
    void deletePassword(QObject *context, std::function<void(QStringList failures)> done);
    void resetAll(QObject *context, std::function<void(QStringList failures)> done);

    // Whether the own "encryptedPassword" and "sessionKey" items exist, as the keyring last said;
    // never waits. Each question also asks the keyring again through the runner (one look at a
    // time); an answer that differs comes with storedItemsChanged. A keyring that fails to answer
    // leaves the last answer standing; before the first answer both are false.
    bool hasStoredPassword();
    bool hasStoredSessionKey();
    // hasSessionEncryptedData() from the same last answers and the face-profile files; never waits.
    bool hasKnownSessionEncryptedData();

    // Whether the error says the stored session key or the data sealed under it can't be used, so
    // that only resetAll() gets past it. A refused or cancelled prompt, or a keyring failing for a
    // moment, never does: the data may be fine.
    static bool needsReset(const SecureError &error);

    // Whether anything sealed under a session key is stored. Waits for the keyring.
    bool hasSessionEncryptedData();

    void recordActivity();

Q_SIGNALS:
    // "SecureCredentialManager.sessionDidChange": the session went from locked to unlocked or back.
    void sessionDidChange();
    // hasStoredPassword() or hasStoredSessionKey() answers differently now. On this object's thread.
    void storedItemsChanged();

private:
    struct KnownItems {
        bool password = false;
        bool legacyPassword = false;
        bool sessionKey = false;
        bool operator==(const KnownItems &) const = default;
    };

    std::optional<SecretBuffer> copyKey() const;
    // The stored session key, or a new one stored; not cached yet.
    SecureResult<SecretBuffer> loadOrMakeKeyAfterAuthentication();
    void lookAgain();
    // Whether the answer differs from the last.
    bool noteItem(bool KnownItems::*item, bool exists);
    KnownItems knownItems();
    SecureResult<bool> checkedSessionEncryptedData();
    QStringList deleteCredentialItems();

    SecretItems m_secretItems;
    OwnerAuthenticator &m_authenticator;
    SecureFaceStore &m_faceFiles;
    Clock &m_clock;

    WorkerThread::Runner m_keyringRunner;
    // The shared manager's secret store ends its calls under way as the keyring stops.
    std::function<void()> m_stopStore;
    std::mutex m_knownLock;
    KnownItems m_known;
    bool m_isLooking = false;

    mutable std::mutex m_sessionLock;
    std::optional<SecretBuffer> m_cachedKey;
    std::optional<QDateTime> m_lastActivityAt;  // present exactly while a key is cached
    // The keyring's thread in the application, and the way home for every answer of keyring work.
    WorkerThread m_keyring{QStringLiteral("keyring")};
};
