#pragma once

#include "UpdateFramework.h"

#include <atomic>

// An update framework a test drives: a feed address it sets, a can-check state it changes (with
// the notification, from any thread), the three user-driver notifications, and counts of what the
// controller asked for.
class FakeUpdateFramework : public UpdateFramework {
    Q_OBJECT
public:
    using UpdateFramework::UpdateFramework;

    void startUpdater() override { ++m_startCount; }
    void checkForUpdates() override { ++m_checkCount; }
    bool automaticallyChecksForUpdates() const override { return m_automaticallyChecks; }
    void setAutomaticallyChecksForUpdates(bool enabled) override
    {
        m_automaticallyChecks = enabled;
        ++m_automaticSettingWrites;
    }
    bool canCheckForUpdates() const override { return m_canCheck; }
    QVariant feedAddress() const override { return m_feedAddress; }

    void setFeedAddress(const QVariant &value) { m_feedAddress = value; }
    // Changes the setting as the framework itself would (no write counted).
    void setAutomaticallyChecksDirectly(bool enabled) { m_automaticallyChecks = enabled; }
    void setCanCheckForUpdates(bool canCheck)
    {
        m_canCheck = canCheck;
        Q_EMIT canCheckForUpdatesChanged(canCheck);
    }

    int startCount() const { return m_startCount; }
    int checkCount() const { return m_checkCount; }
    int automaticSettingWrites() const { return m_automaticSettingWrites; }

private:
    QVariant m_feedAddress;
    bool m_automaticallyChecks = false;
    std::atomic<bool> m_canCheck = false;
    int m_startCount = 0;
    int m_checkCount = 0;
    int m_automaticSettingWrites = 0;
};
