#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>
#include <optional>

class DefaultsStore;

// Conventions of every stored format: dates are seconds since 2001-01-01 00:00:00 UTC as a JSON
// number, UUIDs are upper-case text, a list is one JSON-encoded array stored as data under its key.
namespace JsonConventions {

inline constexpr qint64 referenceDateUnixSeconds = 978307200;

double secondsSinceReferenceDate(const QDateTime &date);
// Absent for a number that is not finite or lies beyond about 31,000 years either side of 2001
// (the platform's distant past and future are inside): such a value is unreadable, not a date.
std::optional<QDateTime> dateFromReferenceSeconds(double seconds);
inline constexpr double maximumReferenceSeconds = 1.0e12;

QString uuidText(const QUuid &uuid);
std::optional<QUuid> parseUuid(const QString &text);

// Documents nested deeper than this are refused before parsing: copying, writing and decoding
// the parsed value recurse once per level, and a deep enough file exhausts the stack.
inline constexpr int maximumNestingDepth = 512;
// Whether arrays and objects in `bytes` open more than `limit` levels deep (brackets inside
// strings do not count). Unbalanced or invalid text is left to the parser.
bool isNestedDeeperThan(QByteArrayView bytes, int limit = maximumNestingDepth);

std::string toStdString(const QString &text);
QString fromStdString(const std::string &text);

// A stored list that cannot be parsed is copied to "<key>.unreadable" before the caller replaces
// it, so nothing is thrown away.
struct ListRead {
    std::optional<nlohmann::json> array;  // absent: no list stored, or unreadable
    bool wasUnreadable = false;
};
ListRead readList(DefaultsStore &defaults, const QString &key);
// For a list that parsed but whose entries cannot be decoded: the same copy, kept once.
void keepUnreadableCopy(DefaultsStore &defaults, const QString &key);
void writeList(DefaultsStore &defaults, const QString &key, const nlohmann::json &array);
// Members keep the order they were inserted in.
void writeList(DefaultsStore &defaults, const QString &key, const nlohmann::ordered_json &array);

} // namespace JsonConventions
