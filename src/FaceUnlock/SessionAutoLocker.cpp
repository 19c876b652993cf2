#include "SessionAutoLocker.h"

#include "AutoLockInterval.h"
#include "BrimletSettings.h"
#include "CredentialVault.h"
#include "LockStateSource.h"
#include "PasswordUnlockController.h"

namespace {

std::optional<Duration> expiryPeriod(AutoLockInterval interval)
{
    using days = std::chrono::days;
    switch (interval) {
    case AutoLockInterval::sevenDays: return days(7);
    case AutoLockInterval::fourteenDays: return days(14);
    case AutoLockInterval::thirtyDays: return days(30);
    case AutoLockInterval::never: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

SessionAutoLocker::SessionAutoLocker(PasswordUnlockController &unlockController, CredentialVault &vault, BrimletSettings &settings,
                                     LockStateSource &lockState, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_unlockController(unlockController), m_vault(vault), m_settings(settings), m_scheduler(scheduler)
{
    m_timer = m_scheduler.every(checkInterval, [this] { evaluate(); });
    connect(&lockState, &LockStateSource::didWake, this, &SessionAutoLocker::evaluate);
    evaluate();
}

void SessionAutoLocker::evaluate()
{
    if (!m_vault.isSessionUnlocked())
        return;
    const std::optional<QDateTime> lastActivity = m_vault.lastActivityAt();
    if (!lastActivity)
        return;
    const Instant now = m_scheduler.now();
    if (lastActivity != m_seenActivity) {
        // A new stamp: place it on the monotonic clock once; a later change of the wall clock
        // then moves nothing.
        const qint64 agoMs = std::max<qint64>(0, lastActivity->msecsTo(m_scheduler.clock().wallNow()));
        m_seenActivity = lastActivity;
        m_activityInstant = now - std::chrono::milliseconds(agoMs);
    }
    const std::optional<Duration> period = expiryPeriod(m_settings.autoLockInterval());
    if (!period)
        return;
    if (now - m_activityInstant < *period)
        return;
    m_vault.lockSession();
    m_unlockController.setIsSessionUnlocked(false);
}
