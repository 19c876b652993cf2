#include "LogindBacklightDevice.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

std::optional<long long> readInteger(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const long long value = file.readAll().trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(value) : std::nullopt;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll().trimmed());
}

// Device names come from the kernel; refuse anything that could leave the class folder.
bool plainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

BacklightDevice &BacklightDevice::sharedDisplay()
{
    static LogindBacklightDevice device =
        LogindBacklightDevice::display(QStringLiteral("/sys/class/backlight"), QDBusConnection::systemBus());
    return device;
}

BacklightDevice &BacklightDevice::sharedKeyboard()
{
    static LogindBacklightDevice device =
        LogindBacklightDevice::keyboard(QStringLiteral("/sys/class/leds"), QDBusConnection::systemBus());
    return device;
}

LogindBacklightDevice::LogindBacklightDevice(QString subsystem, QString classRoot, QString name, QDBusConnection bus)
    : m_subsystem(std::move(subsystem))
    , m_folder(QDir(classRoot).filePath(name))
    , m_name(plainName(name) ? std::move(name) : QString())
    , m_bus(std::move(bus))
{
}

LogindBacklightDevice LogindBacklightDevice::display(const QString &backlightRoot, QDBusConnection bus)
{
    const QDir root(backlightRoot);
    QString chosen;
    int chosenRank = 0;
    const QStringList order{QStringLiteral("firmware"), QStringLiteral("platform"), QStringLiteral("raw")};
    for (const QString &name : root.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!readInteger(root.filePath(name + QStringLiteral("/max_brightness"))))
            continue;
        const int rank = order.size() - std::max<int>(0, order.indexOf(readText(root.filePath(name + QStringLiteral("/type")))));
        if (rank > chosenRank) {
            chosen = name;
            chosenRank = rank;
        }
    }
    return LogindBacklightDevice(QStringLiteral("backlight"), backlightRoot, chosen, std::move(bus));
}

LogindBacklightDevice LogindBacklightDevice::keyboard(const QString &ledsRoot, QDBusConnection bus)
{
    const QDir root(ledsRoot);
    QString chosen;
    for (const QString &name : root.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name.endsWith(QLatin1String("kbd_backlight")) && readInteger(root.filePath(name + QStringLiteral("/max_brightness")))) {
            chosen = name;
            break;
        }
    }
    return LogindBacklightDevice(QStringLiteral("leds"), ledsRoot, chosen, std::move(bus));
}

std::optional<long long> LogindBacklightDevice::maximum() const
{
    const auto value = readInteger(m_folder + QStringLiteral("/max_brightness"));
    if (!value || *value <= 0)
        return std::nullopt;
    return value;
}

std::optional<float> LogindBacklightDevice::readLevel()
{
    if (m_name.isEmpty())
        return std::nullopt;
    const auto highest = maximum();
    // The level the hardware runs at; "brightness" is only the last request.
    auto current = readInteger(m_folder + QStringLiteral("/actual_brightness"));
    if (!current)
        current = readInteger(m_folder + QStringLiteral("/brightness"));
    if (!highest || !current)
        return std::nullopt;
    return static_cast<float>(static_cast<double>(*current) / static_cast<double>(*highest));
}

void LogindBacklightDevice::writeLevel(float level)
{
    if (m_name.isEmpty() || !m_bus.isConnected() || !std::isfinite(level))
        return;
    const auto highest = maximum();
    if (!highest)
        return;
    const double clamped = std::clamp(static_cast<double>(level), 0.0, 1.0);
    const auto raw = static_cast<uint>(std::llround(clamped * static_cast<double>(*highest)));
    QDBusMessage call = QDBusMessage::createMethodCall(logindService, sessionPath, sessionInterface,
                                                       QStringLiteral("SetBrightness"));
    call << m_subsystem << m_name << raw;
    m_bus.call(call, QDBus::NoBlock);
}
