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
