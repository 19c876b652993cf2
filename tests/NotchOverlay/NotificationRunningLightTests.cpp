#include "NotchShape.h"
#include "NotificationRunningLight.h"
#include "NotificationRunningLightItem.h"
#include "PathTrimming.h"

#include "Clock.h"
#include "TestWait.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

TEST(NotificationRunningLight, intensityOverTheGlow)
{
    struct Row {
        const char *tag;
        qreal t;
        bool continuous;
        qreal intensity;
    } rows[] = {
        {"first frame is dark", 0, false, 0},
        {"half way in", 0.175, false, 0.5},
        {"full at 0.35 s", 0.35, false, 1},
        {"fade starts at 4.55 s", 4.55, false, 1},
        {"half faded", 4.775, false, 0.5},
        {"dark at 5 s", 5, false, 0},
        {"still dark after", 6, false, 0},
        {"continuous never fades", 60, true, 1},
        {"a start in the future stays dark", -2, false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_NEAR(NotificationRunningLight::frame(row.t, row.continuous).intensity, row.intensity, 1e-9);
    }
    const auto f = NotificationRunningLight::frame(1, false);
    EXPECT_NEAR(f.breathing, 0.88 + 0.12 * std::sin(3.2), 1e-12);
    EXPECT_NEAR(f.head, 0.46, 1e-12);
    EXPECT_NEAR(NotificationRunningLight::frame(-1, false).head, 0, 1e-12);
}

TEST(NotificationRunningLight, beamIntervals)
{
    using Intervals = QList<QPair<qreal, qreal>>;
    struct Row {
        const char *tag;
        qreal progress;
        qreal length;
        Intervals expected;
    } rows[] = {
        {"inside the rim", 0.3, 0.14, {{0.16, 0.3}}},
        {"whole laps do not matter", 2.3, 0.14, {{0.16, 0.3}}},
        {"across the start: two pieces", 0.05, 0.14, {{0, 0.05}, {0.91, 1}}},
        {"length 0 is a hundredth", 0.5, 0, {{0.49, 0.5}}},
        {"length 1 leaves a thousandth", 0.5, 1, {{0, 0.5}, {0.501, 1}}},
        {"negative progress wraps", -0.2, 0.1, {{0.7, 0.8}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const Intervals actual = NotificationRunningLight::beamIntervals(row.progress, row.length);
        ASSERT_EQ(actual.size(), row.expected.size());
        for (int i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i].first, row.expected[i].first, 1e-9);
            EXPECT_NEAR(actual[i].second, row.expected[i].second, 1e-9);
        }
    }
}

TEST(NotificationRunningLight, beamsAreCutFromTheRimByArcLength)
{
    const QPainterPath rim = NotchOpenRimShape{16, 60, NotchPanelStyle::notch}.path(QRectF(0, 0, 252, 200));
    const qreal total = PathTrimming::length(rim);
    ASSERT_GT(total, 0);
    struct Row {
        qreal from;
        qreal to;
    } rows[] = {{0, 0.1}, {0.2, 0.5}, {0.45, 0.55}, {0.9, 1}, {0, 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << "..." << row.to);
        const QPainterPath piece = PathTrimming::trimmed(rim, row.from, row.to);
        EXPECT_NEAR(PathTrimming::length(piece), (row.to - row.from) * total, total * 1e-3);
        EXPECT_LE(QLineF(PathTrimming::pointAtFraction(piece, 0), PathTrimming::pointAtFraction(rim, row.from)).length(), 0.05);
        EXPECT_LE(QLineF(PathTrimming::pointAtFraction(piece, 1), PathTrimming::pointAtFraction(rim, row.to)).length(), 0.05);
    }
    EXPECT_TRUE(PathTrimming::trimmed(rim, 0.5, 0.5).isEmpty());
}

TEST(NotificationRunningLight, aWrappingBeamHasNoGapAndNoOverlap)
{
    const QPainterPath rim = NotchOpenRimShape{48, 48, NotchPanelStyle::pill}.path(QRectF(0, 0, 380, 175));
    const qreal total = PathTrimming::length(rim);
    const auto intervals = NotificationRunningLight::beamIntervals(1.1, 0.32);
    ASSERT_EQ(intervals.size(), 2);
    const QPainterPath atStart = PathTrimming::trimmed(rim, intervals[0].first, intervals[0].second);
    const QPainterPath atEnd = PathTrimming::trimmed(rim, intervals[1].first, intervals[1].second);
    EXPECT_NEAR(PathTrimming::length(atStart) + PathTrimming::length(atEnd), 0.32 * total, total * 1e-3);
    // One piece ends at the rim's end, the other starts at the rim's start.
    EXPECT_LE(QLineF(PathTrimming::pointAtFraction(atEnd, 1), QPointF(380 - 48, 0)).length(), 0.05);
    EXPECT_LE(QLineF(PathTrimming::pointAtFraction(atStart, 0), QPointF(48, 0)).length(), 0.05);
}

TEST(NotificationRunningLight, itemDrawsNothingAtTheEdgesOfTheGlow)
{
    NotificationRunningLightItem item;
    item.setSize(QSizeF(252, 200));
    item.setTopRadius(16);
    item.setBottomRadius(60);
    auto litPixels = [&](qreal t) {
        QImage image(252, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        item.paintAt(&painter, t);
        painter.end();
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lit += qAlpha(image.pixel(x, y)) > 0;
        return lit;
    };
    EXPECT_EQ(litPixels(0), 0);
    EXPECT_GT(litPixels(1), 500);
    EXPECT_EQ(litPixels(5), 0);
    item.setContinuous(true);
    EXPECT_GT(litPixels(5), 500);
}

TEST(NotificationRunningLightItem, asksForFramesOnlyWhileAGlowRunsAndItIsVisible)
{
    struct Row {
        const char *tag;
        bool visible;
        qreal opacity;
        qreal startedSecondsAgo;  // negative: no glow has started
        bool continuous;
        bool expectsFrames;
    };
    const Row rows[] = {
        {"idle panel: no glow, hidden light", false, 0, -1, false, false},
        {"hidden light of an old glow", false, 0, 2, false, false},
        {"transparent light", true, 0, 2, false, false},
        {"glow faded out, light still shown", true, 1, 6, false, false},
        {"glow running", true, 1, 1, false, true},
        {"continuous glow long after its start", true, 1, 60, true, true},
    };
    // A window that redraws on every frame: the panel's frames are counted against its frames,
    // not against wall time.
    QQuickWindow reference;
    reference.resize(100, 40);
    // Parented after construction, as QML does: the scene change then reaches the item's override.
    auto *pacer = new NotificationRunningLightItem;
    pacer->setParentItem(reference.contentItem());
    pacer->setSize(QSizeF(100, 40));
    pacer->setContinuous(true);
    pacer->setStartTime(SystemClock::shared().wallNow());
    int referenceFrames = 0;
    QObject::connect(&reference, &QQuickWindow::frameSwapped, &reference, [&] { ++referenceFrames; }, Qt::DirectConnection);
    reference.show();

    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QQuickWindow panel;
        panel.resize(200, 60);
        auto *light = new NotificationRunningLightItem;
        light->setParentItem(panel.contentItem());
        light->setSize(QSizeF(200, 60));
        light->setVisible(row.visible);
        light->setOpacity(row.opacity);
        light->setContinuous(row.continuous);
        if (row.startedSecondsAgo >= 0)
            light->setStartTime(SystemClock::shared().wallNow().addMSecs(qint64(-row.startedSecondsAgo * 1000)));
        std::atomic<int> panelFrames = 0;
        QObject::connect(&panel, &QQuickWindow::frameSwapped, &panel, [&] { ++panelFrames; }, Qt::DirectConnection);
        panel.show();
        ASSERT_TRUE(waitUntil([&] { return panelFrames > 0; }));  // the first picture
        const int before = panelFrames;
        const int start = referenceFrames;
        ASSERT_TRUE(waitUntil([&] { return referenceFrames >= start + 12; }));
        EXPECT_EQ(light->isRunning(), row.expectsFrames);
        if (row.expectsFrames)
            EXPECT_GE(panelFrames - before, 6);
        else
            EXPECT_EQ(panelFrames - before, 0);
    }
}

TEST(NotificationRunningLight, haloAroundTheRimFitsInsideTheItem)
{
    const qreal margin = NotificationRunningLightItem::haloMarginPoints;
    struct Row { const char *tag; const char *style; qreal top; qreal bottom; QSizeF body; };
    const Row rows[] = {{"notch", "notch", 6, 14, {208, 32}}, {"open island", "notch", 16, 60, {380, 175}},
                        {"pill", "pill", 12, 12, {80, 24}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        NotificationRunningLightItem item;
        item.setSize(row.body + QSizeF(2 * margin, 2 * margin));
        item.setPanelStyle(QString::fromLatin1(row.style));
        item.setTopRadius(row.top);
        item.setBottomRadius(row.bottom);
        item.setContinuous(true);
        const QSize size = item.size().toSize();
        // Several moments, so that the beams and their shadows pass every part of the rim.
        int outsideBody = 0;
        for (qreal t = 0.4; t < 2.6; t += 0.1) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            item.paintAt(&painter, t);
            painter.end();
            for (int y = 0; y < size.height(); ++y) {
                ASSERT_EQ(qAlpha(image.pixel(0, y)), 0) << "cut off at the left, t " << t;
                ASSERT_EQ(qAlpha(image.pixel(size.width() - 1, y)), 0) << "cut off at the right, t " << t;
            }
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(qAlpha(image.pixel(x, size.height() - 1)), 0) << "cut off at the bottom, t " << t;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    outsideBody += !QRectF(margin, margin, row.body.width(), row.body.height()).contains(x + 0.5, y + 0.5)
                                   && qAlpha(image.pixel(x, y)) > 0;
        }
        EXPECT_GT(outsideBody, 0);  // the halo does reach beyond the body
    }
}
