#pragma once

#include "AsrJurisprudence.h"
#include "PrayerName.h"
#include "SalahCalculationMethod.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <map>

// The six times of one day as UTC instants: all six names, or none when the day has no sunrise.
using PrayerTimes = std::map<PrayerName, QDateTime>;

// Stateless prayer-time arithmetic; every function is pure and may run on any thread.
namespace SalahCalculator {

// The times of the civil day that contains `date` in the zone named by `timeZoneIdentifier` (IANA),
// cut to whole seconds. A time past midnight (Isha in high-latitude summers) lies on the next day.
// An unknown zone, an invalid date, or a day on which the sun never reaches -0.8333 degrees give
// the empty map.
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
