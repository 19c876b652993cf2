#include "PowerSupplySource.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <limits>
#include <optional>

namespace {

std::optional<qint64> readSupplyInteger(const QDir &folder, const QString &name)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const qint64 value = file.readAll().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<int> supplyInt(std::optional<qint64> value)
{
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace

PowerSupplySource::PowerSupplySource(QString root)
    : m_root(std::move(root))
{
}

BatteryHardwareReading PowerSupplySource::readBattery() const
{
    BatteryHardwareReading reading;
    const QDir root(m_root);
    const QStringList supplies = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString &name : supplies) {
        const QDir supply(root.filePath(name));
        QFile type(supply.filePath(QStringLiteral("type")));
        if (!type.open(QIODevice::ReadOnly) || type.readAll().trimmed() != "Battery")
            continue;
        // The kernel reports microvolts and microamperes.
        reading.cycles = supplyInt(readSupplyInteger(supply, QStringLiteral("cycle_count")));
        const auto microvolts = readSupplyInteger(supply, QStringLiteral("voltage_now"));
        const auto microamperes = readSupplyInteger(supply, QStringLiteral("current_now"));
        reading.voltageMv = supplyInt(microvolts ? std::optional<qint64>(*microvolts / 1000) : std::nullopt);
        reading.amperageMa = supplyInt(microamperes ? std::optional<qint64>(*microamperes / 1000) : std::nullopt);
        if (reading.voltageMv && reading.amperageMa)
            reading.watts = std::abs(static_cast<double>(*reading.voltageMv) * *reading.amperageMa / 1000000.0);
        return reading;
    }
    return reading;
}
