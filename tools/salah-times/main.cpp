// salah-times --date YYYY-MM-DD --lat L --lon L --tz IANA-ZONE --method "METHOD" --school Standard|Hanafi
#include "PredefinedCity.h"
#include "SalahCalculator.h"

#include <QDate>
#include <QString>

#include <unicode/simpletz.h>

#include <cmath>
#include <cstdio>
#include <map>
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
    const auto timeZone = SalahCalculator::systemTimeZone(zone);
    if (!timeZone)
        return fail(QStringLiteral("unknown time zone %1").arg(zone));
    const auto method = SalahCalculationMethods::fromValue(options[u"--method"_qs]);
    if (!method) {
        QStringList names;
        for (SalahCalculationMethod each : SalahCalculationMethods::allCases())
            names << QLatin1Char('"') + SalahCalculationMethods::valueOf(each) + QLatin1Char('"');
        return fail(QStringLiteral("--method must be one of %1").arg(names.join(QStringLiteral(", "))));
    }
    const QString schoolText = options[u"--school"_qs];
    if (schoolText != u"Standard"_qs && schoolText != u"Hanafi"_qs)
        return fail(QStringLiteral("--school must be Standard or Hanafi"));
    const AsrJurisprudence school = schoolText == u"Hanafi"_qs ? AsrJurisprudence::hanafi : AsrJurisprudence::standard;

    // Noon of the date in the zone stands for the whole day.
    const QDateTime noon(date, QTime(12, 0), *timeZone);
    if (!noon.isValid())
        return fail(QStringLiteral("the date cannot be read in %1").arg(zone));

    const PrayerTimes times = SalahCalculator::calculatePrayerTimes(noon, *latitude, *longitude, zone, *method, school);
    if (times.empty())
        std::printf("No times\n");
    for (const auto &[name, instant] : times) {
        const QDateTime local = instant.toTimeZone(*timeZone);
        // A time on a neighbouring civil day says so: " +1" for the next day.
        const qint64 dayShift = date.daysTo(local.date());
        const QByteArray suffix = dayShift == 0 ? QByteArray() : QByteArray(dayShift > 0 ? " +" : " ") + QByteArray::number(dayShift);
        std::printf("%s %s%s\n", qPrintable(PrayerNames::valueOf(name)), qPrintable(local.time().toString(u"HH:mm:ss"_qs)),
                    suffix.constData());
    }

    const double bearing = SalahCalculator::qiblaBearing(*latitude, *longitude);
    std::printf("Qibla %.2f %s\n", bearing, qPrintable(SalahCalculator::compassHeadingLabel(bearing)));
    // The Hijri date follows the process's zone; here that is the zone asked for, with the offset
    // the system's zone database gives at noon.
    icu::TimeZone::adoptDefault(new icu::SimpleTimeZone(timeZone->offsetFromUtc(noon) * 1000, icu::UnicodeString(u"salah-times")));
    std::printf("Hijri %s\n", qPrintable(SalahCalculator::islamicHijriDateFormatted(noon, QLocale(u"en"_qs))));
    return 0;
}
