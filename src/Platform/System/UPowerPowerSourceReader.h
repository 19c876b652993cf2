#pragma once

#include "PowerSourceReader.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <functional>

// The power sources as UPower sees them: its display device (the composite battery the desktop
// shows) and the daemon's OnBattery. Energies become milliwatt-hours, or whole percent with a
// maximum of 100 when the device reports no energy; times become minutes.
//
// UPower is never waited for: powerSources() answers the last reading at once and asks again in
// the background (as does a change notice from UPower); a reading that differs is announced with
// powerSourcesChanged(). Until the first answer there is no battery.
class UPowerPowerSourceReader final : public PowerSourceReader {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.UPower");
    static inline const QString daemonPath = QStringLiteral("/org/freedesktop/UPower");
    static inline const QString displayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
    static inline const QString daemonInterface = QStringLiteral("org.freedesktop.UPower");
    static inline const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");

    explicit UPowerPowerSourceReader(QDBusConnection bus, QObject *parent = nullptr);

    QList<QVariantMap> powerSources() override;
    bool startChangeNotifications() override;

    // The description of a display device, given its properties and the daemon's OnBattery;
    // nothing for a device that is not a present battery.
    static std::optional<QVariantMap> describe(const QVariantMap &device, std::optional<bool> onBattery);

private Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    // Starts a reading unless one is under way, in which case another follows it.
    void read();
    void deviceAnswered(const QDBusMessage &reply);
    void daemonAnswered(const QVariantMap &device, const QDBusMessage &reply);
    void take(const QList<QVariantMap> &sources);
    void callAll(const QString &path, const QString &interface, std::function<void(const QDBusMessage &)> answered);

    QDBusConnection m_bus;
    bool m_following = false;
    bool m_reading = false;
    bool m_readAgain = false;
    QList<QVariantMap> m_sources;
};
