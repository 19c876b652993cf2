#include "PredefinedCity.h"

#include <QStringList>


const QList<PredefinedCity> &PredefinedCity::standardCities()
{
    static const QList<PredefinedCity> cities{
        {u"Mecca"_qs, u"Saudi Arabia"_qs, 21.4225, 39.8262, u"Asia/Riyadh"_qs},
        {u"Medina"_qs, u"Saudi Arabia"_qs, 24.4672, 39.6111, u"Asia/Riyadh"_qs},
        {u"Dubai"_qs, u"United Arab Emirates"_qs, 25.2048, 55.2708, u"Asia/Dubai"_qs},
        {u"Istanbul"_qs, u"Turkey"_qs, 41.0082, 28.9784, u"Europe/Istanbul"_qs},
        {u"Cairo"_qs, u"Egypt"_qs, 30.0444, 31.2357, u"Africa/Cairo"_qs},
        {u"Karachi"_qs, u"Pakistan"_qs, 24.8607, 67.0011, u"Asia/Karachi"_qs},
        {u"Mumbai"_qs, u"India"_qs, 19.076, 72.8777, u"Asia/Kolkata"_qs},
        {u"Delhi"_qs, u"India"_qs, 28.6139, 77.209, u"Asia/Kolkata"_qs},
        {u"Dhaka"_qs, u"Bangladesh"_qs, 23.8103, 90.4125, u"Asia/Dhaka"_qs},
        {u"Jakarta"_qs, u"Indonesia"_qs, -6.2088, 106.8456, u"Asia/Jakarta"_qs},
        {u"Kuala Lumpur"_qs, u"Malaysia"_qs, 3.139, 101.6869, u"Asia/Kuala_Lumpur"_qs},
        {u"London"_qs, u"United Kingdom"_qs, 51.5074, -0.1278, u"Europe/London"_qs},
        {u"Paris"_qs, u"France"_qs, 48.8566, 2.3522, u"Europe/Paris"_qs},
        {u"New York"_qs, u"United States"_qs, 40.7128, -74.006, u"America/New_York"_qs},
        {u"Toronto"_qs, u"Canada"_qs, 43.6532, -79.3832, u"America/Toronto"_qs},
        {u"Los Angeles"_qs, u"United States"_qs, 34.0522, -118.2437, u"America/Los_Angeles"_qs},
        {u"Sydney"_qs, u"Australia"_qs, -33.8688, 151.2093, u"Australia/Sydney"_qs},
        {u"Singapore"_qs, u"Singapore"_qs, 1.3521, 103.8198, u"Asia/Singapore"_qs},
        {u"Riyadh"_qs, u"Saudi Arabia"_qs, 24.7136, 46.6753, u"Asia/Riyadh"_qs},
        {u"Doha"_qs, u"Qatar"_qs, 25.2854, 51.531, u"Asia/Qatar"_qs},
    };
    return cities;
}

PredefinedCity PredefinedCity::forTimeZoneIdentifier(const QString &timeZoneIdentifier)
{
    struct Row {
        QStringList tests;
        PredefinedCity city;
    };
    // First match wins: substring tests, so "India" also catches the Indian Ocean zones.
    static const QList<Row> rows{
        {{u"Kolkata"_qs, u"Calcutta"_qs, u"India"_qs}, {u"Mumbai"_qs, u"India"_qs, 19.076, 72.8777, u"Asia/Kolkata"_qs}},
        {{u"Dubai"_qs, u"Muscat"_qs, u"Gulf"_qs}, {u"Dubai"_qs, u"UAE"_qs, 25.2048, 55.2708, u"Asia/Dubai"_qs}},
        {{u"Karachi"_qs, u"Islamabad"_qs}, {u"Karachi"_qs, u"Pakistan"_qs, 24.8607, 67.0011, u"Asia/Karachi"_qs}},
        {{u"Riyadh"_qs, u"Saudi"_qs}, {u"Riyadh"_qs, u"Saudi Arabia"_qs, 24.7136, 46.6753, u"Asia/Riyadh"_qs}},
        {{u"Doha"_qs, u"Qatar"_qs}, {u"Doha"_qs, u"Qatar"_qs, 25.2854, 51.531, u"Asia/Qatar"_qs}},
        {{u"London"_qs, u"Europe/Belfast"_qs}, {u"London"_qs, u"UK"_qs, 51.5074, -0.1278, u"Europe/London"_qs}},
        {{u"New_York"_qs, u"Eastern"_qs}, {u"New York"_qs, u"USA"_qs, 40.7128, -74.006, u"America/New_York"_qs}},
        {{u"Chicago"_qs, u"Central"_qs}, {u"Chicago"_qs, u"USA"_qs, 41.8781, -87.6298, u"America/Chicago"_qs}},
        {{u"Los_Angeles"_qs, u"Pacific"_qs}, {u"Los Angeles"_qs, u"USA"_qs, 34.0522, -118.2437, u"America/Los_Angeles"_qs}},
        {{u"Toronto"_qs}, {u"Toronto"_qs, u"Canada"_qs, 43.6532, -79.3832, u"America/Toronto"_qs}},
        {{u"Cairo"_qs}, {u"Cairo"_qs, u"Egypt"_qs, 30.0444, 31.2357, u"Africa/Cairo"_qs}},
        {{u"Istanbul"_qs}, {u"Istanbul"_qs, u"Turkey"_qs, 41.0082, 28.9784, u"Europe/Istanbul"_qs}},
        {{u"Jakarta"_qs}, {u"Jakarta"_qs, u"Indonesia"_qs, -6.2088, 106.8456, u"Asia/Jakarta"_qs}},
        {{u"Kuala_Lumpur"_qs}, {u"Kuala Lumpur"_qs, u"Malaysia"_qs, 3.139, 101.6869, u"Asia/Kuala_Lumpur"_qs}},
        {{u"Singapore"_qs}, {u"Singapore"_qs, u"Singapore"_qs, 1.3521, 103.8198, u"Asia/Singapore"_qs}},
        {{u"Dhaka"_qs}, {u"Dhaka"_qs, u"Bangladesh"_qs, 23.8103, 90.4125, u"Asia/Dhaka"_qs}},
        {{u"Paris"_qs}, {u"Paris"_qs, u"France"_qs, 48.8566, 2.3522, u"Europe/Paris"_qs}},
    };
    for (const Row &row : rows) {
        for (const QString &test : row.tests) {
            if (timeZoneIdentifier.contains(test, Qt::CaseSensitive))
                return row.city;
        }
    }
    return standardCities().first();
}

size_t qHash(const PredefinedCity &city, size_t seed)
{
    return qHashMulti(seed, city.name, city.country, city.latitude, city.longitude, city.timeZoneIdentifier);
}
