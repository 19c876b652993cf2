#include "PasswordUnlockController.h"

#include "AccountInfo.h"
#include "CredentialVault.h"
#include "KeyEventSink.h"
#include "LockStateSource.h"

#include <QLocale>

#include <utility>

PasswordUnlockController::PasswordUnlockController(CredentialVault &vault, KeyEventSink &keys, LockStateSource &lockState, Clock &clock,
                             QObject *parent)
    : PasswordUnlockController(std::shared_ptr<CredentialVault>(std::shared_ptr<void>(), &vault),
                               std::shared_ptr<KeyEventSink>(std::shared_ptr<void>(), &keys), lockState, clock, parent)
{
}

PasswordUnlockController::PasswordUnlockController(std::shared_ptr<CredentialVault> vault,
                                                   std::shared_ptr<KeyEventSink> keys, LockStateSource &lockState,
                                                   Clock &clock, QObject *parent)
    : QObject(parent), m_vault(std::move(vault)), m_keys(std::move(keys)), m_lockState(lockState), m_clock(clock),
      m_sleeper(&KeystrokeInjector::sleepThread),
      m_accessibilityGranted(m_keys->mayPostInput()), m_hasStoredPassword(m_vault->hasStoredPassword()),
      m_isSessionUnlocked(m_vault->isSessionUnlocked())
{
    m_runner = m_typingThread.runner();
    m_keyringRunner = m_runner;
    // A lock that ends in an unlock ends the pause: the next lock is tried afresh.
    connect(&lockState, &LockStateSource::screenUnlocked, this, [this] { setPause(0, false); });
}

void PasswordUnlockController::setPause(int unansweredInARow, bool lockTrySpent)
{
    const bool wasPaused = typingPausedUntilUnlock();
    const QString wasText = typingPauseText();
    m_unansweredInARow = unansweredInARow;
    m_lockTrySpent = lockTrySpent;
    if (wasPaused != typingPausedUntilUnlock() || wasText != typingPauseText())
        Q_EMIT typingPausedUntilUnlockChanged();
}

QString PasswordUnlockController::typingPauseText() const
{
    if (m_unansweredInARow >= unansweredTriesLimit)
        return pausedUntilUnlockText();
    if (m_lockTrySpent)
        return lockTrySpentText();
    return {};
}

void PasswordUnlockController::setPasswordCheck(PasswordCheck check)
{
    m_passwordCheck = std::move(check);
}

PasswordUnlockController::PasswordCheck PasswordUnlockController::accountPasswordCheck()
{
    return [](const SecretBuffer &password) {
        return PamConversation::check(QStringLiteral("login"), AccountInfo::userName(), password);
    };
}

void PasswordUnlockController::setTypingEnvironment(KeystrokeInjector::Sleeper sleeper, WorkerThread::Runner runner,
                                                    WorkerThread::Runner keyringRunner)
{
    m_sleeper = std::move(sleeper);
    m_keyringRunner = keyringRunner ? std::move(keyringRunner) : runner;
    m_runner = std::move(runner);
}

void PasswordUnlockController::setKeyringRunner(WorkerThread::Runner keyringRunner)
{
    m_keyringRunner = keyringRunner ? std::move(keyringRunner) : m_runner;
}

bool PasswordUnlockController::isInputPostingTrusted() const
{
    return m_keys->mayPostInput();
}

void PasswordUnlockController::prepareTyping()
{
    m_keys->prepare();
}

QString PasswordUnlockController::typingUnavailableReason() const
{
    return m_keys->unavailableReason();
}

void PasswordUnlockController::refreshCredentialStatus()
{
    setHasStoredPassword(m_vault->hasStoredPassword());
    setIsSessionUnlocked(m_vault->isSessionUnlocked());
    recheckStoredPasswordRefusal();
}

