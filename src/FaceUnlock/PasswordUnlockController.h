#pragma once

#include "Clock.h"
#include "KeystrokeInjector.h"
#include "PamConversation.h"
#include "WorkerThread.h"

#include <QObject>
#include <QString>
#include <QTime>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class CredentialVault;
class KeyEventSink;
class LockStateSource;

// The session controller: the credential status the settings pages, the menu and the auto-locker
// share; unlocks the secure session on request and types the stored password on the lock screen.
class PasswordUnlockController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created once at start-up")

    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted WRITE setAccessibilityGranted NOTIFY accessibilityGrantedChanged)
    Q_PROPERTY(bool hasStoredPassword READ hasStoredPassword NOTIFY hasStoredPasswordChanged)
    Q_PROPERTY(bool isSessionUnlocked READ isSessionUnlocked WRITE setIsSessionUnlocked NOTIFY isSessionUnlockedChanged)
    Q_PROPERTY(QString sessionError READ sessionError WRITE setSessionError NOTIFY sessionErrorChanged)
    // The last unlock failed because the stored key or the data sealed under it can't be used:
    // only a reset of the stored data gets past it.
    Q_PROPERTY(bool sessionErrorNeedsReset READ sessionErrorNeedsReset NOTIFY sessionErrorChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)
    // A screen locker refused the stored password: it is not typed again until a password is
    // stored anew (the account password changed, and every attempt would count as a failed one).
    Q_PROPERTY(bool storedPasswordRefused READ storedPasswordRefused NOTIFY storedPasswordRefusedChanged)
    // A locker that shows no refusal (KDE's, swaylock) stayed locked after unansweredTriesLimit tries
    // in a row, or one whose refusal shows only by time stayed locked while nothing confirmed a
    // refusal: nothing is typed again until a lock ends in an unlock, as each try may be one more
    // failed attempt on the account.
    Q_PROPERTY(bool typingPausedUntilUnlock READ typingPausedUntilUnlock NOTIFY typingPausedUntilUnlockChanged)

