#include "UPowerPowerSourceReader.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include <cmath>

namespace {

constexpr int batteryType = 2;
constexpr uint charging = 1;
constexpr int upowerCallTimeoutMs = 2000;

std::optional<double> number(const QVariantMap &properties, const char *name)
{
    const QVariant value = properties.value(QLatin1String(name));
    bool ok = false;
    const double result = value.toDouble(&ok);
    if (!value.isValid() || !ok || !std::isfinite(result))
        return std::nullopt;
    return result;
}

} // namespace

PowerSourceReader *PowerSourceReader::shared()
{
    static auto *reader = new UPowerPowerSourceReader(QDBusConnection::systemBus());
    return reader;
}

UPowerPowerSourceReader::UPowerPowerSourceReader(QDBusConnection bus, QObject *parent)
    : PowerSourceReader(parent)
    , m_bus(std::move(bus))
{
}

void UPowerPowerSourceReader::callAll(const QString &path, const QString &interface,
                                      std::function<void(const QDBusMessage &)> answered)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    call << interface;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, upowerCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, answered = std::move(answered)] {
        watcher->deleteLater();
        answered(watcher->reply());
    });
}

namespace {

std::optional<QVariantMap> propertiesOf(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant first = reply.arguments().constFirst();
    if (first.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(first.value<QDBusArgument>());
    if (first.typeId() == QMetaType::QVariantMap)
        return first.toMap();
    return std::nullopt;
}

} // namespace

void UPowerPowerSourceReader::read()
{
    if (!m_bus.isConnected())
        return;
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    callAll(displayDevicePath, deviceInterface, [this](const QDBusMessage &reply) { deviceAnswered(reply); });
}

void UPowerPowerSourceReader::deviceAnswered(const QDBusMessage &reply)
{
    const auto device = propertiesOf(reply);
    if (!device)
        return take({});
    callAll(daemonPath, daemonInterface, [this, device = *device](const QDBusMessage &daemonReply) {
        daemonAnswered(device, daemonReply);
    });
}

void UPowerPowerSourceReader::daemonAnswered(const QVariantMap &device, const QDBusMessage &reply)
{
    std::optional<bool> onBattery;
    if (const auto daemon = propertiesOf(reply); daemon && daemon->contains(QStringLiteral("OnBattery")))
        onBattery = daemon->value(QStringLiteral("OnBattery")).toBool();
    const auto description = describe(device, onBattery);
    take(description ? QList<QVariantMap>{*description} : QList<QVariantMap>{});
}

void UPowerPowerSourceReader::take(const QList<QVariantMap> &sources)
{
    m_reading = false;
    const bool changed = sources != m_sources;
    m_sources = sources;
    if (m_readAgain) {
        m_readAgain = false;
        read();
    }
    if (changed)
        Q_EMIT powerSourcesChanged();
}

std::optional<QVariantMap> UPowerPowerSourceReader::describe(const QVariantMap &device, std::optional<bool> onBattery)
{
    if (device.value(QStringLiteral("Type")).toUInt() != batteryType || !device.value(QStringLiteral("IsPresent")).toBool())
        return std::nullopt;
    QVariantMap description;
    const auto energy = number(device, "Energy");
    const auto energyFull = number(device, "EnergyFull");
    const auto energyDesign = number(device, "EnergyFullDesign");
    const auto percentage = number(device, "Percentage");
    const auto milliwattHours = [](double wattHours) { return static_cast<qint64>(std::llround(wattHours * 1000.0)); };
    if (energy && energyFull && *energyFull > 0.0) {
        description.insert(QStringLiteral("Current Capacity"), milliwattHours(*energy));
        description.insert(QStringLiteral("Max Capacity"), milliwattHours(*energyFull));
        if (energyDesign && *energyDesign > 0.0)
            description.insert(QStringLiteral("DesignCapacity"), milliwattHours(*energyDesign));
    } else if (percentage) {
        description.insert(QStringLiteral("Current Capacity"), static_cast<qint64>(std::llround(*percentage)));
        description.insert(QStringLiteral("Max Capacity"), qint64(100));
    }
    description.insert(QStringLiteral("Is Charging"), device.value(QStringLiteral("State")).toUInt() == charging);
    if (onBattery)
        description.insert(QStringLiteral("Power Source State"),
                           *onBattery ? QStringLiteral("Battery Power") : QStringLiteral("AC Power"));
    // UPower reports times in seconds, 0 when it has no estimate.
    if (const auto seconds = number(device, "TimeToFull"))
        description.insert(QStringLiteral("Time to Full Charge"), *seconds / 60.0);
    if (const auto seconds = number(device, "TimeToEmpty"))
        description.insert(QStringLiteral("Time to Empty"), *seconds / 60.0);
    return description;
}

QList<QVariantMap> UPowerPowerSourceReader::powerSources()
{
    read();
    return m_sources;
}

bool UPowerPowerSourceReader::startChangeNotifications()
{
    if (m_following)
        return true;
    if (!m_bus.isConnected())
        return false;
    // Naming the service makes the bus deliver only what UPower itself sends.
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString changed = QStringLiteral("PropertiesChanged");
    const bool device = m_bus.connect(service, displayDevicePath, properties, changed, this,
                                      SLOT(propertiesChanged(QString,QVariantMap,QStringList)));
    const bool daemon = m_bus.connect(service, daemonPath, properties, changed, this,
                                      SLOT(propertiesChanged(QString,QVariantMap,QStringList)));
    m_following = device && daemon;
    if (!m_following) {
        m_bus.disconnect(service, displayDevicePath, properties, changed, this,
                         SLOT(propertiesChanged(QString,QVariantMap,QStringList)));
        m_bus.disconnect(service, daemonPath, properties, changed, this,
                         SLOT(propertiesChanged(QString,QVariantMap,QStringList)));
    }
    return m_following;
}

void UPowerPowerSourceReader::propertiesChanged(const QString &, const QVariantMap &, const QStringList &)
{
    // Announced once the new reading is in, and only if it differs.
    read();
}
