#include "LandmarkGeometry.h"
#include "LivenessCue.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(LivenessCues, eachCueHasItsReadableLabelAndRawName)
{
    const struct Row {
        LivenessCue cue;
        QString label;
        QString raw;
    } rows[] = {
        {LivenessCue::glossGlare, u"Gloss/glare"_s, u"glossGlare"_s},
        {LivenessCue::deviceDetected, u"Device detected"_s, u"deviceDetected"_s},
        {LivenessCue::flatVs3D, u"Flat vs 3D"_s, u"flatVs3D"_s},
        {LivenessCue::depthPose, u"Depth/pose"_s, u"depthPose"_s},
        {LivenessCue::blink, u"Blink"_s, u"blink"_s},
    };
    ASSERT_EQ(LivenessCues::allCases().size(), qsizetype(std::size(rows)));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.raw.toStdString());
        EXPECT_EQ(LivenessCues::label(row.cue), row.label);
        EXPECT_EQ(LivenessCues::valueOf(row.cue), row.raw);
        EXPECT_EQ(LivenessCues::fromValue(row.raw), row.cue);
    }
}

TEST(LandmarkGeometry, centroidOfPointsIsTheirMeanAndNoneWithoutPoints)
{
    EXPECT_EQ(LandmarkGeometry::centroid(QList<QPointF>{}), std::nullopt);
    const auto single = LandmarkGeometry::centroid(QList<QPointF>{{3, -4}});
    ASSERT_TRUE(single);
    EXPECT_EQ(*single, QPointF(3, -4));
    const auto mean = LandmarkGeometry::centroid(QList<QPointF>{{0, 0}, {4, 0}, {4, 2}, {0, 2}, {2, 6}});
    ASSERT_TRUE(mean);
    EXPECT_DOUBLE_EQ(mean->x(), 2.0);
    EXPECT_DOUBLE_EQ(mean->y(), 2.0);
}
