#include "AIUsageFixture.h"
#include "AIUsagePanelModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct PanelFixture : AIUsageFixture {
    std::unique_ptr<InstalledAIDetector> detector = makeDetector();
    std::unique_ptr<AITokenStore> store = makeStore();
    std::unique_ptr<AutoAITokenMonitor> monitor = makeMonitor(*store);
    AIUsagePanelModel model;

    PanelFixture()
    {
        clock.runPending();
        model.setStore(store.get());
        model.setMonitor(monitor.get());
        model.setDetector(detector.get());
        model.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc());
    }
    // An entry of this month (not today) with the given cost under gpt-4o prompt prices.
    void spendThisMonth(double dollars)
    {
        const QDateTime now = clock.wallNow();
        clock.setWallTime(now.addDays(-3));
        store->addLog(qint64(std::llround(dollars / 2.5 * 1000000)), 0, u"gpt-4o"_qs, u"spent"_qs);
        clock.setWallTime(now);
    }
};

QString field(const KeyedListModel *rows, int row, const char *name)
{
    return rows->value(row, QString::fromLatin1(name)).toString();
}

} // namespace

// Where the frontmost window is hidden (Wayland), the detection card says what is not counted.
TEST(AIUsagePanelModel, saysWhatDetectionCannotSeeWhereTheFrontWindowIsHidden)
{
    PanelFixture f;
    EXPECT_TRUE(f.model.detectionLimitText().isEmpty());
    f.frontmost.seesAll = false;
    EXPECT_TRUE(f.model.detectionLimitText().contains(u"cannot see which window is in front"_qs));
}

TEST(AIUsagePanelModel, anEmptyLog)
{
    PanelFixture f;
    EXPECT_EQ(f.model.todayValue(), u"0"_qs);
    EXPECT_EQ(f.model.todayCaption(), u"$0.000 estimated"_qs);
    EXPECT_EQ(f.model.monthValue(), u"0"_qs);
    EXPECT_EQ(f.model.monthCaption(), u"$0.00 / $30"_qs);
    EXPECT_EQ(f.model.budgetTitle(), u"Monthly AI Budget (0%)"_qs);
    EXPECT_EQ(f.model.remainingText(), u"$30.00 remaining"_qs);
    EXPECT_FALSE(f.model.remainingIsWarning());
    EXPECT_FALSE(f.model.fillIsWarning());
    EXPECT_EQ(f.model.fillWidth(400), 6);
    EXPECT_EQ(f.model.installedCountText(), u"0 Installed"_qs);
    EXPECT_EQ(f.model.bannerCards()->count(), 0);
    // Nothing installed: nothing is said to be listened to or monitored.
    EXPECT_EQ(f.model.activityText(), u"No AI application installed"_qs);
    EXPECT_EQ(f.model.lastDetectedMessage(), u"Nothing to monitor until an AI application is installed."_qs);
    EXPECT_EQ(f.model.sessionTokensText(), u"0 session tok"_qs);
    EXPECT_EQ(f.model.lastSyncTimeText(), QString());
    EXPECT_FALSE(f.model.hasHistory());
}

TEST(AIUsagePanelModel, budgetThresholds)
{
    const struct {
        const char *tag;
        double spent;
        const char *title;
        const char *remaining;
        bool fillWarm;
        bool textRed;
        double fillOf400;
    } rows[] = {
        {"half", 15, "Monthly AI Budget (50%)", "$15.00 remaining", false, false, 200},
        {"84 percent", 25.4, "Monthly AI Budget (84%)", "$4.60 remaining", false, false, 338.6666666666667},
        {"86 percent", 25.8, "Monthly AI Budget (86%)", "$4.20 remaining", true, false, 344},
        {"exactly 90 percent", 27, "Monthly AI Budget (90%)", "$3.00 remaining", true, false, 360},
        {"91 percent", 27.3, "Monthly AI Budget (91%)", "$2.70 remaining", true, true, 364},
        {"over the budget", 45, "Monthly AI Budget (100%)", "$0.00 remaining", true, true, 400},
        {"a cent", 0.01, "Monthly AI Budget (0%)", "$29.99 remaining", false, false, 6},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        PanelFixture f;
        f.spendThisMonth(row.spent);
        EXPECT_EQ(f.model.budgetTitle(), QString::fromLatin1(row.title));
        EXPECT_EQ(f.model.remainingText(), QString::fromLatin1(row.remaining));
        EXPECT_EQ(f.model.fillIsWarning(), row.fillWarm);
        EXPECT_EQ(f.model.remainingIsWarning(), row.textRed);
        EXPECT_NEAR(f.model.fillWidth(400), row.fillOf400, 1e-9);
    }
}

