#include "SalahCalculator.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr auto karachi = SalahCalculationMethod::karachi;
constexpr auto makkah = SalahCalculationMethod::makkah;
constexpr auto mwl = SalahCalculationMethod::muslimWorldLeague;
constexpr auto egypt = SalahCalculationMethod::egypt;
constexpr auto standard = AsrJurisprudence::standard;
constexpr auto hanafi = AsrJurisprudence::hanafi;

struct Place {
    const char *name;
    double latitude;
    double longitude;
    const char *zone;
};

constexpr Place mecca{"Mecca", 21.4225, 39.8262, "Asia/Riyadh"};
constexpr Place london{"London", 51.5074, -0.1278, "Europe/London"};
constexpr Place cairo{"Cairo", 30.0444, 31.2357, "Africa/Cairo"};

QDateTime localTime(const char *zone, QDate date, QTime time)
{
    return QDateTime(date, time, QTimeZone(zone));
}

PrayerTimes times(const Place &place, const QDateTime &when, SalahCalculationMethod method, AsrJurisprudence school)
{
    return SalahCalculator::calculatePrayerTimes(when, place.latitude, place.longitude,
                                                 QString::fromLatin1(place.zone), method, school);
}

// "HH:mm:ss" of each time on the zone's clock, with " +1" on the next civil day.
std::array<QString, 6> clockTimes(const PrayerTimes &result, const char *zone, QDate day)
{
    std::array<QString, 6> texts;
    for (const auto &[name, instant] : result) {
        const QDateTime local = instant.toTimeZone(QTimeZone(zone));
        const qint64 shift = day.daysTo(local.date());
        texts[std::size_t(name)] = local.toString(u"HH:mm:ss"_qs) + (shift ? QStringLiteral(" %1%2").arg(shift > 0 ? "+" : "").arg(shift) : QString());
    }
    return texts;
}

void expectOrderedDay(const PrayerTimes &result)
{
    ASSERT_EQ(result.size(), 6u);
    QDateTime previous;
    for (const auto &[name, instant] : result) {
        SCOPED_TRACE(PrayerNames::valueOf(name).toStdString());
        if (previous.isValid()) {
            EXPECT_LT(previous, instant);
        }
        previous = instant;
    }
}

} // namespace

TEST(SalahCalculator, publishedReferenceDaysMatchToTheSecond)
{
    struct Row {
        const char *tag;
        Place place;
        QDate day;
        SalahCalculationMethod method;
        AsrJurisprudence school;
        std::array<const char *, 6> expected;
    };
    const Row rows[] = {
        {"Mecca Karachi", mecca, {2025, 3, 1}, karachi, standard,
         {"05:27:22", "06:41:24", "12:33:03", "15:54:19", "18:24:42", "19:38:44"}},
        {"Mecca Umm al-Qura", mecca, {2025, 3, 1}, makkah, standard,
         {"05:25:13", "06:41:24", "12:33:03", "15:54:19", "18:24:42", "19:54:42"}},
        // The sun never reaches -18 or -17 degrees: Fajr and Isha fall back to 1.5 h from sunrise
        // and sunset.
        {"London midsummer standard", london, {2025, 6, 21}, mwl, standard,
         {"03:13:07", "04:43:07", "13:02:16", "17:25:05", "21:21:26", "22:51:26"}},
        {"London midsummer Hanafi", london, {2025, 6, 21}, mwl, hanafi,
         {"03:13:07", "04:43:07", "13:02:16", "18:39:49", "21:21:26", "22:51:26"}},
        // Egypt keeps summer time again since 2023 (UTC+3 in July), after the zone data of ICU 72.
        {"Cairo summer time", cairo, {2024, 7, 15}, egypt, standard,
         {"04:21:19", "06:04:12", "13:01:04", "16:37:21", "19:57:55", "21:28:46"}},
        // Long before the Gregorian reform the days still count in the Gregorian calendar.
        {"Mecca in 1500 on UTC", {"Mecca UTC", 21.4225, 39.8262, "UTC"}, {1500, 3, 1}, karachi, standard,
         {"02:28:33", "03:42:37", "09:33:49", "12:54:53", "15:25:01", "16:39:05"}},
    };
    for (const Row &row : rows) {
        // Any instant of the civil day gives the same day.
        for (QTime time : {QTime(0, 0, 1), QTime(12, 0), QTime(23, 59, 59)}) {
            SCOPED_TRACE(std::string(row.tag) + " at " + time.toString().toStdString());
            const auto result = times(row.place, localTime(row.place.zone, row.day, time), row.method, row.school);
            const auto texts = clockTimes(result, row.place.zone, row.day);
            for (std::size_t i = 0; i < 6; ++i)
                EXPECT_EQ(texts[i].toStdString(), row.expected[i]) << "time " << i;
        }
    }
}

