#include "NotchGeometry.h"
#include "TestScreens.h"

#include <gtest/gtest.h>

#include <limits>

TEST(NotchGeometry, closedNotchOfAScreen)
{
    ScreenInfo oneArea = notchedScreen();
    oneArea.auxiliaryTopRightArea = QRectF();
    struct Row {
        const char *tag;
        ScreenInfo screen;
        NotchGeometry expected;
    } rows[] = {
        {"no housing: the virtual notch", plainScreen(), {QSizeF(80, 24), false}},
        {"housing: width between the auxiliary areas, inset as height", notchedScreen(), {QSizeF(192, 32), true}},
        {"an absent auxiliary area counts as 0", oneArea, {QSizeF(852, 32), true}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(NotchGeometry::forScreen(row.screen), row.expected);
    }
    EXPECT_EQ(NotchGeometry::forScreen(std::optional<ScreenInfo>()), (NotchGeometry{QSizeF(80, 24), false}));
}

TEST(NotchGeometry, preferredScreenChoice)
{
    const ScreenInfo main = plainScreen(QStringLiteral("11"), QRectF(0, 0, 1920, 1080));
    const ScreenInfo notched = notchedScreen(QStringLiteral("22"));
    const ScreenInfo other = plainScreen(QStringLiteral("33"));
    struct Row {
        const char *tag;
        QList<ScreenInfo> screens;
        QString preferred;
        std::optional<QString> expected;
        std::optional<QString> panelScreen;
    } rows[] = {
        {"nothing stored: the first notched screen", {main, notched}, QString(), QStringLiteral("22"), QStringLiteral("22")},
        {"nothing stored, no notch: the main screen", {main, other}, QString(), QStringLiteral("11"), QStringLiteral("11")},
        {"stored and connected", {main, notched, other}, QStringLiteral("33"), QStringLiteral("33"), QStringLiteral("33")},
        {"stored but disconnected: nothing, though a notch exists", {main, notched}, QStringLiteral("99"), std::nullopt, QStringLiteral("11")},
        {"no screens at all", {}, QString(), std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto preferred = NotchGeometry::preferredScreen(row.screens, row.preferred);
        EXPECT_EQ(preferred ? std::optional<QString>(preferred->displayID) : std::nullopt, row.expected);
        const auto panel = NotchGeometry::panelScreen(row.screens, row.preferred);
        EXPECT_EQ(panel ? std::optional<QString>(panel->displayID) : std::nullopt, row.panelScreen);
    }
}

TEST(NotchGeometry, panelSizeAndPlacement)
{
    EXPECT_EQ(NotchGeometry::panelSize(true), QSizeF(614, 670));
    EXPECT_EQ(NotchGeometry::panelSize(false), QSizeF(614, 673));
    // Centred; from the top edge where the screen has a camera housing or no panel along the top,
    // else from that panel's lower edge.
    const auto screen = [](QRectF frame, qreal topPanel, bool housing) {
        ScreenInfo info;
        info.frame = frame;
        info.topPanelHeight = topPanel;
        if (housing) {
            info.safeAreaTopInset = 32;
            info.auxiliaryTopLeftArea = QRectF(frame.left(), frame.top(), frame.width() / 2 - 100, 32);
            info.auxiliaryTopRightArea = QRectF(frame.center().x() + 100, frame.top(), frame.width() / 2 - 100, 32);
        }
        return info;
    };
    struct Row {
        const char *tag;
        ScreenInfo screen;
        QSizeF size;
        QPointF origin;
    } rows[] = {
        {"housing", screen(QRectF(0, 0, 1512, 982), 0, true), QSizeF(614, 670), QPointF(449, 0)},
        {"housing under a top panel", screen(QRectF(0, 0, 1512, 982), 32, true), QSizeF(614, 670), QPointF(449, 0)},
        {"no panel, screen above the main one", screen(QRectF(1512, -100, 1920, 1080), 0, false), QSizeF(614, 673),
         QPointF(2165, -100)},
        {"GNOME's top bar", screen(QRectF(0, 0, 1280, 720), 32, false), QSizeF(614, 673), QPointF(333, 32)},
        {"top panel on a second screen", screen(QRectF(1280, -100, 1920, 1080), 28, false), QSizeF(614, 673),
         QPointF(1933, -72)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(NotchGeometry::panelOrigin(row.screen, row.size), row.origin);
    }
}

TEST(NotchGeometry, hitAreaRules)
{
    const QRectF bounds(0, 0, 614, 670);
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    const qreal inf = std::numeric_limits<qreal>::infinity();
    struct Row {
        const char *tag;
        std::optional<QRectF> rect;
        std::optional<QRectF> expected;
    } rows[] = {
        {"38 tall: used as it is", QRectF(200, 0, 200, 38), QRectF(200, 0, 200, 38)},
        {"39 tall: grows by 4 on every side", QRectF(200, 0, 200, 39), QRectF(196, -4, 208, 47)},
        {"clipped to the content before growing", QRectF(500, 600, 200, 100), QRectF(496, 596, 122, 78)},
        {"absent", std::nullopt, std::nullopt},
        {"empty", QRectF(10, 10, 0, 30), std::nullopt},
        {"not-a-number height", QRectF(10, 10, 30, nan), std::nullopt},
        {"infinite width", QRectF(10, 10, inf, 30), std::nullopt},
        {"wholly outside the content", QRectF(700, 700, 50, 50), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(NotchGeometry::hitArea(row.rect, bounds), row.expected);
    }
}

TEST(NotchGeometry, hitAreaContainsIsHalfOpen)
{
    const QRectF area(10, 0, 100, 38);
    struct Row {
        QPointF point;
        bool inside;
    } rows[] = {{{10, 0}, true}, {{109.5, 37.5}, true}, {{110, 10}, false}, {{50, 38}, false}, {{9.9, 10}, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.x() << "," << row.point.y());
        EXPECT_EQ(NotchGeometry::hitAreaContains(area, row.point), row.inside);
    }
}
