#include "JsonConventions.h"

#include "DefaultsStore.h"

#include <cmath>

namespace JsonConventions {

double secondsSinceReferenceDate(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - referenceDateUnixSeconds * 1000) / 1000.0;
}

std::optional<QDateTime> dateFromReferenceSeconds(double seconds)
{
    // Checked before any conversion: casting a number outside qint64 is undefined.
    if (!std::isfinite(seconds) || std::fabs(seconds) > maximumReferenceSeconds)
        return std::nullopt;
    const double ms = std::round(seconds * 1000.0) + double(referenceDateUnixSeconds) * 1000.0;
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
}

QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString &text)
{
    const QUuid uuid = QUuid::fromString(text);
    if (uuid.isNull() || text.size() != 36)
        return std::nullopt;
    return uuid;
}

std::string toStdString(const QString &text)
{
    return text.toStdString();
}

QString fromStdString(const std::string &text)
{
    return QString::fromStdString(text);
}

bool isNestedDeeperThan(QByteArrayView bytes, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

ListRead readList(DefaultsStore &defaults, const QString &key)
{
    ListRead result;
    if (!defaults.contains(key))
        return result;
    const auto bytes = defaults.data(key);
    if (bytes && !isNestedDeeperThan(*bytes)) {
        nlohmann::json parsed = nlohmann::json::parse(bytes->constBegin(), bytes->constEnd(), nullptr, false);
        if (!parsed.is_discarded() && parsed.is_array()) {
            result.array = std::move(parsed);
            return result;
        }
    }
    result.wasUnreadable = true;
    keepUnreadableCopy(defaults, key);
    return result;
}

void keepUnreadableCopy(DefaultsStore &defaults, const QString &key)
{
    const QString copyKey = key + QStringLiteral(".unreadable");
    if (defaults.contains(key) && !defaults.contains(copyKey))
        defaults.setObject(copyKey, defaults.object(key));
}

void writeList(DefaultsStore &defaults, const QString &key, const nlohmann::json &array)
{
    const std::string text = array.dump();
    defaults.setData(key, QByteArray(text.data(), qsizetype(text.size())));
}

void writeList(DefaultsStore &defaults, const QString &key, const nlohmann::ordered_json &array)
{
    // Text that is not valid UTF-8 is written with replacement characters rather than lost.
    const std::string text = array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    defaults.setData(key, QByteArray(text.data(), qsizetype(text.size())));
}

} // namespace JsonConventions