TEST(AIUsagePanelModel, captionsRoundTodayToThreeAndTheMonthToTwoDecimals)
{
    PanelFixture f;
    f.store->setMonthlyBudget(25.9);
    f.store->addLog(4938240, 0, u"gpt-4o"_qs, u"big"_qs);
    EXPECT_EQ(f.model.todayCaption(), u"$12.346 estimated"_qs);
    EXPECT_EQ(f.model.monthCaption(), u"$12.35 / $25"_qs);
    EXPECT_EQ(f.model.todayValue(), u"4.9M"_qs);
}

TEST(AIUsagePanelModel, headerAndBanner)
{
    PanelFixture f;
    f.registry.addDesktopEntry(u"cursor"_qs);
    f.registry.addDesktopEntry(u"ollama"_qs);
    f.registry.addExecutable(u"claude-desktop"_qs);
    f.processes.start(u"cursor"_qs);
    f.model.panelShown();
    EXPECT_EQ(f.model.installedCountText(), u"3 Installed"_qs);
    EXPECT_TRUE(f.model.activityText().startsWith(u"Listening: "_qs) || f.model.activityText().startsWith(u"Active: "_qs))
        << f.model.activityText().toStdString();
    // Only Antigravity, ChatGPT and Cursor have banner cards.
    const KeyedListModel *cards = f.model.bannerCards();
    ASSERT_EQ(cards->count(), 1);
    EXPECT_EQ(field(cards, 0, "statusText"), u"Active"_qs);
    EXPECT_EQ(field(cards, 0, "help"), u"Click to focus Cursor"_qs);
    EXPECT_TRUE(f.model.tabs()->value(1, u"dotIsRunning"_qs).toBool());

    f.store->setSelectedModelId(u"unknown"_qs);
    EXPECT_EQ(f.model.selectedModelName(), u"Antigravity (Gemini 2.0)"_qs);
    for (const QVariantMap &item : f.model.modelMenuItems()->rows())
        EXPECT_FALSE(item.value(u"checked"_qs).toBool());
    f.model.selectModel(u"claude-3-5-sonnet"_qs);
    EXPECT_EQ(f.model.selectedModelName(), u"Claude 3.5 Sonnet"_qs);
    EXPECT_EQ(field(f.model.modelMenuItems(), 5, "title"), u"Claude 3.5 Sonnet (Anthropic)"_qs);
    EXPECT_TRUE(f.model.modelMenuItems()->value(5, u"checked"_qs).toBool());
    EXPECT_EQ(f.defaults.string(AITokenStore::modelKey()), u"claude-3-5-sonnet"_qs);
}

TEST(AIUsagePanelModel, installedAIRows)
{
    PanelFixture f;
    f.registry.addDesktopEntry(u"antigravity"_qs, u"1.2.0"_qs);
    f.processes.start(u"antigravity"_qs);
    f.processes.start(u"ollama"_qs);
    f.store->addLog(1000, 500, u"antigravity-gemini-2-flash"_qs, u"x"_qs, u"antigravity"_qs);
    f.model.panelShown();
    const KeyedListModel *rows = f.model.appRows();
    ASSERT_EQ(rows->count(), 5);
    EXPECT_EQ(field(rows, 0, "badge"), u"Active"_qs);
    EXPECT_EQ(field(rows, 0, "versionText"), u"v1.2.0"_qs);
    EXPECT_EQ(field(rows, 0, "buttonTitle"), u"Switch"_qs);
    EXPECT_EQ(field(rows, 0, "usageText"), u"1.5k tok · $0.000"_qs);
    // ChatGPT is not installed: no version despite its fallback.
    EXPECT_EQ(field(rows, 1, "badge"), u"Not Installed"_qs);
    EXPECT_EQ(field(rows, 1, "versionText"), QString());
    // Running without being installed.
    EXPECT_EQ(field(rows, 4, "badge"), u"Active"_qs);
    EXPECT_FALSE(rows->value(4, u"isInstalled"_qs).toBool());
}

