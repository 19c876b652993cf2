#include "IslandHomeModel.h"
#include "IslandRuntime.h"
#include "IslandSectionPreferences.h"
#include "FocusAwakeStore.h"

#include "DefaultsStore.h"
#include "FakeSleepInhibitor.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QVariantList variants(const QStringList &list)
{
    QVariantList values;
    for (const QString &item : list)
        values.append(item);
    return values;
}

QObject *findNamed(QObject *root, const char *name)
{
    return root->findChild<QObject *>(QString::fromLatin1(name));
}

// The visible chips of the quick-tool row, in order of their place in the row.
QStringList chipTitles(QQuickItem *row)
{
    QStringList titles;
    for (QQuickItem *chip : row->childItems()) {
        // The Repeater itself sits in the row too.
        if (!chip->isVisible() || !chip->objectName().startsWith(u"chip-"_s))
            continue;
        titles.append(chip->property("title").toString());
    }
    return titles;
}

// The editor over its real preferences, reached through the shared runtime like the island does.
struct HomeToolsEditorTest : testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    std::unique_ptr<IslandSectionPreferences> preferences;
    FakeSleepInhibitor inhibitor;
    FocusAwakeStore utilities{scheduler, inhibitor};
    std::unique_ptr<IslandRuntime> runtime;
    QQmlEngine engine;
    std::unique_ptr<QObject> view;

    void load()
    {
        preferences = std::make_unique<IslandSectionPreferences>(defaults);
        runtime = std::make_unique<IslandRuntime>(*preferences, utilities);
        IslandSectionPreferences::setShared(preferences.get());
        IslandRuntime::setShared(runtime.get());
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Island/IslandCustomizeView.qml"_s));
        view.reset(component.create());
        ASSERT_TRUE(view) << qPrintable(component.errorString());
    }
    ~HomeToolsEditorTest() override
    {
        view.reset();
        IslandRuntime::setShared(nullptr);
        IslandSectionPreferences::setShared(nullptr);
    }
};

} // namespace

TEST(IslandSectionPreferences, homeToolSummaryCountsTheQuickToolsAndFollowsChanges)
{
    DefaultsStore defaults;
    IslandSectionPreferences preferences(defaults);
    EXPECT_EQ(preferences.property("homeToolSummary").toString(), u"4 active on Home"_s);
    QSignalSpy spy(&preferences, &IslandSectionPreferences::homeToolIDsChanged);
    preferences.toggleHomeTool(u"weather"_s);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(preferences.homeToolSummary(), u"5 active on Home"_s);
    preferences.toggleHomeTool(u"calendar"_s);
    preferences.toggleHomeTool(u"everyday"_s);
    EXPECT_EQ(preferences.homeToolSummary(), u"3 active on Home"_s);
}

TEST(IslandSectionPreferences, aQuickToolStoredTwiceIsReadOnceAndRemovedAtOnce)
{
    DefaultsStore defaults;
    defaults.setArray(IslandSectionPreferences::homeToolsKey,
                      variants({u"calendar"_s, u"weather"_s, u"calendar"_s, u"weather"_s, u"devices"_s}));
    IslandSectionPreferences preferences(defaults);
    EXPECT_EQ(preferences.homeToolIDs(), (QStringList{u"calendar"_s, u"weather"_s, u"devices"_s}));
    EXPECT_EQ(preferences.homeToolSummary(), u"3 active on Home"_s);
    preferences.toggleHomeTool(u"calendar"_s);
    EXPECT_EQ(preferences.homeToolIDs(), (QStringList{u"weather"_s, u"devices"_s}));
}

// The count line and the chips read the same list: as many chips as the line says.
TEST_F(HomeToolsEditorTest, countLineMatchesTheChipsShown)
{
    defaults.setArray(IslandSectionPreferences::homeToolsKey,
                      variants({u"calendar"_s, u"weather"_s, u"calendar"_s}));
    ASSERT_NO_FATAL_FAILURE(load());
    auto *count = findNamed(view.get(), "activeCount");
    auto *chips = qobject_cast<QQuickItem *>(findNamed(view.get(), "homeChips"));
    ASSERT_TRUE(count);
    ASSERT_TRUE(chips);
    EXPECT_EQ(count->property("text").toString(), u"2 active on Home"_s);
    EXPECT_EQ(chipTitles(chips).size(), 2);

    preferences->toggleHomeTool(u"devices"_s);
    EXPECT_EQ(count->property("text").toString(), u"3 active on Home"_s);
    EXPECT_EQ(chipTitles(chips).size(), 3);
}

// The home sliders and the tool tiles show one level as the same percentage.
TEST(IslandHomeModel, sliderPercentKeepsTheNamedPercentOfBinaryFractions)
{
    const struct Row {
        double level;
        const char *percent;
    } rows[] = {
        {0.29, "29%"}, {0.57, "57%"}, {0.58, "58%"}, {1.0, "100%"}, {0.0, "0%"}, {std::nan(""), "0%"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(IslandHomeModel::percentText(row.level), QLatin1String(row.percent));
    }
}
