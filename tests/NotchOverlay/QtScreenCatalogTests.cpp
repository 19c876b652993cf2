#include "FakeDesktopTopArea.h"
#include "NotchGeometry.h"
#include "QtScreenCatalog.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

TEST(QtScreenCatalog, builtInConnectors)
{
    struct Row {
        const char *name;
        bool builtIn;
    } rows[] = {{"eDP-1", true}, {"LVDS-1", true}, {"DSI-1", true}, {"edp-2", true},
                {"HDMI-1", false}, {"DP-1", false}, {"", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QtScreenCatalog::isBuiltInConnector(QString::fromLatin1(row.name)), row.builtIn);
    }
}

TEST(QtScreenCatalog, displayIDIsAStableDecimalNumberPerMonitor)
{
    const QString id = QtScreenCatalog::stableDisplayID(QStringLiteral("AUO"), QStringLiteral("B140"), QStringLiteral("123"), QStringLiteral("eDP-1"));
    bool ok = false;
    id.toUInt(&ok);
    EXPECT_TRUE(ok) << id.toStdString();
    EXPECT_EQ(id, QtScreenCatalog::stableDisplayID(QStringLiteral("AUO"), QStringLiteral("B140"), QStringLiteral("123"), QStringLiteral("eDP-1")));
    EXPECT_NE(id, QtScreenCatalog::stableDisplayID(QStringLiteral("AUO"), QStringLiteral("B140"), QStringLiteral("124"), QStringLiteral("eDP-1")));
    // Fields do not run into each other.
    EXPECT_NE(QtScreenCatalog::stableDisplayID(QStringLiteral("AB"), QStringLiteral("C"), {}, {}),
              QtScreenCatalog::stableDisplayID(QStringLiteral("A"), QStringLiteral("BC"), {}, {}));
}

TEST(QtScreenCatalog, qtScreensHaveNoNotchSoTheVirtualNotchApplies)
{
    QtScreenCatalog catalog;
    const auto screens = catalog.screens();
    ASSERT_FALSE(screens.isEmpty());
    EXPECT_EQ(screens.first().name, QGuiApplication::primaryScreen()->name());
    EXPECT_EQ(screens.first().frame, QRectF(QGuiApplication::primaryScreen()->geometry()));
    for (const ScreenInfo &screen : screens)
        EXPECT_EQ(NotchGeometry::forScreen(screen), (NotchGeometry{QSizeF(80, 24), false}));
}

// A desktop that hides its top panel for a full-screen window leaves the work area as it was: the
// primary screen then has no top panel, and the change is the screens'.
TEST(QtScreenCatalog, aHiddenTopPanelIsNone)
{
    FakeDesktopTopArea topArea;
    QtScreenCatalog catalog(topArea);
    int changes = 0;
    QObject::connect(&catalog, &ScreenCatalog::screensChanged, [&] { ++changes; });
    const qreal shown = catalog.screens().first().topPanelHeight;
    topArea.setTopPanelHidden(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(catalog.screens().first().topPanelHeight, 0);
    topArea.setTopPanelHidden(false);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(catalog.screens().first().topPanelHeight, shown);
}
