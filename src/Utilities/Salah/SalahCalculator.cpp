#include "SalahCalculator.h"

#include <QRegularExpression>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr double pi = 3.141592653589793;
constexpr double kaabaLatitude = 21.4225;
constexpr double kaabaLongitude = 39.8262;
constexpr double sunriseAltitude = -0.8333;
// Julian day number of 1970-01-01, so that (JDN - this) counts days of the Unix epoch.
constexpr qint64 unixEpochJulianDay = 2440588;
constexpr qint64 msPerDay = 86'400'000;

double radians(double degrees)
{
    return degrees * pi / 180;
}

double degrees(double radians)
{
    return radians * 180 / pi;
}

// Remainder with the sign of the divisor's positive side: always in [0, n).
double positiveMod(double x, double n)
{
    const double r = std::fmod(x, n);
    return r < 0 ? r + n : r;
}

QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The offset in force at an instant and the civil day it falls on there, counted as a Julian day
// number of the proleptic Gregorian calendar (also before 1582, where a Julian-calendar reading
// would land up to ten days off).
struct CivilDay {
    qint64 julianDay;
    qint64 offsetSeconds;  // DST included
};

CivilDay civilDay(qint64 msSinceEpoch, const QTimeZone &zone)
{
    const qint64 offsetSeconds = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC));
    const qint64 localMs = msSinceEpoch + offsetSeconds * 1000;
    const qint64 days = localMs / msPerDay - (localMs % msPerDay < 0 ? 1 : 0);
    return {days + unixEpochJulianDay, offsetSeconds};
}

} // namespace

