#pragma once

#include "Scheduler.h"

#include <QDateTime>
#include <QObject>

#include <optional>

class BrimletSettings;
class CredentialVault;
class LockStateSource;
class PasswordUnlockController;

// Ends the secure session when it has not been used for the chosen period: the cached key is
// dropped, so the next use needs the owner again. Touches no stored item.
class SessionAutoLocker : public QObject {
    Q_OBJECT
public:
    static constexpr Duration checkInterval = std::chrono::seconds(300);

    SessionAutoLocker(PasswordUnlockController &unlockController, CredentialVault &vault, BrimletSettings &settings,
                      LockStateSource &lockState, Scheduler &scheduler, QObject *parent = nullptr);

    // Called by the timer, a wake and construction.
    void evaluate();

private:
    PasswordUnlockController &m_unlockController;
    CredentialVault &m_vault;
    BrimletSettings &m_settings;
    Scheduler &m_scheduler;
    ScheduledTask m_timer;
    // Inactivity is measured on the monotonic clock (it counts sleep and cannot be set back): the
    // last activity stamp seen, and the monotonic instant it stands for.
    std::optional<QDateTime> m_seenActivity;
    Instant m_activityInstant{};
};
