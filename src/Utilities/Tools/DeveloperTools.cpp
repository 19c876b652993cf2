#include "DeveloperTools.h"

#include "JsonConventions.h"
#include "NumberText.h"
#include "UnicodeText.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

#include <nlohmann/json.hpp>
#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace DeveloperTools {

namespace {

// Deep nesting would exhaust the stack while writing; the platform's reader refuses it too.
constexpr int maximumJsonDepth = JsonConventions::maximumNestingDepth;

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

// The pattern with every year field outside quotes written as the signed proleptic year ("u"),
// since the era-less "y" shows the year 1 BC as 1.
icu::UnicodeString withSignedYear(const icu::UnicodeString &pattern)
{
    icu::UnicodeString result;
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u'y') {
            result.append(c);
            continue;
        }
        int32_t run = 1;
        while (i + 1 < pattern.length() && pattern.charAt(i + 1) == u'y') {
            ++run;
            ++i;
        }
        // "yy" is the two-digit year; a signed year is written whole.
        for (int32_t k = 0; k < (run == 2 ? 1 : run); ++k)
            result.append(u'u');
    }
    return result;
}

QString localLine(const Instant &instant, const QString &localeName, const QString &timeZoneId)
{
    const icu::Locale locale = localeName.isEmpty() ? icu::Locale::getDefault()
                                                    : icu::Locale(localeName.toUtf8().constData());
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kMedium, locale));
    if (!format)
        return {};
    // The offset comes from the system's zone database, which follows rule changes that ICU's
    // built-in copy predates; an unknown zone reads as UTC.
    const QTimeZone zone = timeZoneId.isEmpty() ? QTimeZone::systemTimeZone() : QTimeZone(timeZoneId.toUtf8());
    const int offsetSeconds =
        zone.isValid() ? zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(instant.seconds, Qt::UTC)) : 0;
    format->adoptTimeZone(new icu::SimpleTimeZone(offsetSeconds * 1000, icu::UnicodeString(u"local")));
    const UDate when = UDate(instant.seconds) * 1000.0 + instant.milliseconds;

    // The Gregorian calendar all the way back, as the UTC line counts.
    UErrorCode status = U_ZERO_ERROR;
    auto *calendar = dynamic_cast<icu::GregorianCalendar *>(const_cast<icu::Calendar *>(format->getCalendar()));
    if (calendar && std::string(calendar->getType()) == "gregorian") {
        calendar->setGregorianChange(-std::numeric_limits<double>::max(), status);
        calendar->setTime(when, status);
        auto *simple = dynamic_cast<icu::SimpleDateFormat *>(format.get());
        if (U_SUCCESS(status) && simple && calendar->get(UCAL_EXTENDED_YEAR, status) < 1) {
            icu::UnicodeString pattern;
            simple->applyPattern(withSignedYear(simple->toPattern(pattern)));
        }
    }
    icu::UnicodeString text;
    format->format(when, text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

Outcome json(const QString &input, bool compact)
{
    const QByteArray bytes = input.toUtf8();
    if (bytes.size() > maximumJsonBytes)
        return {{}, QStringLiteral("Use JSON under 1 MB.")};
    if (JsonConventions::isNestedDeeperThan(bytes, maximumJsonDepth))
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

std::optional<Instant> parseInternetDateTime(const QString &text, bool fractionalSeconds)
{
    // ASCII digits only: \d would also take digits of other scripts, which read as 0.
    static const QRegularExpression whole(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(Z|[+-][0-9]{2}:[0-9]{2})$)"));
    static const QRegularExpression fractional(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})\.([0-9]+)(Z|[+-][0-9]{2}:[0-9]{2})$)"));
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
    Instant instant;
    if (fractionalSeconds) {
        // Cut, never rounded: .9999999999 stays in its second.
        const QString digits = match.captured(7);
        instant.milliseconds = (digits.left(3) + QStringLiteral("00")).left(3).toInt();
        instant.fractional = digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    }
    const QString zone = match.captured(fractionalSeconds ? 8 : 7);
    int offsetSeconds = 0;
    if (zone != QLatin1String("Z")) {
        const int offsetHours = zone.mid(1, 2).toInt();
        const int offsetMinutes = zone.mid(4, 2).toInt();
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    instant.seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    return instant;
}

QString formatInternetDateTime(qint64 unixSeconds)
{
    const qint64 days = unixSeconds >= 0 ? unixSeconds / 86400 : -((-unixSeconds + 86399) / 86400);
    const qint64 secondsOfDay = unixSeconds - days * 86400;
    qint64 year = 0;
    unsigned month = 0;
    unsigned day = 0;
    civilFromDays(days, year, month, day);
    return QStringLiteral("%1%2-%3-%4T%5:%6:%7Z")
        .arg(year < 0 ? QStringLiteral("-") : QString())
        .arg(year < 0 ? -year : year, 4, 10, QLatin1Char('0'))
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
    std::optional<Instant> instant;
    if (const auto number = NumberText::parse(text); number && std::isfinite(*number) && std::fabs(*number) <= maximumUnixSeconds) {
        const double whole = std::floor(*number);
        const double fraction = *number - whole;  // exact for doubles
        instant = Instant{qint64(whole), std::min(999, int(fraction * 1000)), fraction > 0};
    }
    if (!instant)
        instant = parseInternetDateTime(text, false);
    if (!instant)
        instant = parseInternetDateTime(text, true);
    const qint64 limit = qint64(maximumUnixSeconds);
    if (!instant || instant->seconds < -limit || instant->seconds > limit || (instant->seconds == limit && instant->fractional))
        return failure;
    // Whole seconds toward zero: -1.9 is -1.
    const qint64 truncated = instant->seconds + (instant->seconds < 0 && instant->fractional ? 1 : 0);
    const QString lines = QStringLiteral("Unix seconds: ") + QString::number(truncated)
        + QStringLiteral("\nUTC: ") + formatInternetDateTime(instant->seconds)
        + QStringLiteral("\nLocal: ") + localLine(*instant, localeName, timeZoneId);
    return {lines, {}};
}

} // namespace DeveloperTools
