// salah-times --date YYYY-MM-DD --lat L --lon L --tz IANA-ZONE --method "METHOD" --school Standard|Hanafi
#include "PredefinedCity.h"
#include "SalahCalculator.h"

#include <QDate>
#include <QString>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace {

constexpr const char *usage =
    "usage: salah-times --date YYYY-MM-DD --lat LATITUDE --lon LONGITUDE --tz IANA-ZONE\n"
    "                   --method \"METHOD\" --school Standard|Hanafi\n";

int fail(const QString &message)
{
    std::fprintf(stderr, "salah-times: %s\n%s", qPrintable(message), usage);
    return 1;
}

std::optional<double> coordinate(const QString &text, double limit)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > limit)
        return std::nullopt;
    return value;
}

icu::UnicodeString toUnicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

std::unique_ptr<icu::GregorianCalendar> calendarIn(const QString &zoneIdentifier)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toUnicode(zoneIdentifier)));
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), status);
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    std::map<QString, QString> options;
    for (int i = 1; i < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        static const QStringList known{u"--date"_qs, u"--lat"_qs, u"--lon"_qs, u"--tz"_qs, u"--method"_qs, u"--school"_qs};
        if (!known.contains(name))
            return fail(QStringLiteral("unknown argument %1").arg(name));
        if (i + 1 >= argc)
            return fail(QStringLiteral("%1 needs a value").arg(name));
        options[name] = QString::fromLocal8Bit(argv[i + 1]);
    }
    for (const char *required : {"--date", "--lat", "--lon", "--tz", "--method", "--school"}) {
        if (!options.count(QString::fromLatin1(required)))
            return fail(QStringLiteral("missing %1").arg(QLatin1String(required)));
    }

    const QDate date = QDate::fromString(options[u"--date"_qs], Qt::ISODate);
    if (!date.isValid() || options[u"--date"_qs].size() != 10)
        return fail(QStringLiteral("--date must be a date YYYY-MM-DD"));
    const auto latitude = coordinate(options[u"--lat"_qs], 90);
    const auto longitude = coordinate(options[u"--lon"_qs], 180);
    if (!latitude || !longitude)
        return fail(QStringLiteral("--lat must be within -90..90 and --lon within -180..180"));
    const QString zone = options[u"--tz"_qs];
    auto calendar = calendarIn(zone);
    if (!calendar)
        return fail(QStringLiteral("unknown time zone %1").arg(zone));
    const auto method = SalahCalculationMethods::fromRawValue(options[u"--method"_qs]);
    if (!method) {
        QStringList names;
        for (SalahCalculationMethod each : SalahCalculationMethods::allCases())
            names << QLatin1Char('"') + SalahCalculationMethods::rawValue(each) + QLatin1Char('"');
        return fail(QStringLiteral("--method must be one of %1").arg(names.join(QStringLiteral(", "))));
    }
    const QString schoolText = options[u"--school"_qs];
    if (schoolText != u"Standard"_qs && schoolText != u"Hanafi"_qs)
        return fail(QStringLiteral("--school must be Standard or Hanafi"));
    const AsrJurisprudence school = schoolText == u"Hanafi"_qs ? AsrJurisprudence::hanafi : AsrJurisprudence::standard;

    // Noon of the date in the zone stands for the whole day.
    UErrorCode status = U_ZERO_ERROR;
    calendar->clear();
    calendar->set(date.year(), date.month() - 1, date.day(), 12, 0, 0);
    const UDate noon = calendar->getTime(status);
    const int32_t requestedDay = calendar->get(UCAL_JULIAN_DAY, status);
    if (U_FAILURE(status))
        return fail(QStringLiteral("the date cannot be read in %1").arg(zone));

    const PrayerTimes times = SalahCalculator::calculatePrayerTimes(
        QDateTime::fromMSecsSinceEpoch(qint64(noon), Qt::UTC), *latitude, *longitude, zone, *method, school);
    if (times.empty())
        std::printf("No times\n");
    for (const auto &[name, instant] : times) {
        calendar->setTime(UDate(instant.toMSecsSinceEpoch()), status);
        // A time on a neighbouring civil day says so: " +1" for the next day.
        const int dayShift = calendar->get(UCAL_JULIAN_DAY, status) - requestedDay;
        const QByteArray suffix = dayShift == 0 ? QByteArray() : QByteArray(dayShift > 0 ? " +" : " ") + QByteArray::number(dayShift);
        std::printf("%s %02d:%02d:%02d%s\n", qPrintable(PrayerNames::rawValue(name)),
                    calendar->get(UCAL_HOUR_OF_DAY, status), calendar->get(UCAL_MINUTE, status),
                    calendar->get(UCAL_SECOND, status), suffix.constData());
    }

    const double bearing = SalahCalculator::qiblaBearing(*latitude, *longitude);
    std::printf("Qibla %.2f %s\n", bearing, qPrintable(SalahCalculator::compassHeadingLabel(bearing)));
    // The Hijri date follows the process's zone; here that is the zone asked for.
    icu::TimeZone::adoptDefault(calendar->getTimeZone().clone());
    std::printf("Hijri %s\n",
                qPrintable(SalahCalculator::islamicHijriDateFormatted(
                    QDateTime::fromMSecsSinceEpoch(qint64(noon), Qt::UTC), QLocale(u"en"_qs))));
    return 0;
}