namespace SalahCalculator {

std::optional<QTimeZone> systemTimeZone(const QString &identifier)
{
    // The name becomes a path under the zone database's folder: only plain zone names pass.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_+-]+(/[A-Za-z0-9_+-]+)*$"));
    if (identifier.size() > 64 || !plainName.match(identifier).hasMatch())
        return std::nullopt;
    const QTimeZone zone(identifier.toLatin1());
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

PrayerTimes calculatePrayerTimes(const QDateTime &date, double latitude, double longitude,
                                 const QString &timeZoneIdentifier, SalahCalculationMethod method,
                                 AsrJurisprudence asrJurisprudence)
{
    if (!date.isValid() || !std::isfinite(latitude) || !std::isfinite(longitude))
        return {};
    const auto zone = systemTimeZone(timeZoneIdentifier);
    if (!zone)
        return {};
    const auto civil = civilDay(date.toMSecsSinceEpoch(), *zone);

    const qint64 jdn = civil.julianDay;
    const double d = double(jdn) - 0.5 - 2451545;

    const double q = positiveMod(280.459 + 0.98564736 * d, 360);
    const double g = positiveMod(357.529 + 0.98560028 * d, 360);
    const double eclipticLongitude =
        positiveMod(q + 1.915 * std::sin(radians(g)) + 0.020 * std::sin(radians(2 * g)), 360);
    const double obliquity = 23.439 - 0.00000036 * d;
    const double declination =
        degrees(std::asin(std::sin(radians(obliquity)) * std::sin(radians(eclipticLongitude))));
    const double rightAscension = positiveMod(
        degrees(std::atan2(std::cos(radians(obliquity)) * std::sin(radians(eclipticLongitude)),
                           std::cos(radians(eclipticLongitude))))
            / 15,
        24);

    const double z = double(civil.offsetSeconds) / 3600;
    const double noon = positiveMod(z + 12 - longitude / 15 + (rightAscension - q / 15), 24);

    const auto hourAngle = [&](double altitude) -> std::optional<double> {
        const double x = (std::sin(radians(altitude)) - std::sin(radians(latitude)) * std::sin(radians(declination)))
            / (std::cos(radians(latitude)) * std::cos(radians(declination)));
        if (std::fabs(x) > 1)
            return std::nullopt;
        return degrees(std::acos(x)) / 15;
    };

    const auto sunriseAngle = hourAngle(sunriseAltitude);
    if (!sunriseAngle)
        return {};
    const double t0 = *sunriseAngle;
    const double sunrise = noon - t0;
    const double maghrib = noon + t0;

    const double fajr = noon - hourAngle(-SalahCalculationMethods::fajrAngle(method)).value_or(t0 + 1.5);

    const double asrAltitude = degrees(std::atan(
        1 / (AsrJurisprudences::shadowFactor(asrJurisprudence) + std::tan(radians(std::fabs(latitude - declination))))));
    const auto asrAngle = hourAngle(asrAltitude);
    const double asr = asrAngle ? noon + *asrAngle : noon + t0 / 2;

    double isha = 0;
    if (const auto minutes = SalahCalculationMethods::ishaMinutesAfterMaghrib(method)) {
        isha = maghrib + *minutes / 60;
    } else {
        const auto ishaAngle = hourAngle(-*SalahCalculationMethods::ishaAngle(method));
        isha = ishaAngle ? noon + *ishaAngle : noon + t0 + 1.5;
    }

    // Local clock hours are cut to whole seconds, then placed on the civil day they fall in (a
    // time past midnight is tomorrow's) and turned into an instant with the offset the hours were
    // computed with, so every time lands on the true instant even when the day changes its offset.
    // Coordinates far outside the globe can still give no finite hour.
    for (const double hours : {fajr, sunrise, noon, asr, maghrib, isha}) {
        if (!std::isfinite(hours))
            return {};
    }
    const auto instant = [&](double hours) {
        const double h = positiveMod(hours, 24);
        const int hour = int(h);
        const double minutesExact = (h - hour) * 60;
        const int minute = int(minutesExact);
        const int second = int((minutesExact - minute) * 60);
        const qint64 dayShift = qint64(std::floor(hours / 24));
        const qint64 secondOfDay = qint64(hour) * 3600 + minute * 60 + second;
        const qint64 ms = (jdn + dayShift - unixEpochJulianDay) * msPerDay
            + (secondOfDay - civil.offsetSeconds) * 1000;
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    };

    return {
        {PrayerName::fajr, instant(fajr)},
        {PrayerName::sunrise, instant(sunrise)},
        {PrayerName::dhuhr, instant(noon)},
        {PrayerName::asr, instant(asr)},
        {PrayerName::maghrib, instant(maghrib)},
        {PrayerName::isha, instant(isha)},
    };
}

double qiblaBearing(double fromLatitude, double fromLongitude)
{
    const double phi = radians(fromLatitude);
    const double deltaLambda = radians(kaabaLongitude - fromLongitude);
    const double bearing = degrees(std::atan2(
        std::sin(deltaLambda), std::cos(phi) * std::tan(radians(kaabaLatitude)) - std::sin(phi) * std::cos(deltaLambda)));
    return bearing < 0 ? bearing + 360 : bearing;
}

QString compassHeadingLabel(double bearing)
{
    static const std::array<const char *, 16> labels{
        "N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    // std::round takes halves away from zero, so 11.25 is already NNE.
    const auto index = static_cast<long long>(std::round(bearing / 22.5)) % 16;
    return QString::fromLatin1(labels[std::size_t(index < 0 ? index + 16 : index)]);
}

QString islamicHijriDateFormatted(const QDateTime &date, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale icuLocale = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    icuLocale.setKeywordValue("calendar", "islamic-umalqura", status);
    if (U_FAILURE(status))
        return {};
    // The formatter's calendar follows the locale keyword and keeps the process's default zone.
    icu::SimpleDateFormat formatter(icu::UnicodeString(u"d MMMM yyyy 'AH'"), icuLocale, status);
    if (U_FAILURE(status) || std::string(formatter.getCalendar()->getType()) != "islamic-umalqura")
        return {};
    icu::UnicodeString text;
    formatter.format(UDate(date.toMSecsSinceEpoch()), text);
    return toQString(text);
}

} // namespace SalahCalculator
