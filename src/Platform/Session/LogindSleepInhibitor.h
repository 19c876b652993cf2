#pragma once

#include "SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

#include <map>

// logind's Inhibit("idle:sleep", ..., "block") on the system bus. The hold lasts while the returned
// descriptor is open; releasing closes it. The call is asynchronous: a token released before the
// reply arrives has its descriptor closed as soon as it comes.
class LogindSleepInhibitor final : public SleepInhibitor {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.login1");
    static inline const QString managerPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
    static inline const QString what = QStringLiteral("idle:sleep");
    static inline const QString who = QStringLiteral("Brimlet");
    static inline const QString mode = QStringLiteral("block");

    explicit LogindSleepInhibitor(QDBusConnection systemBus, QObject *parent = nullptr);
    // The system bus of the real platform; made on first use.
    static LogindSleepInhibitor *shared();

    quint64 inhibit(const QString &reason) override;
    void release(quint64 token) override;

    // Tokens whose descriptor is open now.
    int heldCount() const { return int(m_held.size()); }

private:
    QDBusConnection m_bus;
    quint64 m_lastToken = 0;
    std::map<quint64, bool> m_pending;  // token -> still wanted
    std::map<quint64, QDBusUnixFileDescriptor> m_held;
};
