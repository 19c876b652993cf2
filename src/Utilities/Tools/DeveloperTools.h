#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The developer tools' conversions. Each gives a value or an error message, never both.
namespace DeveloperTools {

struct Outcome {
    QString value;
    QString error;  // empty on success
    bool succeeded() const { return error.isEmpty(); }
};

inline constexpr qsizetype maximumJsonBytes = 1000000;
inline constexpr double maximumUnixSeconds = 253402300799.0;  // 9999-12-31T23:59:59Z

Outcome json(const QString &input, bool compact);
Outcome base64Encode(const QString &input);
Outcome base64Decode(const QString &input);
Outcome percentEncode(const QString &input);
Outcome percentDecode(const QString &input);
QString newUuid();

// `localeName` and `timeZoneId` name the user's locale and zone for the "Local:" line (ICU
// identifiers; empty means the process defaults).
Outcome timestamp(const QString &input, const QString &localeName = QString(), const QString &timeZoneId = QString());

// RFC 3339 date-time ("2026-10-15T08:00:00Z", "...+02:00"), with or without required fractions.
std::optional<double> parseInternetDateTime(const QString &text, bool fractionalSeconds);
QString formatInternetDateTime(double unixSeconds);  // UTC, whole seconds

} // namespace DeveloperTools
