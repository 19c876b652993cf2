#include "DeveloperTools.h"

#include "NumberText.h"
#include "UnicodeText.h"

#include <QRegularExpression>
#include <QUuid>

#include <nlohmann/json.hpp>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace DeveloperTools {

namespace {

// Deep nesting would exhaust the stack while writing; the platform's reader refuses it too.
constexpr int maximumJsonDepth = 512;

bool nestedTooDeeply(const QByteArray &bytes)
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
            if (++depth > maximumJsonDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Days from 1970-01-01 to a proleptic Gregorian civil date, and back.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

void civilFromDays(qint64 z, qint64 &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = qint64(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

unsigned daysInMonth(qint64 year, unsigned month)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

QString localLine(double unixSeconds, const QString &localeName, const QString &timeZoneId)
{
    const icu::Locale locale = localeName.isEmpty() ? icu::Locale::getDefault()
                                                    : icu::Locale(localeName.toUtf8().constData());
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kMedium, locale));
    if (!format)
        return {};
    if (!timeZoneId.isEmpty())
        format->adoptTimeZone(icu::TimeZone::createTimeZone(
            icu::UnicodeString(reinterpret_cast<const UChar *>(timeZoneId.utf16()), int32_t(timeZoneId.size()))));
    icu::UnicodeString text;
    format->format(UDate(unixSeconds * 1000.0), text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

Outcome json(const QString &input, bool compact)
{
    const QByteArray bytes = input.toUtf8();
    if (bytes.size() > maximumJsonBytes)
        return {{}, QStringLiteral("Use JSON under 1 MB.")};
    if (nestedTooDeeply(bytes))
        return {{}, QStringLiteral("Invalid JSON: the data is nested more than %1 levels deep").arg(maximumJsonDepth)};
    try {
        // Objects keep their keys sorted; scalars are accepted at the top level.
        const nlohmann::json value = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd());
        const std::string written = compact ? value.dump() : value.dump(2);
        // Forward slashes are escaped as the platform's writer does; they only occur in strings.
        QString text = QString::fromStdString(written);
        text.replace(QLatin1String("/"), QLatin1String("\\/"));
        return {text, {}};
    } catch (const nlohmann::json::exception &error) {
        return {{}, QStringLiteral("Invalid JSON: ") + QString::fromUtf8(error.what())};
    }
}

Outcome base64Encode(const QString &input)
{
    return {QString::fromLatin1(input.toUtf8().toBase64()), {}};
}

Outcome base64Decode(const QString &input)
{
    const Outcome failure{{}, QStringLiteral("Enter valid Base64 containing UTF-8 text.")};
    const QByteArray text = UnicodeText::trimmed(input, UnicodeText::isWhitespaceOrNewline).toUtf8();
    if (text.size() % 4 != 0)
        return failure;
    qsizetype padding = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') {
            ++padding;
        } else if (!alphabet || padding > 0) {
            return failure;  // outside the alphabet, or data after padding
        }
    }
    if (padding > 2)
        return failure;
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return failure;
    const auto utf8 = UnicodeText::fromUtf8(*decoded);
    if (!utf8)
        return failure;
    return {*utf8, {}};
}

Outcome percentEncode(const QString &input)
{
    QString result;
    for (const char32_t c : input.toUcs4()) {
        const bool unreserved = c == U'-' || c == U'.' || c == U'_' || c == U'~';
        if (unreserved || UnicodeText::isAlphanumeric(c)) {
            result += QString::fromUcs4(&c, 1);
            continue;
        }
        for (const char byte : QString::fromUcs4(&c, 1).toUtf8())
            result += QLatin1Char('%') + QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    return {result, {}};
}

Outcome percentDecode(const QString &input)
{
    const Outcome failure{{}, QStringLiteral("Invalid percent encoding.")};
    const QByteArray bytes = input.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    const auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '%') {
            decoded.append(bytes.at(i));
            continue;
        }
        if (i + 2 >= bytes.size())
            return failure;
        const int high = hexValue(bytes.at(i + 1));
        const int low = hexValue(bytes.at(i + 2));
        if (high < 0 || low < 0)
            return failure;
        decoded.append(char(high * 16 + low));
        i += 2;
    }
    const auto text = UnicodeText::fromUtf8(decoded);
    if (!text)
        return failure;
    return {*text, {}};
}

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

std::optional<double> parseInternetDateTime(const QString &text, bool fractionalSeconds)
{
    static const QRegularExpression whole(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(Z|[+-]\d{2}:\d{2})$)"));
    static const QRegularExpression fractional(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})\.(\d+)(Z|[+-]\d{2}:\d{2})$)"));
    const QRegularExpressionMatch match = (fractionalSeconds ? fractional : whole).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 year = match.captured(1).toLongLong();
    const unsigned month = match.captured(2).toUInt();
    const unsigned day = match.captured(3).toUInt();
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    double fraction = 0;
    if (fractionalSeconds)
        fraction = (QStringLiteral("0.") + match.captured(7)).toDouble();
    const QString zone = match.captured(fractionalSeconds ? 8 : 7);
    int offsetSeconds = 0;
    if (zone != QLatin1String("Z")) {
        const int offsetHours = zone.mid(1, 2).toInt();
        const int offsetMinutes = zone.mid(4, 2).toInt();
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    const qint64 seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    return double(seconds) + fraction;
}

QString formatInternetDateTime(double unixSeconds)
{
    const qint64 whole = qint64(std::floor(unixSeconds));
    const qint64 days = whole >= 0 ? whole / 86400 : -((-whole + 86399) / 86400);
    const qint64 secondsOfDay = whole - days * 86400;
    qint64 year = 0;
    unsigned month = 0;
    unsigned day = 0;
    civilFromDays(days, year, month, day);
    return QStringLiteral("%1-%2-%3T%4:%5:%6Z")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(secondsOfDay / 3600, 2, 10, QLatin1Char('0'))
        .arg(secondsOfDay / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(secondsOfDay % 60, 2, 10, QLatin1Char('0'));
}

Outcome timestamp(const QString &input, const QString &localeName, const QString &timeZoneId)
{
    const Outcome failure{{}, QStringLiteral("Enter Unix seconds (not milliseconds), or a date such as 2026-10-15T08:00:00Z.")};
    const QString text = UnicodeText::trimmed(input, UnicodeText::isWhitespaceOrNewline);
    std::optional<double> instant;
    if (const auto number = NumberText::parse(text); number && std::isfinite(*number) && std::fabs(*number) <= maximumUnixSeconds)
        instant = *number;
    if (!instant)
        instant = parseInternetDateTime(text, false);
    if (!instant)
        instant = parseInternetDateTime(text, true);
    if (!instant || std::fabs(*instant) > maximumUnixSeconds)
        return failure;
    const QString lines = QStringLiteral("Unix seconds: ") + QString::number(qint64(std::trunc(*instant)))
        + QStringLiteral("\nUTC: ") + formatInternetDateTime(*instant)
        + QStringLiteral("\nLocal: ") + localLine(*instant, localeName, timeZoneId);
    return {lines, {}};
}

} // namespace DeveloperTools
