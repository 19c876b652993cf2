#pragma once

#include "SoftwareUpdater.h"
#include "UpdateFramework.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The software updater as the application sees it: created unstarted, started once after the
// first-run gates, publishing whether a manual check is possible and whether the framework is
// showing its own update windows.
class UpdaterController : public SoftwareUpdater {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created once at start-up")
public:
    UpdaterController(UpdateFramework &framework, QObject *parent);

    // Starts the framework when the feed address is a usable URL; otherwise the updater stays
    // unstarted for this run. Later calls do nothing.
    void start();

    bool canCheckForUpdates() const override { return m_canCheckForUpdates; }
    void checkForUpdates() override;

    // Read and written straight through to the framework.
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool enabled) override;

    // True from the framework's first alert or update window until its session ends.
    bool isPresentingUpdateUI() const { return m_isPresentingUpdateUI; }

    // The text of a feed address the framework can start with; empty when it cannot.
    static QString usableFeedAddress(const QVariant &value);

Q_SIGNALS:
    // The framework is about to show an alert or an update: the application becomes a regular
    // application and comes to the front.
    void updateUIWillPresent();

private:
    void setCanCheckForUpdates(bool canCheck);
    void presentationWillBegin();

    UpdateFramework &m_framework;
    bool m_canCheckForUpdates = false;
    bool m_isPresentingUpdateUI = false;
    bool m_started = false;
};