TEST(AIUsagePanelModel, estimator)
{
    PanelFixture f;
    f.model.setInputText(u"   "_qs);
    EXPECT_EQ(f.model.estimateText(), u"0"_qs);
    EXPECT_EQ(f.model.estimateCostText(), u"Cost: $0.0000 on ChatGPT (GPT-4o)"_qs);
    EXPECT_TRUE(f.model.showsClearInput());
    EXPECT_FALSE(f.model.canLogPrompt());
    f.model.logPrompt();
    EXPECT_TRUE(f.store->logs().isEmpty());

    f.model.setInputText(u"x"_qs);
    EXPECT_TRUE(f.model.canLogPrompt());
    f.model.logPrompt();
    ASSERT_EQ(f.store->logs().size(), 1);
    const AITokenLog &entry = f.store->logs().first();
    EXPECT_EQ(entry.promptTokens, 1);
    EXPECT_EQ(entry.completionTokens, 0);
    EXPECT_EQ(entry.note, u"Text Prompt"_qs);
    EXPECT_FALSE(entry.appId);
    EXPECT_EQ(f.model.inputText(), QString());
    EXPECT_EQ(field(f.model.historyRows(), 0, "title"), u"GPT-4O · Text Prompt"_qs);
    EXPECT_EQ(field(f.model.historyRows(), 0, "timeText"), u"15:00"_qs);

    f.model.setInputText(QString(375, QLatin1Char('a')));
    f.model.selectModel(u"claude-3-5-sonnet"_qs);
    EXPECT_EQ(f.model.estimateCostText(), u"Cost: $0.0003 on Claude 3.5 Sonnet"_qs);
}

TEST(AIUsagePanelModel, historyShowsTheFirstFifteenEntries)
{
    PanelFixture f;
    for (int i = 1; i <= 20; ++i)
        f.store->addLog(i * 100, 0, u"deepseek-r1"_qs, QString::number(i));
    const KeyedListModel *rows = f.model.historyRows();
    ASSERT_EQ(rows->count(), 15);
    EXPECT_EQ(field(rows, 0, "title"), u"DEEPSEEK-R1 · 20"_qs);
    EXPECT_EQ(field(rows, 0, "tokensText"), u"2.0k tok"_qs);
    EXPECT_EQ(field(rows, 0, "costText"), u"$0.0011"_qs);
    EXPECT_EQ(field(rows, 14, "title"), u"DEEPSEEK-R1 · 6"_qs);
}

TEST(AIUsagePanelModel, iconForLog)
{
    const struct {
        const char *appId;
        const char *modelId;
        const char *expected;
    } rows[] = {
        {"", "gpt-4o", "sparkles"},
        {"cursor", "claude-3-5-sonnet", "curlybraces"},
        {"cursor", "gpt-4o", "sparkles"},
        {"", "antigravity-thinking", "brain.head.profile"},
        {"antigravity", "gpt-4o", "brain.head.profile"},
        {"Cursor", "claude-3-5-sonnet", "sparkles"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.modelId);
        EXPECT_EQ(AIUsagePanelModel::iconForLog(QString::fromLatin1(row.appId), QString::fromLatin1(row.modelId)),
                  QString::fromLatin1(row.expected));
    }
}

TEST(AIUsagePanelModel, timesAreShortUnderTheCLocale)
{
    // LANG=C: Qt's short style there has seconds; the panel shows hours and minutes.
    PanelFixture f;
    f.model.setLocale(QLocale::c(), QTimeZone::utc());
    f.model.syncNow();
    EXPECT_EQ(f.model.lastSyncTimeText(), u"15:00"_qs);
    f.model.setInputText(u"x"_qs);
    f.model.logPrompt();
    EXPECT_EQ(field(f.model.historyRows(), 0, "timeText"), u"15:00"_qs);
}

