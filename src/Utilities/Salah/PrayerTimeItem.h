#pragma once

#include "PrayerName.h"

#include <QDateTime>
#include <QString>

// One computed prayer time of a day's list; a list holds at most one item per name.
struct PrayerTimeItem {
    PrayerName name = PrayerName::fajr;
    QDateTime time;          // the instant
    QString formattedTime;   // "h:mm a" in the store's zone
    bool isNext = false;
    bool isCurrent = false;

    QString id() const { return PrayerNames::valueOf(name); }
    bool operator==(const PrayerTimeItem &) const = default;
};
