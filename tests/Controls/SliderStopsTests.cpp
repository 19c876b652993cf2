#include "SliderStops.h"

#include <gtest/gtest.h>

#include <limits>

TEST(SliderStops, stopsRunFromZeroToAtLeastOne)
{
    const struct {
        int stopCount;
        int upper;
    } rows[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 1}, {5, 4}, {13, 12}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stopCount);
        EXPECT_EQ(SliderStops::upperStop(row.stopCount), row.upper);
    }
}

TEST(SliderStops, draggedValuesSnapToAWholeStopInRange)
{
    const struct {
        const char *tag;
        double value;
        int stopCount;
        int index;
    } rows[] = {
        {"rounds down", 1.4, 5, 1},
        {"rounds up", 1.6, 5, 2},
        {"below the track", -0.7, 5, 0},
        {"beyond the last stop", 7.2, 5, 4},
        {"one stop still has two positions", 0.8, 1, 1},
        {"no stops", 3.0, 0, 1},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 5, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(SliderStops::snappedIndex(row.value, row.stopCount), row.index);
    }
}

TEST(SliderStops, labelsSitAtTheEdgesAndCentreInBetween)
{
    const struct {
        int index;
        int count;
        int alignment;
    } rows[] = {
        {0, 1, Qt::AlignLeft},
        {0, 3, Qt::AlignLeft}, {1, 3, Qt::AlignHCenter}, {2, 3, Qt::AlignRight},
        {0, 2, Qt::AlignLeft}, {1, 2, Qt::AlignRight},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.index << " of " << row.count);
        EXPECT_EQ(SliderStops::labelAlignment(row.index, row.count), row.alignment);
    }
}
