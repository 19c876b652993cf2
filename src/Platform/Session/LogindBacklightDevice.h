#pragma once

#include "BacklightDevice.h"

#include <QDBusConnection>
#include <QString>

// A backlight under /sys/class read directly, written through the session's SetBrightness on
// logind, which lets the session's user dim without root. No device found: neither read nor set.
class LogindBacklightDevice final : public BacklightDevice {
public:
    static inline const QString logindService = QStringLiteral("org.freedesktop.login1");
    // The caller's own session.
    static inline const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/auto");
    static inline const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");

    // `subsystem` is "backlight" or "leds"; `name` the device folder under `classRoot` (empty: none).
    LogindBacklightDevice(QString subsystem, QString classRoot, QString name, QDBusConnection bus);

    // The display backlight under `backlightRoot` (firmware, then platform, then raw interfaces).
    static LogindBacklightDevice display(const QString &backlightRoot, QDBusConnection bus);
    // The first LED under `ledsRoot` whose name ends in "kbd_backlight".
    static LogindBacklightDevice keyboard(const QString &ledsRoot, QDBusConnection bus);

    QString name() const { return m_name; }
    bool canRead() const override { return !m_name.isEmpty(); }
    bool canWrite() const override { return !m_name.isEmpty(); }
    std::optional<float> readLevel() override;
    void writeLevel(float level) override;

private:
    std::optional<long long> maximum() const;

    QString m_subsystem;
    QString m_folder;
    QString m_name;
    QDBusConnection m_bus;
};