public:
    // Checks a password against the account (PAM), blocking; runs on the typing thread.
    using PasswordCheck = std::function<PamConversation::Result(const SecretBuffer &password)>;
    // Lockers check the password with PAM, which delays a refusal by about two seconds; a busy
    // machine takes longer. A locker whose refusal shows only by time (ScreenLocker::RefusalSign)
    // may have refused the password when it still holds the screen this long after Return: the
    // account's own check of the stored password decides whether it did.
    static constexpr Duration unlockConfirmationTime = std::chrono::seconds(10);
    // A limit, not a wait: how long a locker that shows no end of its check may take to let go
    // before the outcome counts as unknown.
    static constexpr Duration lockerAnswerLimit = std::chrono::seconds(30);
    static constexpr Duration unlockConfirmationStep = std::chrono::milliseconds(100);
    // Looks in a row, unlockConfirmationStep apart, that must find the locker gone.
    static constexpr int letGoLooks = 3;
    // Input this long after a typing reported back is still taken for the typed keys.
    static constexpr Duration ownKeysSettle = std::chrono::milliseconds(500);

    // Typing and the keyring's questions are not waited for once under way: they share the vault
    // and the keys, and the lock state must live as long as the process (the shared one does).
    PasswordUnlockController(std::shared_ptr<CredentialVault> vault, std::shared_ptr<KeyEventSink> keys,
                             LockStateSource &lockState, Clock &clock, QObject *parent = nullptr);
    // The caller keeps the vault and the keys past every typing.
    PasswordUnlockController(CredentialVault &vault, KeyEventSink &keys, LockStateSource &lockState, Clock &clock,
                  QObject *parent = nullptr);

    // For tests: how typing sleeps and where it runs; where the keyring is asked whether a refused
    // password is still the stored one (where typing runs when not given). By default typing runs
    // on the controller's own thread, which stops with the controller: work queued there is
    // dropped, and a typing under way ends at its next step without reporting back, so quitting
    // never waits for it. Answers come home through that thread's runner wherever the work ran.
    void setTypingEnvironment(KeystrokeInjector::Sleeper sleeper, WorkerThread::Runner runner,
                              WorkerThread::Runner keyringRunner = {});
    // Where the keyring is asked whether a refused password is still the stored one: the keyring's
    // own runner, which every keyring question of the application shares.
    void setKeyringRunner(WorkerThread::Runner keyringRunner);
    // How a stay-locked that only time shows is checked: the stored password is remembered as
    // refused only when this check refuses it too. Without one, such a stay-locked costs the lock's
    // try and never the stored password.
    void setPasswordCheck(PasswordCheck check);
    // The account's own check: PAM's "login" service for the user this program runs as.
    static PasswordCheck accountPasswordCheck();

    bool accessibilityGranted() const { return m_accessibilityGranted; }
    void setAccessibilityGranted(bool granted);
    bool hasStoredPassword() const { return m_hasStoredPassword; }
    bool isSessionUnlocked() const { return m_isSessionUnlocked; }
    void setIsSessionUnlocked(bool unlocked);
    // Null when there is none.
    QString sessionError() const { return m_sessionError; }
    // Clears sessionErrorNeedsReset too.
    void setSessionError(const QString &error);
    bool sessionErrorNeedsReset() const { return m_sessionErrorNeedsReset; }
    QString statusMessage() const { return m_statusMessage; }
    // The last known answer: a password stored since is found by recheckStoredPasswordRefusal()
    // or by the next typing, which compares the stored item itself.
    bool storedPasswordRefused() const { return m_refusedStamp.has_value(); }
    // Looks off the main thread whether the stored item is still the refused one, and forgets the
    // refusal (storedPasswordRefusedChanged) once another was stored. The keyring may take
    // seconds or never answer: nothing waits for it.
    void recheckStoredPasswordRefusal();
    static QString notTypedAgainText()
    {
        return QStringLiteral("Brimlet will not type it again until you store your current password on the Password "
                              "page.");
    }
    static QString refusedPasswordText()
    {
        return QStringLiteral("The lock screen refused the stored password. ") + notTypedAgainText();
    }
    static constexpr int unansweredTriesLimit = 2;
    bool typingPausedUntilUnlock() const { return m_unansweredInARow >= unansweredTriesLimit || m_lockTrySpent; }
    static QString pausedUntilUnlockText()
    {
        return QStringLiteral("The lock screen stayed locked after the stored password was typed twice in a row, "
                              "so Brimlet types it no more until you unlock by hand. If your password changed, store "
                              "the current one on the Password page.");
    }
    static QString lockTrySpentText()
    {
        return QStringLiteral("The lock screen stayed locked after the stored password was typed, though nothing "
                              "showed it to be wrong, so Brimlet types it no more on this lock. Unlock by hand; the "
                              "next lock is tried again.");
    }
    // Why the typing is paused (typingPausedUntilUnlock); empty when it is not.
    QString typingPauseText() const;
    // Whether input seen at this instant may be the keys Brimlet typed (a typing runs or has just
    // reported back): never the user's.
    bool typedAround(Instant at) const;

    // Whether input may be posted now (the stand-in for the Accessibility trust check).
    bool isInputPostingTrusted() const;
    // Face unlock armed: the key sink makes what typing will need ahead of time.
    void prepareTyping();
    // Why input cannot be posted on this desktop (the end of a sentence).
    QString typingUnavailableReason() const;

    Q_INVOKABLE void refreshCredentialStatus();
    // Never fails: the outcome lands in isSessionUnlocked and sessionError; done runs after that.
    Q_INVOKABLE void unlockSession();
    void unlockSession(std::function<void()> done);
    // Types the stored password and Return off the main thread; done(true) on the main thread
    // once the keys were posted and, with the authoritative lock test, the screen locker let go
    // of the screen. That test requires this session to be the active X11 one on the display
    // typed into (the active Wayland one, for a sink typing through the compositor) and a known
    // screen locker to hold its screen and keyboard, before the first key and before every chunk. While a typing runs, another call gives false at once and changes
    // nothing. A remembered refusal is checked by the typing itself, against the item it reads.
    void injectStoredPassword(bool requireAuthoritativeLock, std::function<void(bool)> done);
    // A typing started by injectStoredPassword has not reported back yet.
    bool isTyping() const { return m_isTyping; }

