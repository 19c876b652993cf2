#pragma once

#include "SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

#include <chrono>
#include <map>

// On GNOME, gnome-session's Inhibit on the session bus (GNOME blanks, locks and suspends by its
// inhibitors, not by logind's; it takes logind's sleep lock itself): a cookie given back with
// Uninhibit. Elsewhere, or when it refuses, logind's Inhibit("idle:sleep", ..., "block") on the
// system bus: the hold lasts while the returned descriptor is open; releasing closes it. Without a
// system bus, or when logind refuses, the hold
// falls back to the session's org.freedesktop.ScreenSaver.Inhibit (a cookie given back with
// UnInhibit), then to the desktop portal's Inhibit (a request handle closed on release); when none
// answers in time the hold fails. Every call is asynchronous with a time limit: a token released
// before its reply arrives has the hold ended as soon as it comes.
class LogindSleepInhibitor final : public SleepInhibitor {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.login1");
    static inline const QString managerPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
    static inline const QString what = QStringLiteral("idle:sleep");
    static inline const QString who = QStringLiteral("Brimlet");
    static inline const QString mode = QStringLiteral("block");
    static inline const QString gnomeSessionService = QStringLiteral("org.gnome.SessionManager");
    static inline const QString gnomeSessionPath = QStringLiteral("/org/gnome/SessionManager");
    // gnome-session names the holder by application ID and refuses an empty one.
    static inline const QString gnomeSessionApplication = QStringLiteral("app.fenwold.brimlet");
    // gnome-session's flags: suspend (4) and idle (8), the same values as the portal's.
    static constexpr uint gnomeSessionFlags = 4 | 8;
    static inline const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
    static inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString portalInterface = QStringLiteral("org.freedesktop.portal.Inhibit");
    // The portal's flags: suspend (4) and idle (8).
    static constexpr uint portalFlags = 4 | 8;
    static constexpr std::chrono::milliseconds callTimeLimit{5000};

    LogindSleepInhibitor(QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent = nullptr);
    // The buses of the real platform; made on first use.
    static LogindSleepInhibitor *shared();

    quint64 inhibit(const QString &reason) override;
    void release(quint64 token) override;

    // Tokens whose hold is in place now.
    int heldCount() const;

private:
    enum class Kind { pending, gnomeSession, logind, screenSaver, portal };
    struct Hold {
        QString reason;
        bool wanted = true;
        Kind kind = Kind::pending;
        QDBusUnixFileDescriptor descriptor;
        uint cookie = 0;
        QString handle;
        QStringList failures;
    };
    void askGnomeSession(quint64 token);
    void askLogind(quint64 token);
    void askScreenSaver(quint64 token);
    void askPortal(quint64 token);
    // Sends the call and hands its reply (or failure) to `answered`, for a hold still on record.
    void call(QDBusConnection &bus, const QDBusMessage &message, quint64 token,
              std::function<void(Hold &, const QDBusMessage &reply)> answered);
    void fallBack(quint64 token, const QString &failure, void (LogindSleepInhibitor::*next)(quint64));
    void endHold(const Hold &hold);

    QDBusConnection m_systemBus;
    QDBusConnection m_sessionBus;
    quint64 m_lastToken = 0;
    std::map<quint64, Hold> m_holds;
};