void PasswordUnlockController::recheckStoredPasswordRefusal()
{
    if (!m_refusedStamp)
        return;
    if (m_isRecheckingRefusal) {
        m_recheckAgain = true;
        return;
    }
    m_isRecheckingRefusal = true;
    // Shared: the keyring's runner outlives the controller, and a question under way is not waited for.
    std::shared_ptr<CredentialVault> vault = m_vault;
    const QByteArray refused = *m_refusedStamp;
    m_typingThread.run<std::optional<QByteArray>>(
        m_keyringRunner, this, [vault] { return vault->storedPasswordStamp(); },
        [this, refused](const std::optional<QByteArray> &stored) {
            m_isRecheckingRefusal = false;
            forgetRefusalUnless(refused, stored);
            if (std::exchange(m_recheckAgain, false))
                recheckStoredPasswordRefusal();
        });
}

void PasswordUnlockController::forgetRefusalUnless(const QByteArray &refused, const std::optional<QByteArray> &stored)
{
    // A store that cannot be read now may still hold the refused item; a refusal remembered
    // meanwhile is another item's.
    if (!stored || *stored == refused || m_refusedStamp != refused)
        return;
    m_refusedStamp.reset();
    Q_EMIT storedPasswordRefusedChanged();
}

bool PasswordUnlockController::typedAround(Instant at) const
{
    return m_isTyping || (m_typingEndedAt && at <= *m_typingEndedAt + ownKeysSettle);
}

void PasswordUnlockController::unlockSession()
{
    unlockSession(std::function<void()>());
}

void PasswordUnlockController::unlockSession(std::function<void()> done)
{
    setSessionError(QString());
    const bool makesFreshKey = !m_vault->hasSessionKey() && m_vault->hasSessionEncryptedData();
    m_vault->unlockSession(QStringLiteral("Authenticate to set up or use Brimlet"), this,
                          [this, makesFreshKey, done = std::move(done)](std::optional<SessionUnlockFailure> failure) {
                              if (failure) {
                                  setIsSessionUnlocked(false);
                                  setSessionError(failure->description);
                                  if (failure->needsReset && !m_sessionErrorNeedsReset) {
                                      m_sessionErrorNeedsReset = true;
                                      Q_EMIT sessionErrorChanged();
                                  }
                              } else {
                                  setIsSessionUnlocked(true);
                                  refreshCredentialStatus();
                                  if (makesFreshKey)
                                      setSessionError(QStringLiteral(
                                          "The previous session key was missing, so a fresh encryption key was "
                                          "initialized. Please enter your account password to enable Face Unlock."));
                              }
                              if (done)
                                  done();
                          });
}

QString PasswordUnlockController::typingRefusal(LockStateSource &lockState, KeyEventSink &keys,
                                     std::optional<ScreenLocker> *locker)
{
    if (keys.typesIntoWayland()) {
        if (!lockState.isActiveWaylandSession())
            return QStringLiteral("Skipped: this session is not the active Wayland session.");
    } else if (!lockState.isActiveX11SessionOn(keys.displayName())) {
        return QStringLiteral("Skipped: this session is not the active X11 session on the display Brimlet types into.");
    }
    std::optional<ScreenLocker> holder = lockState.lockerHoldingScreen();
    // The session manager was told of a lock (xss-lock running xlock, say) that no known locker holds.
    if (!holder && lockState.isScreenLocked())
        return QStringLiteral("Skipped: the screen is locked by a screen locker Brimlet cannot type into.");
    if (!holder)
        return QStringLiteral("Skipped: no screen locker holds the screen and keyboard.");
    if (!holder->acceptsTyping())
        return QStringLiteral("Skipped: ") + holder->refusal;
    if (holder->prompt == ScreenLocker::Prompt::unseen)
        return QStringLiteral("Skipped: Brimlet cannot see when the password field of ") + holder->name
            + QStringLiteral(" is ready, so it types nothing there.");
    if (locker)
        *locker = std::move(holder);
    return {};
}

