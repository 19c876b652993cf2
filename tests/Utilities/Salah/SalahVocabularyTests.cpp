#include "AsrJurisprudence.h"
#include "PredefinedCity.h"
#include "PrayerName.h"
#include "SalahCalculationMethod.h"
#include "SalahCalculator.h"
#include "SalahSoundOption.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Every case survives the trip through its stored text, and the texts are distinct.
template <typename Enum>
void expectValuesRoundTrip(const QList<Enum> &cases, QString (*valueOf)(Enum),
                           std::optional<Enum> (*fromValue)(const QString &))
{
    QSet<QString> seen;
    for (Enum value : cases) {
        const QString raw = valueOf(value);
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(fromValue(raw), value);
        EXPECT_FALSE(seen.contains(raw));
        seen.insert(raw);
    }
}

} // namespace

TEST(SalahVocabulary, storedTextsRoundTripAndNothingElseIsAccepted)
{
    expectValuesRoundTrip(PrayerNames::allCases(), PrayerNames::valueOf, PrayerNames::fromValue);
    expectValuesRoundTrip(SalahCalculationMethods::allCases(), SalahCalculationMethods::valueOf,
                          SalahCalculationMethods::fromValue);
    expectValuesRoundTrip(AsrJurisprudences::allCases(), AsrJurisprudences::valueOf, AsrJurisprudences::fromValue);
    expectValuesRoundTrip(SalahSoundOptions::allCases(), SalahSoundOptions::valueOf, SalahSoundOptions::fromValue);

    // Stored values written by earlier versions must keep reading.
    EXPECT_EQ(SalahCalculationMethods::fromValue(u"Karachi (Univ. Islamic Sciences)"_qs), SalahCalculationMethod::karachi);
    EXPECT_EQ(AsrJurisprudences::fromValue(u"Hanafi"_qs), AsrJurisprudence::hanafi);
    EXPECT_EQ(SalahSoundOptions::fromValue(u"Adhan Melody"_qs), SalahSoundOption::adhan);

    // Case names and other letter cases are not stored texts.
    const QString rejected[] = {u"mute"_qs, u"adhan melody"_qs, u"MUTE (SILENT)"_qs, u"fajr"_qs, u"hanafi"_qs,
                                u"karachi"_qs, u"Standard"_qs, QString()};
    for (const QString &text : rejected) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(SalahSoundOptions::fromValue(text));
        EXPECT_FALSE(PrayerNames::fromValue(text));
        EXPECT_FALSE(AsrJurisprudences::fromValue(text));
        EXPECT_FALSE(SalahCalculationMethods::fromValue(text));
    }
}

TEST(SalahVocabulary, everyMethodHasExactlyOneIshaRule)
{
    for (SalahCalculationMethod method : SalahCalculationMethods::allCases()) {
        SCOPED_TRACE(SalahCalculationMethods::valueOf(method).toStdString());
        EXPECT_NE(SalahCalculationMethods::ishaAngle(method).has_value(),
                  SalahCalculationMethods::ishaMinutesAfterMaghrib(method).has_value());
        EXPECT_GT(SalahCalculationMethods::fajrAngle(method), 0);
    }
    EXPECT_EQ(SalahCalculationMethods::ishaMinutesAfterMaghrib(SalahCalculationMethod::makkah), 90);
    // Only sunrise is not one of the five obligatory prayers.
    for (PrayerName name : PrayerNames::allCases())
        EXPECT_EQ(PrayerNames::isFardSalah(name), name != PrayerName::sunrise);
}

TEST(SalahVocabulary, everyBuiltInCityHasAUsableZoneAndAFullDay)
{
    const auto &cities = PredefinedCity::standardCities();
    ASSERT_EQ(cities.size(), 20);
    EXPECT_EQ(cities.first().name, u"Mecca"_qs);
    QSet<QString> names;
    for (const PredefinedCity &city : cities) {
        SCOPED_TRACE(city.name.toStdString());
        EXPECT_FALSE(names.contains(city.id()));
        names.insert(city.id());
        for (QDate day : {QDate(2025, 3, 1), QDate(2025, 6, 21), QDate(2025, 12, 21)}) {
            const auto times = SalahCalculator::calculatePrayerTimes(
                QDateTime(day, QTime(12, 0), Qt::UTC), city.latitude, city.longitude, city.timeZoneIdentifier,
                SalahCalculationMethod::muslimWorldLeague, AsrJurisprudence::standard);
            ASSERT_EQ(times.size(), 6u) << day.toString(Qt::ISODate).toStdString();
            EXPECT_LT(times.at(PrayerName::fajr), times.at(PrayerName::sunrise));
            EXPECT_LT(times.at(PrayerName::maghrib), times.at(PrayerName::isha));
        }
    }
    PredefinedCity elsewhere = cities.first();
    elsewhere.timeZoneIdentifier = u"Asia/Dubai"_qs;
    EXPECT_NE(elsewhere, cities.first());
}

TEST(SalahVocabulary, timeZonePlaceIsPickedBySubstringInTableOrder)
{
    struct Row {
        const char *zone;
        const char *name;
        const char *country;
    };
    const Row rows[] = {
        {"Asia/Calcutta", "Mumbai", "India"},
        {"Indian/Maldives", "Mumbai", "India"},
        {"America/Indiana/Indianapolis", "Mumbai", "India"},
        {"Asia/Muscat", "Dubai", "UAE"},
        {"Europe/Belfast", "London", "UK"},
        {"US/Eastern", "New York", "USA"},
        {"America/Chicago", "Chicago", "USA"},
        {"Pacific/Auckland", "Los Angeles", "USA"},
        {"Asia/Riyadh", "Riyadh", "Saudi Arabia"},
        {"Europe/Paris", "Paris", "France"},
        {"Australia/Sydney", "Mecca", "Saudi Arabia"},
        {"Europe/Berlin", "Mecca", "Saudi Arabia"},
        {"", "Mecca", "Saudi Arabia"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.zone);
        const PredefinedCity city = PredefinedCity::forTimeZoneIdentifier(QString::fromLatin1(row.zone));
        EXPECT_EQ(city.name, QString::fromLatin1(row.name));
        EXPECT_EQ(city.country, QString::fromLatin1(row.country));
    }
    const PredefinedCity chicago = PredefinedCity::forTimeZoneIdentifier(u"America/Chicago"_qs);
    EXPECT_DOUBLE_EQ(chicago.latitude, 41.8781);
    EXPECT_DOUBLE_EQ(chicago.longitude, -87.6298);
    EXPECT_EQ(chicago.timeZoneIdentifier, u"America/Chicago"_qs);
}
