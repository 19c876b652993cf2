#pragma once

#include "SettingsEnvironment.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The header's session button: shows whether the settings session is unlocked and toggles it.
// Locking drops the session key at once; unlocking asks the session controller to authenticate.
class SessionLockButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SettingsEnvironment *environment READ environment WRITE setEnvironment NOTIFY environmentChanged)
    Q_PROPERTY(bool isUnlocking READ isUnlocking NOTIFY stateChanged)
    Q_PROPERTY(bool isSessionUnlocked READ isSessionUnlocked NOTIFY stateChanged)
    Q_PROPERTY(QString symbolName READ symbolName NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)

public:
    explicit SessionLockButtonModel(QObject *parent = nullptr);

    SettingsEnvironment *environment() const { return m_environment; }
    // Refreshes the credential status at once: the button has come on screen.
    void setEnvironment(SettingsEnvironment *environment);

    bool isUnlocking() const { return m_isUnlocking; }
    bool isSessionUnlocked() const;
    QString symbolName() const;
    QString title() const;

    Q_INVOKABLE void toggleSession();

Q_SIGNALS:
    void environmentChanged();
    void stateChanged();

private:
    void setIsUnlocking(bool unlocking);

    QPointer<SettingsEnvironment> m_environment;
    bool m_isUnlocking = false;
};