void PasswordUnlockController::injectStoredPassword(bool requireAuthoritativeLock, std::function<void(bool)> done)
{
    // One typing at a time: two would interleave their keys and share one display connection.
    if (m_isTyping) {
        done(false);
        return;
    }
    if (!isInputPostingTrusted()) {
        setStatusMessage(m_keys->typesIntoWayland()
                             ? QStringLiteral("Typing unavailable — ") + m_keys->unavailableReason()
                             : QStringLiteral("Typing unavailable — Brimlet needs an X11 session with the XTEST extension."));
        done(false);
        return;
    }
    if (!m_vault->isSessionUnlocked()) {
        setStatusMessage(QStringLiteral("Session locked — authenticate with your account password first."));
        done(false);
        return;
    }
    // Each try a locker answers with nothing may be one more failed attempt.
    if (typingPausedUntilUnlock()) {
        setStatusMessage(QStringLiteral("Skipped: ") + typingPauseText());
        done(false);
        return;
    }
    std::optional<ScreenLocker> locker;
    if (requireAuthoritativeLock) {
        if (const QString refusal = typingRefusal(m_lockState, *m_keys, &locker); !refusal.isEmpty()) {
            setStatusMessage(refusal);
            done(false);
            return;
        }
    }
    setStatusMessage(QStringLiteral("Injecting…"));
    m_isTyping = true;

    // Shared: quitting does not wait for a typing under way, which may still read the vault and
    // post keys.
    std::shared_ptr<CredentialVault> vault = m_vault;
    std::shared_ptr<KeyEventSink> keySink = m_keys;
    LockStateSource &lockState = m_lockState;
    const std::optional<QByteArray> refusedStamp = m_refusedStamp;
    // What the typing learns on its way (a password stored since the refusal) comes home at once.
    const WorkerThread::Home home = m_typingThread.home(this);
    PasswordUnlockController *controller = this;
    const WorkerThread::StopFlag stopped = m_typingThread.stopFlag();
    // Once the controller stopped (the application quits), the typing ends at its next step.
    const auto stopping = [stopped] { return stopped.isRaised(); };
    const KeystrokeInjector::Sleeper sleeper = [sleep = m_sleeper, stopping](Duration duration) {
        if (!stopping())
            sleep(duration);
    };
    const auto typing = [vault, keySink, &lockState, sleeper, stopping, locker, refusedStamp, home, controller,
                         passwordCheck = m_passwordCheck]() mutable -> TypingOutcome {
        KeyEventSink &keys = *keySink;
        TypingOutcome outcome;
        QString failure;
        if (stopping())
            return outcome;
        // Taken before the password is read: the item that is typed, whatever is stored meanwhile.
        const std::optional<QByteArray> stamp = vault->storedPasswordStamp();
        outcome.stamp = stamp;
        if (stopping())
            return outcome;
        // A refused password typed again is one more failed attempt on the account, and the leading
        // BackSpaces erase what the user is typing. An item that cannot be read may be the refused one.
        if (refusedStamp && (!stamp || *stamp == *refusedStamp)) {
            outcome.skippedForRefusal = true;
            return outcome;
        }
        // Another password was stored since the refusal: the page and the notch hear of it now.
        if (refusedStamp)
            home.post([controller, refused = *refusedStamp, stamp] { controller->forgetRefusalUnless(refused, stamp); });
        std::function<bool()> isPromptUp;
        if (locker)
            isPromptUp = [&lockState, &locker] { return lockState.isPasswordPromptUp(*locker); };
        // What the locker did after Return (asked while the keys' mappings stay).
        std::optional<LockerAnswer> answer;
        if (!stamp) {
            // A refusal of what is typed now could not be told from a later store.
            failure = QStringLiteral("The keyring could not be read, so Brimlet typed nothing.");
        } else {
            // The password exists only in this buffer, which zeroes itself when the block ends.
            std::optional<SecretBuffer> password = vault->readPassword(&failure);
            if (password) {
                std::function<void()> awaitOutcome;
                if (locker)
                    awaitOutcome = [&] {
                        password->clear();
                        answer = awaitLockerAnswer(lockState, *locker, sleeper, stopping);
                    };
                const auto error = KeystrokeInjector::typeAndReturn(
                    *password, keys,
                    [&lockState, &keys, &stopping] { return !stopping() && typingRefusal(lockState, keys).isEmpty(); },
                    sleeper, locker.value_or(ScreenLocker{}), isPromptUp, awaitOutcome);
                password->clear();
                if (error)
                    failure = *error == KeystrokeError::accessibilityNotGranted
                        ? QStringLiteral("Typing is unavailable: ") + keys.unavailableReason()
                        : KeystrokeErrors::description(*error);
            } else if (failure.isEmpty()) {
                failure = QStringLiteral("Keyring item not found.");
            }
        }
        // Only now may a refusal be certain: the whole password and Return reached a prompt that was
        // up, and the locker held the screen past the time its check takes. That is only time,
        // which a busy machine stretches: the account's own check of the stored password decides,
        // and without its refusal the stay-locked costs this lock's try, never the stored password.
        // A locker that shows no end of its check costs no refusal either.
        // A Return the desktop may have repeated: the locker may have checked twice, or something
        // other than the password; its stay-locked proves nothing.
        if (failure.isEmpty() && locker && answer == LockerAnswer::refused && keys.keyMayHaveRepeated()) {
            failure = locker->name
                + QStringLiteral(" stayed locked, but the desktop was too slow to confirm the keys, which may have "
                                 "arrived changed: the stored password is not taken for a wrong one.");
        } else if (failure.isEmpty() && locker && answer == LockerAnswer::refused) {
            const QString stayed = locker->name + QStringLiteral(" stayed locked");
            const PamConversation::Result checked = checkStoredPassword(*vault, passwordCheck, stopping);
            switch (checked.outcome) {
            case PamConversation::Outcome::rejected:
                failure = stayed
                    + QStringLiteral(": it did not accept the stored password, which the account's password check "
                                     "refuses too. ")
                    + notTypedAgainText();
                outcome.refused = true;
                break;
            case PamConversation::Outcome::accepted:
                failure = stayed
                    + QStringLiteral(" past the time its check takes, though the account's password check accepts "
                                     "the stored password: the computer may be too busy. It is kept, and Brimlet "
                                     "types it no more on this lock.");
                outcome.lockTrySpent = true;
                break;
            case PamConversation::Outcome::unavailable:
                failure = stayed
                    + QStringLiteral(" past the time its check takes, and the stored password could not be checked (")
                    + checked.detail
                    + QStringLiteral("): it is kept, and Brimlet types it no more on this lock.");
                outcome.lockTrySpent = true;
                break;
            }
        } else if (failure.isEmpty() && locker && answer == LockerAnswer::noAnswer) {
            outcome.unanswered = true;
            failure = locker->name
                + QStringLiteral(" did not answer in time: it still holds the screen, and nothing showed whether it "
                                 "accepted the stored password.");
        }
        outcome.failure = failure;
        return outcome;
    };
    m_typingThread.run<TypingOutcome>(m_runner, this, typing, [this, done = std::move(done)](const TypingOutcome &outcome) {
        m_isTyping = false;
        if (outcome.skippedForRefusal) {
            setStatusMessage(QStringLiteral("Skipped: ") + refusedPasswordText());
            done(false);
            return;
        }
        m_typingEndedAt = m_clock.now();
        if (outcome.unanswered)
            setPause(m_unansweredInARow + 1, m_lockTrySpent);
        else if (outcome.lockTrySpent)
            setPause(m_unansweredInARow, true);
        else if (outcome.failure.isEmpty())
            setPause(0, false);
        if (outcome.refused && outcome.stamp && m_refusedStamp != *outcome.stamp) {
            m_refusedStamp = *outcome.stamp;
            Q_EMIT storedPasswordRefusedChanged();
        }
        if (outcome.failure.isEmpty()) {
            setStatusMessage(QStringLiteral("Injected stored password + Return at ")
                             + standardTime(m_clock.wallNow().toLocalTime().time()));
        } else if (outcome.unanswered && typingPausedUntilUnlock()) {
            setStatusMessage(QStringLiteral("Injection failed: ") + outcome.failure + u' ' + typingPauseText());
        } else {
            setStatusMessage(QStringLiteral("Injection failed: ") + outcome.failure);
        }
        done(outcome.failure.isEmpty());
    });
}