Q_SIGNALS:
    void accessibilityGrantedChanged();
    void hasStoredPasswordChanged();
    void isSessionUnlockedChanged();
    void sessionErrorChanged();
    void statusMessageChanged();
    void storedPasswordRefusedChanged();
    void typingPausedUntilUnlockChanged();

private:
    void setHasStoredPassword(bool stored);
    void setStatusMessage(const QString &message);
    // Why no key may be typed now, empty when a screen locker that takes typing holds the screen
    // of the session the keys reach; that locker goes to *locker.
    static QString typingRefusal(LockStateSource &lockState, KeyEventSink &keys,
                                 std::optional<ScreenLocker> *locker = nullptr);
    enum class LockerAnswer { letGo, refused, noAnswer };
    // After Return: the locker let go of the screen (it took the password), held it past the
    // check's time of a locker that refuses by time, or did neither within its limit; no answer
    // once stopping.
    static LockerAnswer awaitLockerAnswer(LockStateSource &lockState, const ScreenLocker &locker,
                                          const KeystrokeInjector::Sleeper &sleep,
                                          const std::function<bool()> &stopping);
    // The account's answer to the stored password, read anew for it.
    static PamConversation::Result checkStoredPassword(CredentialVault &vault, const PasswordCheck &check,
                                                       const std::function<bool()> &stopping);
    static QString standardTime(const QTime &time);

    std::shared_ptr<CredentialVault> m_vault;
    std::shared_ptr<KeyEventSink> m_keys;
    LockStateSource &m_lockState;
    Clock &m_clock;
    KeystrokeInjector::Sleeper m_sleeper;
    WorkerThread::Runner m_runner;
    WorkerThread::Runner m_keyringRunner;

    bool m_accessibilityGranted;
    bool m_hasStoredPassword;
    bool m_isSessionUnlocked;
    QString m_sessionError;
    bool m_sessionErrorNeedsReset = false;
    QString m_statusMessage = QStringLiteral("Idle");
    bool m_isTyping = false;
    std::optional<Instant> m_typingEndedAt;
    // The stamp of the stored item a locker refused.
    std::optional<QByteArray> m_refusedStamp;
    // Forgets the refusal of this stamp when the stored item is now another.
    void forgetRefusalUnless(const QByteArray &refused, const std::optional<QByteArray> &stored);
    bool m_isRecheckingRefusal = false;
    // A recheck asked for while one runs: the running one may have read the item before a store.
    bool m_recheckAgain = false;
    // Tries in a row after which a locker that shows no refusal still held the screen.
    int m_unansweredInARow = 0;
    // A locker that refuses by time held the screen past its check on this lock, and nothing
    // confirmed a refusal.
    bool m_lockTrySpent = false;
    void setPause(int unansweredInARow, bool lockTrySpent);
    PasswordCheck m_passwordCheck;
    // What a typing found, for the main thread.
    struct TypingOutcome {
        // The stored item is still the refused one (or cannot be read): nothing was typed.
        bool skippedForRefusal = false;
        QString failure;  // empty: typed and taken
        bool refused = false;
        bool unanswered = false;
        bool lockTrySpent = false;
        std::optional<QByteArray> stamp;
    };
    // Last: stopped first as the controller goes.
    WorkerThread m_typingThread{QStringLiteral("typing")};
};
