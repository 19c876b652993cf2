#include "WeatherRimPreviewModel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(WeatherRimPreview, outlineWidthStaysBetween80And280)
{
    const struct {
        double stage;
        double outline;
    } rows[] = {{0, 80}, {100, 80}, {128, 80}, {129, 81}, {200, 152}, {328, 280}, {500, 280}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stage);
        EXPECT_DOUBLE_EQ(WeatherRimPreviewModel::outlineWidth(row.stage), row.outline);
    }
}

TEST(WeatherRimPreview, startsOnDaytimeShowersAndNamesWhatItShows)
{
    WeatherRimPreviewModel preview;
    EXPECT_EQ(preview.sceneTitles().size(), 9);
    EXPECT_EQ(preview.scene(), u"showers"_s);
    EXPECT_EQ(preview.accessibleName(), u"Showers weather rim, day preview"_s);
    EXPECT_EQ(preview.panelStyle(), u"notch"_s);
    EXPECT_EQ(preview.verticalOffset(), 0);

    preview.setSelection(8);
    preview.setIsDay(false);
    preview.setFloating(true);
    EXPECT_EQ(preview.scene(), u"thunderstorm"_s);
    EXPECT_EQ(preview.accessibleName(), u"Thunderstorm weather rim, night preview"_s);
    EXPECT_EQ(preview.panelStyle(), u"pill"_s);
    EXPECT_EQ(preview.verticalOffset(), 20);
}

TEST(WeatherRimPreview, offersEverySceneButThePlaceholder)
{
    WeatherRimPreviewModel preview;
    QStringList scenes;
    for (int i = 0; i < preview.sceneTitles().size(); ++i) {
        preview.setSelection(i);
        scenes << preview.scene();
    }
    EXPECT_EQ(scenes, (QStringList{u"clear"_s, u"partlyCloudy"_s, u"cloudy"_s, u"fog"_s, u"drizzle"_s, u"rain"_s,
                                   u"showers"_s, u"snow"_s, u"thunderstorm"_s}));
}

TEST(WeatherRimPreview, ignoresPicksOutsideTheList)
{
    WeatherRimPreviewModel preview;
    for (int pick : {-1, 9, 100}) {
        SCOPED_TRACE(pick);
        preview.setSelection(pick);
        EXPECT_EQ(preview.selection(), 6);
    }
}