PamConversation::Result PasswordUnlockController::checkStoredPassword(CredentialVault &vault, const PasswordCheck &check,
                                                                      const std::function<bool()> &stopping)
{
    if (!check)
        return {PamConversation::Outcome::unavailable, QStringLiteral("no password check here")};
    if (stopping())
        return {PamConversation::Outcome::unavailable, QStringLiteral("Brimlet is quitting")};
    QString failure;
    // Read again, and only for the check: the buffer zeroes itself when the block ends.
    std::optional<SecretBuffer> password = vault.readPassword(&failure);
    if (!password)
        return {PamConversation::Outcome::unavailable,
                failure.isEmpty() ? QStringLiteral("the keyring could not be read") : failure};
    PamConversation::Result result = check(*password);
    password->clear();
    return result;
}

PasswordUnlockController::LockerAnswer PasswordUnlockController::awaitLockerAnswer(
    LockStateSource &lockState, const ScreenLocker &locker, const KeystrokeInjector::Sleeper &sleep,
    const std::function<bool()> &stopping)
{
    const bool refusesByTime = locker.refusalSign == ScreenLocker::RefusalSign::stillHoldingAfterCheckTime;
    const Duration limit = refusesByTime ? unlockConfirmationTime : lockerAnswerLimit;
    // A let-go is believed once the locker is gone at several looks in a row: one look that misses
    // it (a probe that could not ask the compositor on a busy machine) would report a password
    // that was refused as typed and accepted.
    int goneInARow = 0;
    for (Duration waited{};; waited += unlockConfirmationStep) {
        if (stopping())
            return LockerAnswer::noAnswer;
        const std::optional<ScreenLocker> holder = lockState.lockerHoldingScreen();
        // Another locker process holds the screen: the one typed into let go (it took the
        // password), and something locked again at once.
        if (holder && locker.pid && holder->pid && holder->pid != locker.pid)
            return LockerAnswer::letGo;
        goneInARow = holder ? 0 : goneInARow + 1;
        if (goneInARow >= letGoLooks)
            return LockerAnswer::letGo;
        if (waited >= limit && goneInARow == 0)
            break;
        sleep(unlockConfirmationStep);
    }
    return refusesByTime ? LockerAnswer::refused : LockerAnswer::noAnswer;
}