TEST(AIUsagePanelModel, trackerFollowsTheMonitor)
{
    PanelFixture f;
    f.model.syncNow();
    EXPECT_EQ(f.model.lastDetectedMessage(), u"All sessions up to date"_qs);
    EXPECT_EQ(f.model.lastSyncTimeText(), u"15:00"_qs);
    f.frontmost.activate(u"chatgpt"_qs, u"ChatGPT"_qs);
    f.clock.runPending();
    EXPECT_EQ(f.model.activityText(), u"Active: ChatGPT"_qs);
    f.monitor->setEnabled(false);
    EXPECT_FALSE(f.model.isDetectionEnabled());
}

// A new log adds one history row and changes today's totals; the tabs stay as they are until one
// is chosen, which changes the two chips concerned.
TEST(AIUsagePanelModel, aNewLogOrTabChangesOnlyTheRowsAndTextsConcerned)
{
    PanelFixture f;
    QSignalSpy tabChanges(f.model.tabs(), &QAbstractItemModel::dataChanged);
    QSignalSpy historyInserts(f.model.historyRows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy historyResets(f.model.historyRows(), &QAbstractItemModel::modelReset);
    QSignalSpy today(&f.model, &AIUsagePanelModel::todayChanged);
    QSignalSpy selectedModel(&f.model, &AIUsagePanelModel::selectedModelChanged);
    QSignalSpy detection(&f.model, &AIUsagePanelModel::isDetectionEnabledChanged);

    f.store->addLog(1200, 300, u"gpt-4o"_qs, u"first"_qs);
    f.store->addLog(800, 0, u"gpt-4o"_qs, u"second"_qs);
    ASSERT_EQ(historyInserts.count(), 2);
    EXPECT_EQ(historyInserts.last().at(1).toInt(), 0) << "the newest entry comes first";
    EXPECT_EQ(f.model.historyRows()->count(), 2);
    EXPECT_EQ(today.count(), 2);
    EXPECT_EQ(tabChanges.count() + selectedModel.count() + detection.count() + historyResets.count(), 0);

    f.model.setSelectedTab(u"history"_qs);
    EXPECT_EQ(tabChanges.count(), 2);
    EXPECT_TRUE(f.model.tabs()->value(4, u"selected"_qs).toBool());
    EXPECT_FALSE(f.model.tabs()->value(0, u"selected"_qs).toBool());
}

TEST(IslandAITokenView, loadsOverTheSharedObjectsAndShowsEachTab)
{
    PanelFixture f;
    f.store->addLog(1200, 300, u"gpt-4o"_qs, u"Text Prompt"_qs);
    AITokenStore::setShared(f.store.get());
    AutoAITokenMonitor::setShared(f.monitor.get());
    InstalledAIDetector::setShared(f.detector.get());
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_qs);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/AIUsage/IslandAITokenView.qml"_qs));
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << qPrintable(component.errorString());
    auto *model = view->property("model").value<AIUsagePanelModel *>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->store(), f.store.get());
    EXPECT_EQ(model->monitor(), f.monitor.get());
    EXPECT_EQ(model->detector(), f.detector.get());
    auto *root = qobject_cast<QQuickItem *>(view.get());
    for (const QString &tab : AIUsagePanelModel::tabKeys()) {
        SCOPED_TRACE(qPrintable(tab));
        model->setSelectedTab(tab);
        for (const QString &other : {u"trackerContent"_qs, u"appsContent"_qs, u"estimatorContent"_qs, u"modelsContent"_qs, u"historyContent"_qs}) {
            auto *content = root->findChild<QQuickItem *>(other);
            ASSERT_TRUE(content);
            EXPECT_EQ(content->isVisible(), other.startsWith(tab));
        }
        EXPECT_GT(root->implicitHeight(), 60);
    }
    AITokenStore::setShared(nullptr);
    AutoAITokenMonitor::setShared(nullptr);
    InstalledAIDetector::setShared(nullptr);
}
