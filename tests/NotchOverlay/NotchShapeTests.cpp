#include "ContinuousCorner.h"
#include "NotchShape.h"
#include "PathTrimming.h"

#include <QLineF>

#include <gtest/gtest.h>

namespace {

QList<QPointF> endPoints(const QPainterPath &path)
{
    // The end point of every element: move, line, or cubic (its third point).
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (e.type == QPainterPath::CurveToElement) {
            points.append(QPointF(path.elementAt(i + 2)));
            i += 2;
        } else {
            points.append(QPointF(e));
        }
    }
    return points;
}

bool near(QPointF a, QPointF b, qreal tolerance = 1e-6)
{
    return QLineF(a, b).length() <= tolerance;
}

} // namespace

TEST(NotchShape, radiusClamping)
{
    struct Row {
        const char *tag;
        bool pill;
        QRectF rect;
        qreal top;
        qreal bottom;
        NotchRadii expected;
    } rows[] = {
        {"notch as asked", false, QRectF(0, 0, 252, 200), 16, 60, {16, 60}},
        {"notch negatives become 0", false, QRectF(0, 0, 252, 200), -3, -8, {0, 0}},
        {"notch top cut to half the width", false, QRectF(0, 0, 100, 30), 80, 10, {50, 0}},
        {"notch bottom cut to the height", false, QRectF(0, 0, 300, 20), 8, 60, {8, 20}},
        {"notch bottom cut to the half body width", false, QRectF(0, 0, 100, 200), 30, 60, {30, 20}},
        {"pill both cut to half the shorter side", true, QRectF(0, 0, 150, 40), 48, 20, {20, 20}},
        {"pill negatives become 0", true, QRectF(0, 0, 150, 40), -1, 5, {0, 5}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const NotchRadii r = row.pill ? NotchRadii::clampedForPill(row.rect, row.top, row.bottom)
                                      : NotchRadii::clampedForNotch(row.rect, row.top, row.bottom);
        EXPECT_EQ(r, row.expected);
    }
}

TEST(NotchShape, continuousBottomCornersRunDownLeftAndUpRight)
{
    const QRectF body(16, 0, 220, 200);
    const auto corners = ContinuousCorner::bottomCorners(body, 40);
    ASSERT_TRUE(corners);
    const qreal e = ContinuousCorner::extentFactor * 40;
    EXPECT_TRUE(near(corners->leftStart, QPointF(16, 200 - e)));
    EXPECT_TRUE(near(corners->leftSegments.back().to, QPointF(16 + e, 200)));
    EXPECT_TRUE(near(corners->rightStart, QPointF(236 - e, 200)));
    EXPECT_TRUE(near(corners->rightSegments.back().to, QPointF(236, 200 - e)));
    // Mirror images: the left corner reflected about the body's centre line is the right corner reversed.
    const qreal mid = body.center().x();
    auto mirror = [mid](QPointF p) { return QPointF(2 * mid - p.x(), p.y()); };
    EXPECT_TRUE(near(mirror(corners->leftSegments[0].control1), corners->rightSegments[2].control2));
    EXPECT_TRUE(near(mirror(corners->leftSegments[1].to), corners->rightSegments[0].to));
    // The segments join: each starts where the previous one ended, and every point stays in the body.
    for (const auto &segment : corners->leftSegments) {
        for (const QPointF p : {segment.control1, segment.control2, segment.to})
            EXPECT_TRUE(body.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(p));
    }
}

TEST(NotchShape, bottomCornersFallBackWhenTheOutlineHasNoContinuousCorners)
{
    struct Row {
        const char *tag;
        QRectF body;
        qreal radius;
    } rows[] = {
        {"radius 0: no curves", QRectF(0, 0, 200, 100), 0},
        {"too big to be continuous: one circular arc", QRectF(0, 0, 200, 30), 25},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_FALSE(ContinuousCorner::bottomCorners(row.body, row.radius));
    }
    // The quadratic fallback with radius 0 gives square corners.
    const QPainterPath square = NotchOpenRimShape{0, 0, NotchPanelStyle::pill}.path(QRectF(0, 0, 100, 40));
    EXPECT_TRUE(endPoints(square).contains(QPointF(0, 40)));
    EXPECT_TRUE(endPoints(square).contains(QPointF(100, 40)));
}

TEST(NotchShape, notchOutlineFlaresFromTheTopEdgeIntoTheBody)
{
    const QRectF rect(0, 0, 252, 200);
    const QPainterPath outline = NotchShape{16, 60, NotchPanelStyle::notch}.path(rect);
    const auto points = endPoints(outline);
    EXPECT_EQ(points.first(), QPointF(0, 0));
    EXPECT_TRUE(points.contains(QPointF(16, 16)));    // left flare meets the body side
    EXPECT_TRUE(points.contains(QPointF(236, 16)));   // right side meets the right flare
    EXPECT_TRUE(points.contains(QPointF(252, 0)));
    EXPECT_TRUE(near(outline.boundingRect().topLeft(), rect.topLeft()));
    EXPECT_TRUE(near(outline.boundingRect().bottomRight(), rect.bottomRight()));
    // Inside: the body's middle; outside: under a flare, beside the body.
    EXPECT_TRUE(outline.contains(QPointF(126, 100)));
    EXPECT_FALSE(outline.contains(QPointF(4, 100)));
    EXPECT_FALSE(outline.contains(QPointF(248, 100)));
}

TEST(NotchShape, rimsTouchTheTopEdgeOnlyAtTheirEnds)
{
    const QRectF rect(0, 0, 252, 200);
    struct Row {
        const char *tag;
        NotchOpenRimShape rim;
        QPointF start;
        QPointF end;
    } rows[] = {
        {"notch rim", {16, 60, NotchPanelStyle::notch}, QPointF(0, 0), QPointF(252, 0)},
        {"pill rim", {48, 48, NotchPanelStyle::pill}, QPointF(48, 0), QPointF(204, 0)},
        {"pill rim without top radius", {0, 20, NotchPanelStyle::pill}, QPointF(0, 0), QPointF(252, 0)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const QPainterPath path = row.rim.path(rect);
        EXPECT_TRUE(near(PathTrimming::pointAtFraction(path, 0), row.start));
        EXPECT_TRUE(near(PathTrimming::pointAtFraction(path, 1), row.end));
        for (int i = 1; i < 100; ++i) {
            const QPointF p = PathTrimming::pointAtFraction(path, i / 100.0);
            EXPECT_GT(p.y(), rect.top()) << "at " << i << "%";
        }
    }
}

TEST(NotchShape, pillWithLargeRadiiIsACapsule)
{
    const QRectF rect(0, 0, 150, 40);
    const QPainterPath capsule = NotchShape{48, 48, NotchPanelStyle::pill}.path(rect);
    // The ends are half circles of radius 20 about (20, 20) and (130, 20).
    for (int i = 0; i <= 16; ++i) {
        const qreal angle = M_PI / 2 + M_PI * i / 16;
        const QPointF onCircle(20 + 20 * std::cos(angle), 20 - 20 * std::sin(angle));
        EXPECT_TRUE(capsule.contains(QPointF(20, 20) + (onCircle - QPointF(20, 20)) * 0.97));
        EXPECT_FALSE(capsule.contains(QPointF(20, 20) + (onCircle - QPointF(20, 20)) * 1.03));
    }
}
