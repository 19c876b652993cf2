#pragma once

#include "ConnectionGroup.h"
#include "SettingsEnvironment.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// A page behind the session lock: its locked state's unlock button with the page's own attempt
// and error, and the credential refresh when the page is shown and whenever the notch closes.
class SessionLockedPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SettingsEnvironment *environment READ environment WRITE setEnvironment NOTIFY environmentChanged)
    Q_PROPERTY(bool isSessionUnlocked READ isSessionUnlocked NOTIFY sessionStateChanged)
    Q_PROPERTY(bool isUnlocking READ isUnlocking NOTIFY sessionStateChanged)
    // The error of the last attempt started here; empty when there is none.
    Q_PROPERTY(QString sessionError READ sessionError NOTIFY sessionStateChanged)
    Q_PROPERTY(QString unlockButtonTitle READ unlockButtonTitle NOTIFY sessionStateChanged)

public:
    explicit SessionLockedPageModel(QObject *parent = nullptr);

    SettingsEnvironment *environment() const { return m_environment; }
    // Refreshes the credential status at once: the page has come on screen.
    void setEnvironment(SettingsEnvironment *environment);

    bool isSessionUnlocked() const;
    bool isUnlocking() const { return m_isUnlocking; }
    QString sessionError() const { return m_sessionError; }
    QString unlockButtonTitle() const;

    Q_INVOKABLE void unlock();

Q_SIGNALS:
    void environmentChanged();
    void sessionStateChanged();

protected:
    PasswordUnlockController *poc() const { return m_environment ? m_environment->unlockController() : nullptr; }
    // The page's connections to the environment and what it reaches through it; dropped when the
    // environment changes, before environmentDidChange runs.
    ConnectionGroup &environmentConnections() { return m_environmentConnections; }
    // Runs once the environment is set.
    virtual void environmentDidChange() {}
    // Runs after an attempt started here ended and its error was copied, before the change is told.
    virtual void unlockDidFinish() {}
    void clearSessionError();

private:
    QPointer<SettingsEnvironment> m_environment;
    ConnectionGroup m_environmentConnections;
    bool m_isUnlocking = false;
    QString m_sessionError;
};