TEST(SalahCalculator, daysWithoutSunriseOrUnreadableInputGiveNoTimes)
{
    const QDateTime day(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char *tag;
        QDateTime when;
        double latitude;
        double longitude;
        const char *zone;
    };
    const Row rows[] = {
        {"polar day at 78 N", QDateTime(QDate(2025, 6, 21), QTime(12, 0), Qt::UTC), 78, 15.6, "Arctic/Longyearbyen"},
        {"polar night at 78 N", QDateTime(QDate(2025, 12, 21), QTime(12, 0), Qt::UTC), 78, 15.6, "Arctic/Longyearbyen"},
        {"unknown zone", day, 21.4, 15.6, "Mars/Olympus_Mons"},
        {"zone name leading out of the zone folder", day, 21.4, 15.6, "../zoneinfo/Asia/Riyadh"},
        {"absolute path as zone name", day, 21.4, 15.6, "/usr/share/zoneinfo/Asia/Riyadh"},
        {"empty zone name", day, 21.4, 15.6, ""},
        {"invalid date", QDateTime(), 21.4, 15.6, "Asia/Riyadh"},
        {"latitude not a number", day, nan, 39.8, "Asia/Riyadh"},
        {"longitude not a number", day, 21.4, nan, "Asia/Riyadh"},
        {"infinite latitude", day, inf, 39.8, "Asia/Riyadh"},
        {"infinite longitude", day, 21.4, -inf, "Asia/Riyadh"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_TRUE(SalahCalculator::calculatePrayerTimes(row.when, row.latitude, row.longitude,
                                                          QString::fromLatin1(row.zone), mwl, standard)
                        .empty());
    }
}

TEST(SalahCalculator, zoneRulesComeFromTheSystemZoneDatabase)
{
    // Each of these zones changed its rules after the zone data built into ICU 72: an hour's wrong
    // offset moves a late evening or an early morning onto the neighbouring civil day.
    const Place places[] = {
        cairo,  // summer time again since 2023: UTC+3, not +2
        {"Mexico City", 19.4326, -99.1332, "America/Mexico_City"},  // no summer time since 2022: UTC-6
        {"Nuuk", 64.1814, -51.6941, "America/Nuuk"},  // UTC-2 standard time since 2023, -1 in summer
    };
    const QDate day(2024, 7, 15);
    for (const Place &place : places) {
        for (QTime asked : {QTime(0, 30), QTime(23, 30)}) {
            SCOPED_TRACE(std::string(place.name) + " asked at " + asked.toString().toStdString());
            const QDateTime when = localTime(place.zone, day, asked);
            ASSERT_EQ(when.date(), day);
            const auto result = times(place, when, mwl, standard);
            ASSERT_EQ(result.size(), 6u);
            EXPECT_EQ(result.at(PrayerName::dhuhr).toTimeZone(QTimeZone(place.zone)).date(), day);
            EXPECT_EQ(result, times(place, localTime(place.zone, day, QTime(12, 0)), mwl, standard));
        }
    }
}

TEST(SalahCalculator, daysBeforeTheGregorianReformAreProlepticGregorian)
{
    struct Row {
        const char *tag;
        QDate first;
        int days;
    };
    // A Julian-calendar reading of these days would land the times up to ten days early.
    const Row rows[] = {
        {"across the reform of October 1582", {1582, 9, 25}, 30},
        {"the year 1000", {1000, 6, 10}, 3},
        {"the first year", {1, 1, 1}, 3},
        {"before the first year", {-300, 3, 1}, 3},
    };
    const Place places[] = {{"Mecca on UTC", 21.4225, 39.8262, "UTC"}, cairo, {"New York", 40.7128, -74.006, "America/New_York"}};
    for (const Row &row : rows) {
        for (const Place &place : places) {
            const QTimeZone zone(place.zone);
            PrayerTimes previous;
            for (int i = 0; i < row.days; ++i) {
                const QDate day = row.first.addDays(i);
                SCOPED_TRACE(std::string(row.tag) + " " + place.name + " " + day.toString(Qt::ISODate).toStdString());
                const auto result = times(place, localTime(place.zone, day, QTime(12, 0)), mwl, standard);
                expectOrderedDay(result);
                if (result.size() != 6u)
                    break;
                EXPECT_EQ(result.at(PrayerName::dhuhr).toTimeZone(zone).date(), day);
                // Consecutive days a day apart, give or take the sun's few minutes.
                if (!previous.empty()) {
                    const qint64 drift = previous.at(PrayerName::dhuhr).addDays(1).secsTo(result.at(PrayerName::dhuhr));
                    EXPECT_LE(std::llabs(drift), 5 * 60);
                }
                previous = result;
            }
        }
    }
}

TEST(SalahCalculator, eachSettingMovesOnlyItsOwnTimes)
{
    const Place places[] = {
        mecca, london, {"Jakarta", -6.2088, 106.8456, "Asia/Jakarta"}, {"New York", 40.7128, -74.006, "America/New_York"},
        {"Sydney", -33.8688, 151.2093, "Australia/Sydney"}, {"Oslo", 59.9139, 10.7522, "Europe/Oslo"},
    };
    const QDate days[] = {{2025, 1, 15}, {2025, 3, 1}, {2025, 6, 21}, {2025, 9, 23}, {2025, 12, 21}};
    for (const Place &place : places) {
        for (QDate day : days) {
            SCOPED_TRACE(std::string(place.name) + " " + day.toString(Qt::ISODate).toStdString());
            const QDateTime when = localTime(place.zone, day, QTime(12, 0));
            const auto reference = times(place, when, mwl, standard);
            ASSERT_EQ(reference.size(), 6u);

            // The school moves Asr later and nothing else.
            const auto withHanafi = times(place, when, mwl, hanafi);
            for (const auto &[name, instant] : reference) {
                if (name == PrayerName::asr)
                    EXPECT_GT(withHanafi.at(name), instant);
                else
                    EXPECT_EQ(withHanafi.at(name), instant) << PrayerNames::valueOf(name).toStdString();
            }

            // The method moves at most Fajr and Isha.
            for (SalahCalculationMethod method : SalahCalculationMethods::allCases()) {
                const auto other = times(place, when, method, standard);
                for (PrayerName name : {PrayerName::sunrise, PrayerName::dhuhr, PrayerName::asr, PrayerName::maghrib})
                    EXPECT_EQ(other.at(name), reference.at(name))
                        << SalahCalculationMethods::valueOf(method).toStdString() << " "
                        << PrayerNames::valueOf(name).toStdString();
            }

            // Sunrise and sunset lie symmetric about noon, up to the cut to whole seconds.
            const qint64 morning = reference.at(PrayerName::sunrise).secsTo(reference.at(PrayerName::dhuhr));
            const qint64 evening = reference.at(PrayerName::dhuhr).secsTo(reference.at(PrayerName::maghrib));
            EXPECT_LE(std::llabs(morning - evening), 1);

            // Isha of the Umm al-Qura method is 90 minutes after Maghrib.
            const auto ummAlQura = times(place, when, makkah, standard);
            EXPECT_EQ(ummAlQura.at(PrayerName::maghrib).secsTo(ummAlQura.at(PrayerName::isha)), 90 * 60);
        }
    }
}

TEST(SalahCalculator, aTimePastMidnightBelongsToTheNextCivilDay)
{
    struct Row {
        const char *tag;
        Place place;
        QDate day;
        std::array<const char *, 6> expected;
    };
    // At 64 N in midsummer the sun sets shortly before midnight and never reaches -17 degrees:
    // Isha, 1.5 h after Maghrib, falls early on the next day; at Reykjavik Maghrib does too.
    const Row rows[] = {
        {"64 N 10 E", {"64N", 64, 10, "Europe/Oslo"}, {2025, 6, 21},
         {"01:21:08", "02:51:08", "13:21:46", "18:14:12", "23:52:23", "01:22:23 +1"}},
        {"Reykjavik", {"Reykjavik", 64.1466, -21.9426, "Atlantic/Reykjavik"}, {2025, 6, 21},
         {"01:25:13", "02:55:13", "13:29:32", "18:22:24", "00:03:50 +1", "01:33:50 +1"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto result = times(row.place, localTime(row.place.zone, row.day, QTime(12, 0)), mwl, standard);
        expectOrderedDay(result);
        const auto texts = clockTimes(result, row.place.zone, row.day);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(texts[i].toStdString(), row.expected[i]) << "time " << i;
    }
}

TEST(SalahCalculator, onADaylightSavingChangeEachTimeUsesTheOffsetInForceThen)
{
    struct Row {
        const char *tag;
        Place place;
        QDate changeDay;
        QTime beforeChange;
        QTime afterChange;
    };
    const Row rows[] = {
        {"Paris springs forward", {"Paris", 48.8566, 2.3522, "Europe/Paris"}, {2025, 3, 30}, {0, 30}, {12, 0}},
        {"London falls back", london, {2025, 10, 26}, {0, 30}, {12, 0}},
        {"New York springs forward", {"New York", 40.7128, -74.006, "America/New_York"}, {2025, 3, 9}, {0, 30}, {12, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto early = times(row.place, localTime(row.place.zone, row.changeDay, row.beforeChange), mwl, standard);
        const auto late = times(row.place, localTime(row.place.zone, row.changeDay, row.afterChange), mwl, standard);
        const auto dayBefore =
            times(row.place, localTime(row.place.zone, row.changeDay.addDays(-1), QTime(12, 0)), mwl, standard);
        ASSERT_EQ(early.size(), 6u);
        ASSERT_EQ(late.size(), 6u);
        for (const auto &[name, instant] : early) {
            SCOPED_TRACE(PrayerNames::valueOf(name).toStdString());
            // Whichever offset the day was asked with, the instants agree.
            EXPECT_LE(std::llabs(instant.secsTo(late.at(name))), 1);
            // The sun keeps its pace across the change: a day later by a few minutes at most,
            // never by the hour the clocks moved.
            const qint64 drift = dayBefore.at(name).addDays(1).secsTo(instant);
            EXPECT_LE(std::llabs(drift), 5 * 60);
        }
    }
}

TEST(SalahCalculator, qiblaBearingsAndTheirCompassLabels)
{
    struct Row {
        const char *tag;
        double latitude;
        double longitude;
        double bearing;
        const char *label;
    };
    const Row rows[] = {
        {"New York", 40.7128, -74.006, 58.48, "ENE"},
        {"London", 51.5074, -0.1278, 118.99, "ESE"},
        {"Jakarta", -6.2088, 106.8456, 295.15, "WNW"},
        {"Sydney", -33.8688, 151.2093, 277.50, "W"},
        {"Karachi", 24.8607, 67.0011, 267.74, "W"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const double bearing = SalahCalculator::qiblaBearing(row.latitude, row.longitude);
        EXPECT_NEAR(bearing, row.bearing, 0.005);
        EXPECT_EQ(SalahCalculator::compassHeadingLabel(bearing), QString::fromLatin1(row.label));
    }
    // Every bearing is normalised to [0, 360), whatever side of the Kaaba the place lies on.
    for (double latitude = -80; latitude <= 80; latitude += 20) {
        for (double longitude = -180; longitude <= 180; longitude += 30) {
            const double bearing = SalahCalculator::qiblaBearing(latitude, longitude);
            EXPECT_GE(bearing, 0);
            EXPECT_LT(bearing, 360);
        }
    }
}

TEST(SalahCalculator, compassLabelRoundsHalvesUpAndWrapsToNorth)
{
    struct Row {
        double bearing;
        const char *label;
    };
    const Row rows[] = {
        {0, "N"},      {11.2, "N"},     {11.25, "NNE"}, {33.75, "NE"},  {90, "E"},     {168.75, "S"},
        {191.25, "SSW"}, {292.5, "WNW"}, {337.5, "NNW"}, {348.75, "N"}, {359.9, "N"},  {360, "N"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.bearing);
        EXPECT_EQ(SalahCalculator::compassHeadingLabel(row.bearing), QString::fromLatin1(row.label));
    }
}

TEST(SalahCalculator, hijriDateUsesTheUmmAlQuraCalendar)
{
    struct Row {
        QDateTime when;
        const char *expected;
    };
    // Noon UTC falls on the same civil day in every zone the tests may run in.
    const Row rows[] = {
        {QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC), "1 Ramadan 1446 AH"},
        {QDateTime(QDate(2025, 2, 28), QTime(12, 0), Qt::UTC), "29 Shaʻban 1446 AH"},
        {QDateTime(QDate(2025, 6, 26), QTime(12, 0), Qt::UTC), "1 Muharram 1447 AH"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(SalahCalculator::islamicHijriDateFormatted(row.when, QLocale(u"en"_qs)), QString::fromUtf8(row.expected));
    }
}
