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

// `localeName` and `timeZoneId` name the user's locale (ICU) and zone (IANA, offsets from the
// system's zone database) for the "Local:" line; empty means the process defaults. Both lines use
// the proleptic Gregorian calendar; a local year before 1 is written as 0, -1 and so on.
Outcome timestamp(const QString &input, const QString &localeName = QString(), const QString &timeZoneId = QString());

// An instant kept as whole seconds so that long fractions never round into the next second.
struct Instant {
    qint64 seconds = 0;     // since the epoch, rounded down
    int milliseconds = 0;   // into that second, cut: 0 to 999
    bool fractional = false;  // past the whole second at all, even by less than a millisecond
};

// RFC 3339 date-time ("2026-10-15T08:00:00Z", "...+02:00"), with or without required fractions.
std::optional<Instant> parseInternetDateTime(const QString &text, bool fractionalSeconds);
// UTC, whole seconds, proleptic Gregorian; years before 1 as 0000, -0001 and so on.
QString formatInternetDateTime(qint64 unixSeconds);

} // namespace DeveloperTools
