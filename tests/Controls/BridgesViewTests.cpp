#include "QmlHarness.h"
#include "SettingsTabIcon.h"
#include "UnlockStillImage.h"
#include "WindowConfigurator.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

TEST(WindowConfigurator, stylesTheFirstWindowOnceAfterTheCurrentEvent)
{
    QQuickWindow window;
    window.setGeometry(120, 80, 300, 400);
    window.show();
    auto *configurator = new WindowConfigurator;
    configurator->setParentItem(window.contentItem());
    EXPECT_TRUE(configurator->hasConfigured());
    EXPECT_EQ(window.geometry().size(), QSize(300, 400));  // not yet: deferred

    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.geometry(), QRect(120, 80, 500, 620));
    EXPECT_EQ(window.minimumSize(), QSize(500, 620));
    EXPECT_EQ(window.maximumSize(), QSize(500, 620));
    EXPECT_FALSE(window.flags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));

    // Moved into another window it does nothing more.
    QQuickWindow other;
    other.setGeometry(10, 10, 200, 200);
    configurator->setParentItem(other.contentItem());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(other.geometry(), QRect(10, 10, 200, 200));
}

TEST(WindowConfigurator, aWindowClosedBeforeTheStylingIsLeftAlone)
{
    auto window = std::make_unique<QQuickWindow>();
    auto *configurator = new WindowConfigurator(window->contentItem());
    EXPECT_TRUE(configurator->hasConfigured());
    window.reset();
    QCoreApplication::sendPostedEvents();  // must not touch the destroyed window
    SUCCEED();
}

TEST(BridgesView, backdropFollowsThePalette)
{
    const QPalette saved = QGuiApplication::palette();
    QmlHarness harness;
    QQuickItem *item = harness.load("Item { VisualEffectView { objectName: \"backdrop\"; anchors.fill: parent } }");
    ASSERT_TRUE(item) << harness.errors().toStdString();
    QObject *backdrop = harness.find("backdrop");
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QGuiApplication::setPalette(dark);
    EXPECT_EQ(backdrop->property("color").value<QColor>(), QColor(30, 30, 30));
    QGuiApplication::setPalette(saved);
    EXPECT_EQ(backdrop->property("color").value<QColor>(), saved.color(QPalette::Window));
}

// This executable links the controls kit alone, so the still must come from the kit's own resources.
TEST(BridgesView, stillThumbnailShowsTheScanStillWhereverThePickerDrawsIt)
{
    const QImage expected(QStringLiteral(BRIMLET_SOURCE_DIR "/resources/scan-media/unlockstatic.png"));
    ASSERT_FALSE(expected.isNull());
    EXPECT_TRUE(QImage(UnlockStillImage::resourcePath()) == expected);

    struct Row {
        const char *tag;
        QByteArray qml;
        const char *still;
    };
    const Row rows[] = {
        {"thumbnail alone", "Item { UnlockStillThumbnail { objectName: \"still\"; width: 18; height: 18 } }", "still"},
        {"minimal preview", "UnlockAnimationPreview { style: \"minimal\" }", "minimalStill"},
        {"original preview", "UnlockAnimationPreview { style: \"original\" }", "originalStill"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QmlHarness harness;
        ASSERT_TRUE(harness.load(row.qml, {}, {})) << harness.errors().toStdString();
        QQuickItem *still = harness.find(row.still);
        ASSERT_TRUE(still);
        EXPECT_EQ(still->property("source").toUrl(), QUrl(QStringLiteral("qrc:/brimlet/controls/unlockstatic.png")));
        EXPECT_EQ(still->property("status").toInt(), 1);  // Image.Ready
        EXPECT_EQ(still->property("sourceSize").toSize(), expected.size());
        EXPECT_TRUE(still->isVisible());
        EXPECT_GT(still->width(), 0);
        EXPECT_GT(still->height(), 0);
    }
}

TEST(BridgesView, tabIconsReachQmlAsKindAndName)
{
    QmlHarness harness;
    QQuickItem *item = harness.load("Item { property var icon; property string shown: icon ? icon.name : \"\" }");
    ASSERT_TRUE(item) << harness.errors().toStdString();
    item->setProperty("icon", QVariant::fromValue(SettingsTabIcon::asset(QStringLiteral("faceTab"))));
    EXPECT_EQ(item->property("shown").toString(), QStringLiteral("faceTab"));
    EXPECT_EQ(SettingsTabIcon::system(QStringLiteral("gearshape.fill")).kind(), SettingsTabIcon::Kind::system);
}
