#include "CalendarEventRowText.h"
#include "WeatherCardText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

TEST(WeatherCardText, detailsJoinOnlyTheTextsThatArePresent)
{
    struct Row {
        const char *tag;
        QString apparent, highLow, humidity;
        QString expected;
    };
    const Row rows[] = {
        {"all three", "Feels like 20°", "H: 25°   L: 14°", "Humidity 40%", "Feels like 20°  ·  H: 25°   L: 14°  ·  Humidity 40%"},
        {"without high and low", "Feels like 20°", "", "Humidity 40%", "Feels like 20°  ·  Humidity 40%"},
        {"only one", "", "", "Humidity 40%", "Humidity 40%"},
        {"none", "", "", "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(WeatherCardText::details(row.apparent, row.highLow, row.humidity), row.expected);
    }
    EXPECT_EQ(WeatherCardText::headline("22°", "Clear"), QString::fromUtf8("22° · Clear"));
    EXPECT_EQ(WeatherCardText::loadingText(""), QString::fromUtf8("Fetching current location weather…"));
    EXPECT_EQ(WeatherCardText::loadingText("Finding Zürich"), QString::fromUtf8("Finding Zürich"));
}

TEST(CalendarEventRowText, allDayEventsAndLocations)
{
    const QDateTime start(QDate(2026, 3, 17), QTime(14, 30), Qt::UTC);
    CalendarEventRowText row;
    row.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    row.setEvent({{"title", "Design review"}, {"start", start}, {"isAllDay", true}, {"location", QVariant()}});
    EXPECT_EQ(row.when(), "All day");
    EXPECT_EQ(row.location(), "");
    row.setEvent({{"title", "Design review"}, {"start", start}, {"isAllDay", false}, {"location", "Room 4"}});
    EXPECT_TRUE(row.when().startsWith("Mar 17, 2026")) << row.when().toStdString();
    EXPECT_EQ(row.location(), "Room 4");
}
