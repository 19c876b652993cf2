#pragma once

#include <QList>
#include <QString>

#include <optional>

// The six times of a prayer day, in the order of the day's list.
enum class PrayerName { fajr, sunrise, dhuhr, asr, maghrib, isha };

namespace PrayerNames {
QString valueOf(PrayerName name);  // also the identity and the coded form
std::optional<PrayerName> fromValue(const QString &raw);
const QList<PrayerName> &allCases();
QString arabicName(PrayerName name);
QString icon(PrayerName name);  // symbol name
bool isFardSalah(PrayerName name);
} // namespace PrayerNames
