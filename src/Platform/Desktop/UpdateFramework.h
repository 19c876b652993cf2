#pragma once

#include <QObject>
#include <QVariant>

// The software-update framework as the application shell uses it: an updater created unstarted,
// started once, a manual check with the framework's own windows, its automatic-check setting and
// whether a manual check is possible now. The three user-driver notifications arrive as signals.
class UpdateFramework : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void startUpdater() = 0;
    virtual void checkForUpdates() = 0;
    // The framework's own setting; the caller keeps no copy.
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
    virtual bool canCheckForUpdates() const = 0;
    // The feed address as the application's information carries it: invalid when there is none,
    // and whatever type was written there otherwise.
    virtual QVariant feedAddress() const = 0;

Q_SIGNALS:
    // May be emitted on any thread.
    void canCheckForUpdatesChanged(bool canCheck);
    void willShowModalAlert();
    void willShowUpdate();
    void updateSessionWillFinish();
};