QString PasswordUnlockController::standardTime(const QTime &time)
{
    // The locale's time with seconds, without the zone that its long format adds.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale().toString(time, format.trimmed());
}

void PasswordUnlockController::setAccessibilityGranted(bool granted)
{
    if (m_accessibilityGranted == granted)
        return;
    m_accessibilityGranted = granted;
    Q_EMIT accessibilityGrantedChanged();
}

void PasswordUnlockController::setHasStoredPassword(bool stored)
{
    if (m_hasStoredPassword == stored)
        return;
    m_hasStoredPassword = stored;
    Q_EMIT hasStoredPasswordChanged();
}

void PasswordUnlockController::setIsSessionUnlocked(bool unlocked)
{
    if (m_isSessionUnlocked == unlocked)
        return;
    m_isSessionUnlocked = unlocked;
    Q_EMIT isSessionUnlockedChanged();
}

void PasswordUnlockController::setSessionError(const QString &error)
{
    if (m_sessionError.isNull() == error.isNull() && m_sessionError == error && !m_sessionErrorNeedsReset)
        return;
    m_sessionError = error;
    m_sessionErrorNeedsReset = false;
    Q_EMIT sessionErrorChanged();
}

void PasswordUnlockController::setStatusMessage(const QString &message)
{
    if (m_statusMessage == message)
        return;
    m_statusMessage = message;
    Q_EMIT statusMessageChanged();
}
