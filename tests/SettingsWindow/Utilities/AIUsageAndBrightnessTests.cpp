#include "AIUsageGroupModel.h"
#include "BrightnessText.h"

#include "AIUsageFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

TEST(BrightnessGroup, percentagesDropTheFraction)
{
    const struct {
        double level;
        int percent;
    } rows[] = {{0, 0}, {0.02, 2}, {0.567, 56}, {0.999, 99}, {1, 100}, {1.5, 100}, {-0.2, 0}, {std::nan(""), 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(BrightnessText::wholePercent(row.level), row.percent);
    }
    EXPECT_EQ(BrightnessText::displaySubtitle(0.567), u"Current screen brightness (56%)"_s);
    EXPECT_EQ(BrightnessText::keyboardSubtitle(0.3), u"Current keyboard brightness (30%)"_s);
}

TEST(BrightnessGroup, keyboardButtonTurnsOffOrRestoresAtLeast40Percent)
{
    const struct {
        double level;
        double lastLit;
        const char *title;
        double sets;
    } rows[] = {
        {0.8, 0.8, "Off", 0},      {0.011, 0.5, "Off", 0}, {0.01, 0.7, "On", 0.7},
        {0, 0.2, "On", 0.4},       {0, 0, "On", 0.4},      {0.005, 0.9, "On", 0.9},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(BrightnessText::keyboardButtonTitle(row.level), QString::fromLatin1(row.title));
        EXPECT_DOUBLE_EQ(BrightnessText::keyboardButtonLevel(row.level, row.lastLit), row.sets);
    }
}

TEST(AIUsageGroup, budgetSubtitleShowsTheWholeDollars)
{
    const struct {
        double budget;
        const char *shown;
    } rows[] = {{30, "30"}, {100, "100"}, {12.9, "12"}, {1e9, "1000000000"},
                {std::numeric_limits<double>::infinity(), "—"}, {std::nan(""), "—"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.shown);
        EXPECT_EQ(AIUsageGroupModel::budgetSubtitle(row.budget),
                  u"Target budget cap for LLM usage (Currently: $"_s + QString::fromUtf8(row.shown) + u')');
    }
}

TEST(AIUsageGroup, telemetrySubtitleCountsTokens)
{
    const struct {
        qint64 tokens;
        const char *count;
    } rows[] = {{0, "0"}, {999, "999"}, {12345, "12.3k"}, {2500000, "2.5M"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(AIUsageGroupModel::telemetrySubtitle(u"Idle"_s, row.tokens),
                  u"Idle ("_s + QString::fromLatin1(row.count) + u" tokens detected this session)"_s);
    }
}

TEST(AIUsageGroup, applicationStates)
{
    const struct {
        bool installed;
        bool running;
        const char *state;
    } rows[] = {{false, false, "Not Installed"}, {true, false, "Installed"}, {true, true, "Active & Running"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.state);
        InstalledAIApp app;
        app.subscriptionTitle = u"Pro"_s;
        app.isInstalled = row.installed;
        app.isRunning = row.running;
        EXPECT_EQ(AIUsageGroupModel::appSubtitle(app), u"Pro · "_s + QString::fromLatin1(row.state));
    }
}

struct AIUsageGroupTest : testing::Test {
    AIUsageFixture fixture;
    std::unique_ptr<AITokenStore> store = fixture.makeStore();
    std::unique_ptr<InstalledAIDetector> detector = fixture.makeDetector();
    AIUsageGroupModel model;

    AIUsageGroupTest() { model.bind(store.get(), nullptr, detector.get()); }
};

TEST_F(AIUsageGroupTest, pricingFallsBackToTheFirstPreset)
{
    const AIModelPreset &first = AITokenStore::models().first();
    const struct {
        QString id;
        QString name;
    } rows[] = {
        {u"no-such-model"_s, first.name},
        {u"ollama-local"_s, u"Local / Ollama"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.id.toStdString());
        store->setSelectedModelId(row.id);
        EXPECT_EQ(model.activePresetName(), row.name);
        EXPECT_TRUE(model.pricingSubtitle().startsWith(row.name + u" · "_s));
    }
    store->setSelectedModelId(u"ollama-local"_s);
    EXPECT_EQ(model.pricingSubtitle(), u"Local / Ollama · Free"_s);
}

TEST_F(AIUsageGroupTest, budgetButtonsWriteTheStoreAndRefreshTheSubtitle)
{
    QSignalSpy changed(&model, &AIUsageGroupModel::budgetChanged);
    QSignalSpy pricing(&model, &AIUsageGroupModel::pricingChanged);
    model.setBudget(100);
    EXPECT_EQ(store->monthlyBudget(), 100);
    EXPECT_EQ(model.budgetSubtitle(), u"Target budget cap for LLM usage (Currently: $100)"_s);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(pricing.count(), 0);
}

TEST_F(AIUsageGroupTest, everyCatalogueApplicationHasARowAndOnlyTheLastNoDivider)
{
    const QList<QVariantMap> apps = model.apps()->rows();
    ASSERT_EQ(apps.size(), detector->apps().size());
    ASSERT_FALSE(apps.isEmpty());
    for (int i = 0; i < apps.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariantMap &app = apps[i];
        EXPECT_EQ(app[u"dividerAfter"_s].toBool(), i < apps.size() - 1);
        EXPECT_EQ(app[u"buttonTitle"_s].toString(), app[u"isRunning"_s].toBool() ? u"Switch"_s : u"Open"_s);
        // Nothing is installed or running in the fixture: no "Open" beside "Not Installed".
        EXPECT_FALSE(app[u"canOpen"_s].toBool());
    }
}

// An application starting changes its own row in place: the other rows, and its button, stay.
TEST_F(AIUsageGroupTest, anApplicationStartingChangesOnlyItsRow)
{
    fixture.registry.addDesktopEntry(u"chatgpt"_s);
    detector->refresh();
    const int row = model.apps()->indexOfKey(u"chatgpt"_s);
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.apps()->value(row, u"buttonTitle"_s).toString(), u"Open"_s);
    QSignalSpy changes(model.apps(), &QAbstractItemModel::dataChanged);
    QSignalSpy removals(model.apps(), &QAbstractItemModel::rowsRemoved);
    fixture.processes.start(u"chatgpt"_s);
    detector->refresh();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).toModelIndex().row(), row);
    EXPECT_EQ(removals.count(), 0);
    EXPECT_EQ(model.apps()->value(row, u"buttonTitle"_s).toString(), u"Switch"_s);
    EXPECT_TRUE(model.apps()->value(row, u"isRunning"_s).toBool());
}
