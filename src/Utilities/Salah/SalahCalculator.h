#pragma once

#include "AsrJurisprudence.h"
#include "PrayerName.h"
#include "SalahCalculationMethod.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <map>
#include <optional>

// The six times of one day as UTC instants: all six names, or none when the day has no sunrise.
using PrayerTimes = std::map<PrayerName, QDateTime>;

// Stateless prayer-time arithmetic; every function is pure and may run on any thread.
namespace SalahCalculator {

// The zone of that IANA name in the system's zone database (tzdata, kept current by the system;
// ICU's built-in copy lags behind rule changes). No value for an unknown or malformed name.
std::optional<QTimeZone> systemTimeZone(const QString &identifier);

// The times of the proleptic Gregorian civil day that contains `date` in the zone named by
// `timeZoneIdentifier` (IANA, read through systemTimeZone), cut to whole seconds. A time past
// midnight (Isha in high-latitude summers) lies on the next day. An unknown zone, an invalid date,
// non-finite coordinates, or a day on which the sun never reaches -0.8333 degrees give the empty map.
PrayerTimes calculatePrayerTimes(const QDateTime &date, double latitude, double longitude,
                                 const QString &timeZoneIdentifier, SalahCalculationMethod method,
                                 AsrJurisprudence asrJurisprudence);

// Initial great-circle bearing towards the Kaaba, degrees clockwise from true north, [0, 360).
double qiblaBearing(double fromLatitude, double fromLongitude);

// One of the sixteen compass points for a bearing in [0, 360].
QString compassHeadingLabel(double bearing);

// The Umm al-Qura date of `date` in the process's time zone, as "d MMMM yyyy 'AH'" in `locale`.
QString islamicHijriDateFormatted(const QDateTime &date, const QLocale &locale);

} // namespace SalahCalculator
