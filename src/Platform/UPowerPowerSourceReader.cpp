#include "UPowerPowerSourceReader.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include <cmath>

namespace {

constexpr int batteryType = 2;
constexpr uint charging = 1;
constexpr int callTimeoutMs = 2000;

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

std::optional<QVariantMap> UPowerPowerSourceReader::allProperties(const QString &path, const QString &interface) const
{
    if (!m_bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    call << interface;
    const QDBusReply<QVariantMap> reply = m_bus.call(call, QDBus::Block, callTimeoutMs);
    if (!reply.isValid())
        return std::nullopt;
    return reply.value();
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
    const auto device = allProperties(displayDevicePath, deviceInterface);
    if (!device)
        return {};
    std::optional<bool> onBattery;
    if (const auto daemon = allProperties(daemonPath, daemonInterface); daemon && daemon->contains(QStringLiteral("OnBattery")))
        onBattery = daemon->value(QStringLiteral("OnBattery")).toBool();
    const auto description = describe(*device, onBattery);
    if (!description)
        return {};
    return {*description};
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
    Q_EMIT powerSourcesChanged();
}
