#include "BadgeGradients.h"
#include "BrimletFonts.h"
#include "HoldToConfirmController.h"
#include "ManualClock.h"
#include "QmlHarness.h"
#include "Scheduler.h"
#include "SymbolCatalog.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QVariant prop(QObject *object, const char *name)
{
    return object ? object->property(name) : QVariant();
}

} // namespace

TEST(ControlsView, rowHeightFollowsItsSubtitleAndItsBadgeDefaultsToBlue)
{
    const struct {
        const char *tag;
        QByteArray qml;
        double minHeight;
        double maxHeight;
        bool badge;
    } rows[] = {
        {"title only", "SettingsRowContent { title: \"Show in menu bar\" }", 46, 46, false},
        {"with subtitle", "SettingsRowContent { title: \"T\"; subtitle: \"Short\" }", 62, 70, false},
        {"wrapping subtitle",
         "SettingsRowContent { title: \"T\"; subtitleMaxWidth: 60; subtitle: \"A subtitle long enough to wrap\" }", 71, 400, false},
        {"icon, tall trailing view", "SettingsRowContent { title: \"T\"; icon: \"lock.fill\"; Rectangle { implicitWidth: 10; implicitHeight: 80 } }",
         80, 80, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        QmlHarness harness;
        QQuickItem *item = harness.load(row.qml, {}, {0, 0});
        ASSERT_TRUE(item) << harness.errors().toStdString();
        EXPECT_GE(item->implicitHeight(), row.minHeight);
        EXPECT_LE(item->implicitHeight(), row.maxHeight);
        QQuickItem *badge = harness.find("rowBadge");
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->isVisible(), row.badge);
        if (row.badge) {
            EXPECT_EQ(prop(badge, "firstColor").value<QColor>(), BadgeGradients::colors(BadgeGradients::Name::blue).first());
        }
    }
}

TEST(ControlsView, badgeWithEmptyGradientCastsAClearShadow)
{
    QmlHarness harness;
    QQuickItem *badge = harness.load("SettingsBadgeIcon { icon: \"lock.fill\"; gradient: [] }", {}, {0, 0});
    ASSERT_TRUE(badge) << harness.errors().toStdString();
    EXPECT_EQ(prop(badge, "firstColor").value<QColor>().alpha(), 0);
    EXPECT_EQ(badge->implicitWidth(), 26);
}

TEST(ControlsView, infoButtonOpensAWrappingPopoverAndClosesOnTheNextClick)
{
    QmlHarness harness;
    const QByteArray text = "Brimlet waits this long before it stops looking for your face and lets you type instead.";
    QQuickItem *row = harness.load("SettingsRowContent { title: \"Timeout\"; info: \"" + text + "\" }");
    ASSERT_TRUE(row) << harness.errors().toStdString();
    QQuickItem *info = harness.find("rowInfo");
    ASSERT_TRUE(info && info->isVisible());
    EXPECT_EQ(prop(info, "isPresented").toBool(), false);

    harness.click(info);
    EXPECT_EQ(prop(info, "isPresented").toBool(), true);
    auto *popover = info->findChild<QObject *>(QStringLiteral("infoPopover"));
    ASSERT_TRUE(popover);
    EXPECT_TRUE(prop(popover, "visible").toBool());
    QQuickItem *label = qobject_cast<QQuickItem *>(prop(popover, "contentItem").value<QObject *>());
    ASSERT_TRUE(label);
    EXPECT_EQ(prop(label, "text").toString(), QString::fromUtf8(text));
    EXPECT_LE(label->width(), 220.5);
    EXPECT_GT(prop(label, "lineCount").toInt(), 1);

    harness.click(info);
    EXPECT_EQ(prop(info, "isPresented").toBool(), false);
}

