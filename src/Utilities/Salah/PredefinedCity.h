#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

// A place prayer times can be computed for, with the zone its clocks follow.
struct PredefinedCity {
    QString name;
    QString country;
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    QString timeZoneIdentifier;  // IANA zone name

    QString id() const { return name; }
    bool operator==(const PredefinedCity &) const = default;

    // The twenty built-in cities, Mecca first.
    static const QList<PredefinedCity> &standardCities();
    // A place for a zone, picked by substring tests on its identifier; Mecca when none matches.
    // Its country texts and rows are its own, not those of standardCities().
    static PredefinedCity forTimeZoneIdentifier(const QString &timeZoneIdentifier);
};

size_t qHash(const PredefinedCity &city, size_t seed = 0);
