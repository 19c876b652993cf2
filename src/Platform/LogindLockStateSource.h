#pragma once

#include "LockStateSource.h"

#include <QDBusConnection>
#include <QStringList>
#include <QVariantMap>

// The session's lock state from systemd-logind (system bus): the session's LockedHint, its Lock
// and Unlock signals and Active, and the manager's PrepareForSleep; the desktop screen saver's
// ActiveChanged (session bus). Only signals sent by the owners of those well-known names are heard.
class LogindLockStateSource final : public LockStateSource {
    Q_OBJECT
public:
    // The session is XDG_SESSION_ID's when set, else the one logind gives for this process.
    LogindLockStateSource(QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent = nullptr);

    bool isScreenLocked() const override;
    // The session's Active, Type ("x11") and Display properties, read afresh.
    bool isActiveX11SessionOn(const QString &x11Display) const override;
    // The logind object path of the watched session; empty when logind did not answer.
    QString sessionPath() const { return m_sessionPath; }

    static inline const QString logindService = QStringLiteral("org.freedesktop.login1");
    static inline const QString managerPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
    static inline const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
    static inline const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

private Q_SLOTS:
    void onLock();
    void onUnlock();
    void onPrepareForSleep(bool sleeping);
    void onScreenSaverActiveChanged(bool active);
    void onSessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                    const QStringList &invalidated);

private:
    QString resolveSessionPath() const;

    QDBusConnection m_system;
    QDBusConnection m_session;
    QString m_sessionPath;
};
