#pragma once

#include "UpdateFramework.h"

// Debian updates the program with its other packages, so there is no feed to read: the updater is
// never started, no check is possible, and the automatic-check setting lives only as long as the
// process (there is nothing for it to steer).
class PackageManagerUpdateFramework : public UpdateFramework {
    Q_OBJECT
public:
    using UpdateFramework::UpdateFramework;

    void startUpdater() override {}
    void checkForUpdates() override {}
    bool automaticallyChecksForUpdates() const override { return m_automaticallyChecks; }
    void setAutomaticallyChecksForUpdates(bool enabled) override { m_automaticallyChecks = enabled; }
    bool canCheckForUpdates() const override { return false; }
    QVariant feedAddress() const override { return {}; }

private:
    bool m_automaticallyChecks = false;  // in memory only
};
