#include "SMCFanSensorSource.h"

#include "SMCConnection.h"
#include "SMCExchange.h"
#include "SMCKeyRecord.h"
#include "SMCKeys.h"
#include "SMCValueCodec.h"

#include <cmath>
#include <limits>

namespace {

constexpr int maximumFans = 8;

std::optional<double> readNumber(const std::string &key, SMCConnection &connection)
{
    const auto value = SMCFanSensorSource::readKey(key, connection);
    if (!value)
        return std::nullopt;
    return SMCValueCodec::decodeNumber(value->type, value->bytes);
}

// Rounded half away from zero; nothing for a value that is not finite or does not fit an int.
std::optional<int> roundedInt(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    const double rounded = std::round(*value);
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(rounded);
}

QString fanName(int index, int count)
{
    if (count == 1)
        return QStringLiteral("Main Fan");
    if (count == 2)
        return index == 0 ? QStringLiteral("Left Fan") : QStringLiteral("Right Fan");
    return QStringLiteral("Fan %1").arg(index + 1);
}

std::optional<FanRPMReading> readFan(int index, int count, SMCConnection &connection)
{
    const auto key = [index](const char *suffix) { return *SMCKeys::fanKey(index, suffix); };
    const auto actual = readNumber(key("Ac"), connection);
    if (!actual || !std::isfinite(*actual) || *actual < 0.0 || *actual >= SMCValueCodec::maximumPlausibleSpeed)
        return std::nullopt;
    FanRPMReading reading;
    reading.index = index;
    // The driver's own label, where it gives one, names the fan better than its position.
    const QString labelText = QString::fromStdString(connection.fanLabel(index)).trimmed();
    reading.name = labelText.isEmpty() ? fanName(index, count) : labelText;
    reading.rpm = static_cast<int>(std::round(*actual));
    reading.minRPM = roundedInt(readNumber(key("Mn"), connection)).value_or(0);
    reading.maxRPM = roundedInt(readNumber(key("Mx"), connection)).value_or(0);
    reading.targetRPM = roundedInt(readNumber(key("Tg"), connection)).value_or(reading.rpm);
    return reading;
}

} // namespace

std::optional<SMCFanSensorSource::KeyValue> SMCFanSensorSource::readKey(const std::string &key, SMCConnection &connection)
{
    const auto information = SMCKeyRecord::request(key, SMCKeyRecord::Command::keyInformation);
    if (!information)
        return std::nullopt;
    SMCKeyRecord reply;
    if (exchangeSMCRecord(connection, *information, reply) != SMCStatus::success)
        return std::nullopt;
    const std::uint32_t size = reply.dataSize();
    if (size == 0 || size > SMCKeyRecord::maximumValueSize)
        return std::nullopt;
    KeyValue value;
    value.type = reply.dataType();
    const auto read = SMCKeyRecord::request(key, SMCKeyRecord::Command::readValue, size);
    if (exchangeSMCRecord(connection, *read, reply) != SMCStatus::success)
        return std::nullopt;
    const auto bytes = reply.value(size);
    value.bytes.assign(bytes.begin(), bytes.end());
    return value;
}

QList<FanRPMReading> SMCFanSensorSource::readFans()
{
    const auto connection = m_service.open();
    if (!connection)
        return {};
    const auto count = readNumber(std::string(SMCKeys::fanCount), *connection);
    if (!count || !std::isfinite(*count))
        return {};
    const double truncated = std::trunc(*count);
    if (truncated <= 0.0)
        return {};
    const int capped = truncated > maximumFans ? maximumFans : static_cast<int>(truncated);
    QList<FanRPMReading> fans;
    for (int index = 0; index < capped; ++index)
        if (const auto fan = readFan(index, capped, *connection))
            fans.append(*fan);
    return fans;
}

ThermalAndPowerReading SMCFanSensorSource::readThermalsAndPower()
{
    ThermalAndPowerReading reading;
    const auto connection = m_service.open();
    if (!connection)
        return reading;

    double sum = 0.0;
    int counted = 0;
    for (const std::string_view key : SMCKeys::processorTemperatures) {
        const auto value = readNumber(std::string(key), *connection);
        if (value && *value > 15.0 && *value < 125.0) {
            sum += *value;
            ++counted;
        }
    }
    if (counted > 0)
        reading.cpuTemperatureCelsius = sum / counted;

    for (const std::string_view key : SMCKeys::batteryTemperatures) {
        const auto value = readNumber(std::string(key), *connection);
        if (value && *value > 10.0 && *value < 85.0) {
            reading.batteryTemperatureCelsius = value;
            break;
        }
    }

    const auto power = [&connection](std::string_view key) -> std::optional<double> {
        const auto value = readNumber(std::string(key), *connection);
        if (value && *value > 0.0 && *value < 300.0)
            return value;
        return std::nullopt;
    };
    reading.systemPowerWatts = power(SMCKeys::systemPower);
    reading.chargerPowerWatts = power(SMCKeys::chargerPower);
    for (const SMCConnection::ListedTemperature &sensor : connection->listedTemperatures())
        if (std::isfinite(sensor.celsius))
            reading.listedTemperatures.append({QString::fromStdString(sensor.label).trimmed(), sensor.celsius});
    return reading;
}