TEST(ControlsView, buttonsCallTheirActionOnlyWhileEnabled)
{
    const struct {
        const char *tag;
        QByteArray qml;
        const char *signal;
        bool enabled;
    } rows[] = {
        {"action", "SettingsActionButton { title: \"Delete\"; isDestructive: true }", SIGNAL(clicked()), true},
        {"action disabled", "SettingsActionButton { title: \"Delete\"; isEnabled: false }", SIGNAL(clicked()), false},
        {"primary", "SettingsPrimaryButton { title: \"Add Face\" }", SIGNAL(clicked()), true},
        {"primary disabled", "SettingsPrimaryButton { title: \"Add Face\"; isEnabled: false }", SIGNAL(clicked()), false},
        {"action row", "SettingsActionRowContent { title: \"Reset\"; buttonTitle: \"Reset\" }", SIGNAL(clicked()), true},
        {"action row disabled", "SettingsActionRowContent { title: \"Reset\"; buttonTitle: \"Reset\"; isEnabled: false }",
         SIGNAL(clicked()), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        QmlHarness harness;
        QQuickItem *item = harness.load(row.qml, {}, {0, 0});
        ASSERT_TRUE(item) << harness.errors().toStdString();
        QQuickItem *button = harness.find("rowActionButton");
        if (!button)
            button = item;
        QSignalSpy clicked(item, row.signal);
        harness.click(button);
        EXPECT_EQ(clicked.count(), row.enabled ? 1 : 0);
        EXPECT_DOUBLE_EQ(button->opacity(), row.enabled ? 1.0 : 0.4);
    }
}

TEST(ControlsView, compactSliderReportsEveryChangeAndDimsWhenDisabled)
{
    QmlHarness harness;
    QQuickItem *slider = harness.load("CapsuleSlider { property real reported: -1; value: 0.125; "
                                      "icon: \"speaker.wave.2.fill\"; label: \"Sound\"; "
                                      "onEditingChanged: (value) => reported = value }",
                                      {}, {200, 0});
    ASSERT_TRUE(slider) << harness.errors().toStdString();
    EXPECT_EQ(harness.find("percentText")->property("text").toString(), QStringLiteral("13%"));
    EXPECT_DOUBLE_EQ(slider->height(), 28);
    // A press without a move sets the value at the pressed point.
    harness.press(slider, {-50, 0});
    EXPECT_DOUBLE_EQ(slider->property("reported").toDouble(), 0.25);
    harness.moveBy(slider, {-50 + 90, 0});
    EXPECT_DOUBLE_EQ(slider->property("reported").toDouble(), 0.7);
    harness.release(slider, {40, 0});
    // The slider keeps no value of its own: it shows what its caller gives.
    EXPECT_EQ(harness.find("percentText")->property("text").toString(), QStringLiteral("13%"));
    slider->setProperty("value", 1.4);
    EXPECT_EQ(harness.find("percentText")->property("text").toString(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(harness.find("fill")->width(), 200);
    slider->setProperty("isEnabled", false);
    EXPECT_DOUBLE_EQ(slider->opacity(), 0.45);
    harness.click(slider);
    EXPECT_DOUBLE_EQ(slider->property("reported").toDouble(), 0.7);
}

TEST(ControlsView, toggleReportsTheFlipAndKeepsShowingItsBinding)
{
    QmlHarness harness;
    QQuickItem *toggle = harness.load("BrimletToggle { }", {{QStringLiteral("isOn"), false}}, {0, 0});
    ASSERT_TRUE(toggle) << harness.errors().toStdString();
    QSignalSpy edited(toggle, SIGNAL(edited(bool)));
    harness.click(toggle);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toBool(), true);
    EXPECT_FALSE(prop(toggle, "checked").toBool());  // the owner decides
    toggle->setProperty("isOn", true);
    EXPECT_TRUE(prop(toggle, "checked").toBool());
    harness.click(toggle);
    ASSERT_EQ(edited.count(), 2);
    EXPECT_EQ(edited.at(1).at(0).toBool(), false);
}

TEST(ControlsView, holdToConfirmFiresOnceForAFullHoldAndNeverForAnEarlyRelease)
{
    QmlHarness harness;
    QQuickItem *button = harness.load("HoldToConfirmButton { title: \"Hold to Remove\"; holdDuration: 3 }", {}, {0, 0});
    ASSERT_TRUE(button) << harness.errors().toStdString();
    auto *controller = button->findChild<HoldToConfirmController *>(QStringLiteral("holdController"));
    ASSERT_TRUE(controller);
    ManualClock clock;
    Scheduler scheduler(clock);
    controller->setScheduler(scheduler);
    QSignalSpy confirmed(button, SIGNAL(confirmed()));

    harness.press(button);
    clock.advance(2s);
    harness.release(button);
    clock.advance(5s);
    EXPECT_EQ(confirmed.count(), 0);

    harness.press(button);
    clock.advance(3s);
    harness.release(button);
    EXPECT_EQ(confirmed.count(), 1);

    // Drifting off the button ends the hold.
    harness.press(button);
    harness.moveBy(button, {0, 12});
    clock.advance(3s);
    harness.release(button, {0, 12});
    EXPECT_EQ(confirmed.count(), 1);
}

TEST(ControlsView, emptyStateIsAtLeast340HighAndShowsItsCaptionOnlyWhenGiven)
{
    for (const bool withCaption : {false, true}) {
        SCOPED_TRACE(withCaption ? "caption" : "no caption");
        QmlHarness harness;
        QByteArray qml = "SettingsEmptyStateView { icon: \"person.crop.circle.fill\"; message: \"No faces yet\"; buttonTitle: \"Add Face\"";
        if (withCaption)
            qml += "; caption: \"Faces stay on this Mac\"";
        QQuickItem *view = harness.load(qml + " }", {}, {400, 0});
        ASSERT_TRUE(view) << harness.errors().toStdString();
        EXPECT_GE(view->implicitHeight(), 340);
        EXPECT_EQ(harness.find("emptyCaption")->isVisible(), withCaption);
        EXPECT_EQ(prop(harness.find("emptyMessage"), "text").toString(), QStringLiteral("No faces yet"));
        view->setHeight(view->implicitHeight());
        QSignalSpy clicked(view, SIGNAL(clicked()));
        harness.click(harness.find("emptyButton"));
        EXPECT_EQ(clicked.count(), 1);
    }
}

TEST(ControlsView, groupStacksRowsAndDividersWithoutSpacing)
{
    QmlHarness harness;
    QQuickItem *group = harness.load(
        "ColumnLayout { width: 400\n"
        "  SettingsSectionTitle { text: \"Unlock\" }\n"
        "  SettingsGroup { objectName: \"group\"\n"
        "    SettingsRowContent { title: \"A\"; icon: \"lock.fill\" }\n"
        "    SettingsGroupDivider { objectName: \"divider\"; hasLeadingIcon: true }\n"
        "    SettingsRowContent { title: \"B\" }\n"
        "  }\n"
        "  SettingsCaption { text: \"Text\" }\n"
        "}");
    ASSERT_TRUE(group) << harness.errors().toStdString();
    QQuickItem *card = harness.find("group");
    ASSERT_TRUE(card);
    EXPECT_NEAR(card->implicitHeight(), 46 + 0.5 + 46, 0.5);
    EXPECT_DOUBLE_EQ(card->width(), 400);
    QQuickItem *divider = harness.find("divider");
    ASSERT_TRUE(divider);
    const QQuickItem *line = divider->childItems().first();
    EXPECT_DOUBLE_EQ(line->x(), 52);
    EXPECT_DOUBLE_EQ(line->width(), 400 - 52 - 14);
}

TEST(ControlsView, symbolImageDrawsTheMappedGlyphOrTheFallback)
{
    const struct {
        const char *name;
        bool known;
    } rows[] = {{"lock.fill", true}, {"arrow.triangle.2.circlepath.circle.fill", true}, {"not.a.symbol", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QmlHarness harness;
        QQuickItem *image = harness.load(QByteArray("SymbolImage { name: \"") + row.name + "\" }", {}, {0, 0});
        ASSERT_TRUE(image) << harness.errors().toStdString();
        const QString text = prop(image, "text").toString();
        ASSERT_EQ(text.toUcs4().size(), 1);
        const char32_t codePoint = text.toUcs4().first();
        EXPECT_EQ(codePoint == SymbolCatalog::fallbackCodePoint, !row.known);
        EXPECT_EQ(QFontInfo(prop(image, "font").value<QFont>()).family(), QStringLiteral("Material Icons"));
    }
}

TEST(ControlsView, rowTitleStartsAfterTheBadgeWhateverTheRowWidth)
{
    QmlHarness harness;
    QQuickItem *row = harness.load("SettingsRowContent { title: \"Show in menu bar\"; icon: \"menubar.dock.rectangle\"; BrimletToggle { } }",
                                   {}, {560, 0});
    ASSERT_TRUE(row) << harness.errors().toStdString();
    QQuickItem *title = harness.find("rowTitle");
    ASSERT_TRUE(title);
    EXPECT_DOUBLE_EQ(title->mapToItem(row, QPointF(0, 0)).x(), 14 + 26 + 12);
    QQuickItem *trailing = harness.find("rowTrailing");
    EXPECT_DOUBLE_EQ(trailing->mapToItem(row, QPointF(trailing->width(), 0)).x(), 560 - 14);
}

// Texts that name no family are set in the interface font, not in the desktop's fallback.
TEST(ControlsView, textsWithoutAFamilyUseTheInterfaceFont)
{
    const QFont before = QGuiApplication::font();
    BrimletFonts::useInterfaceFontByDefault();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Controls.Basic\n"
                      "Column { Text { objectName: \"plain\"; text: \"Nothing playing\" }"
                      " Label { objectName: \"label\"; text: \"All tools\" } }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << qPrintable(component.errorString());
    for (const char *name : {"plain", "label"}) {
        SCOPED_TRACE(name);
        const QFont font = root->findChild<QObject *>(QLatin1String(name))->property("font").value<QFont>();
        EXPECT_EQ(QFontInfo(font).family(), BrimletFonts::interfaceFamily());
    }
    root.reset();
    QGuiApplication::setFont(before);
}
