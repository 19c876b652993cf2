#include "AIUsageFixture.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QTemporaryDir>

using namespace std::chrono_literals;

TEST(AITokenStore, keysAndDefaultsOfAFirstStart)
{
    AIUsageFixture f;
    auto store = f.makeStore();
    EXPECT_EQ(AITokenStore::logsKey(), u"brimlet.ai.logs"_qs);
    EXPECT_EQ(AITokenStore::budgetKey(), u"brimlet.ai.budget"_qs);
    EXPECT_EQ(AITokenStore::modelKey(), u"brimlet.ai.selectedModel"_qs);
    EXPECT_EQ(store->monthlyBudget(), 30);
    EXPECT_EQ(store->selectedModelId(), u"gpt-4o"_qs);
    EXPECT_TRUE(store->logs().isEmpty());
    // Neither application installed: an empty list is saved, nothing else is written.
    EXPECT_EQ(f.defaults.data(AITokenStore::logsKey()), QByteArray("[]"));
    EXPECT_FALSE(f.defaults.contains(AITokenStore::budgetKey()));
    EXPECT_FALSE(f.defaults.contains(AITokenStore::modelKey()));
    EXPECT_EQ(AITokenStore::models().size(), 10);
    EXPECT_EQ(store->summaryText(), u"Today: 0 tokens · $0.00"_qs);
}

TEST(AITokenStore, defaultModelFollowsTheAntigravityInstallUnlessOneIsStored)
{
    AIUsageFixture f;
    f.installed = {u"antigravity"_qs};
    EXPECT_EQ(f.makeStore()->selectedModelId(), u"antigravity-gemini-2-flash"_qs);
    f.defaults.setString(AITokenStore::modelKey(), u"no-such-model"_qs);
    EXPECT_EQ(f.makeStore()->selectedModelId(), u"no-such-model"_qs);
}

TEST(AITokenStore, storedBudgetIsCheckedBeforeUse)
{
    const struct {
        const char *tag;
        double stored;
        double expected;
    } rows[] = {
        {"usable", 45.5, 45.5},
        {"zero", 0, 30},
        {"negative", -5, 30},
        {"not a number", std::nan(""), 30},
        {"infinite", std::numeric_limits<double>::infinity(), 30},
        {"above a billion", 2e9, 30},
        {"a billion", 1e9, 1e9},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        AIUsageFixture f;
        f.defaults.setDouble(AITokenStore::budgetKey(), row.stored);
        auto store = f.makeStore();
        EXPECT_EQ(store->monthlyBudget(), row.expected);
        // The setter applies the same check.
        store->setMonthlyBudget(row.stored);
        EXPECT_EQ(store->monthlyBudget(), row.expected);
        EXPECT_EQ(f.defaults.doubleValue(AITokenStore::budgetKey()), row.expected);
    }
}

TEST(AITokenStore, estimateCountsUserPerceivedCharactersOfTheTrimmedText)
{
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    const QString accented = QString::fromUtf8("e\xCC\x81");
    const struct {
        const char *tag;
        QString text;
        qint64 expected;
    } rows[] = {
        {"empty", QString(), 0},
        {"whitespace and newlines", u" \n\t\r "_qs, 0},
        {"non-breaking and em spaces only", QString::fromUtf8("\xC2\xA0\xE2\x80\x83"), 0},
        {"three letters", u"abc"_qs, 1},
        {"one visible character", u"  x \n"_qs, 1},
        {"eight characters", u"abcdefgh"_qs, 3},
        {"375 characters", QString(375, QLatin1Char('a')), 100},
        {"four family emoji are four characters", family.repeated(4), 2},
        {"eight combined accents are eight characters", accented.repeated(8), 3},
        {"unicode spaces trimmed", QString::fromUtf8("\xC2\xA0") + u"abcd"_qs + QString::fromUtf8("\xE2\x80\x83"), 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(AITokenStore::estimateTokens(row.text), row.expected);
    }
}

TEST(AITokenStore, formatNumber)
{
    const struct {
        qint64 n;
        const char *expected;
    } rows[] = {
        {-5, "-5"}, {0, "0"}, {950, "950"}, {999, "999"}, {1000, "1.0k"}, {1500, "1.5k"}, {24500, "24.5k"},
        {999949, "999.9k"}, {999999, "1000.0k"}, {1000000, "1.0M"}, {1234567, "1.2M"}, {1500000, "1.5M"}, {2000000, "2.0M"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.n);
        EXPECT_EQ(AITokenStore::formatNumber(row.n), QString::fromLatin1(row.expected));
    }
}

TEST(AITokenStore, costsAndRates)
{
    EXPECT_DOUBLE_EQ(AITokenStore::calculateCost(1000000, 1000000, u"gpt-4o"_qs), 12.5);
    EXPECT_EQ(AITokenStore::calculateCost(1000000, 1000000, u"ollama-local"_qs), 0);
    EXPECT_EQ(AITokenStore::calculateCost(1000000, 1000000, u"chatgpt-plus-gpt4o"_qs), 0);
    EXPECT_NEAR(AITokenStore::calculateCost(18400, 6100, u"antigravity-gemini-2-flash"_qs), 0.00428, 1e-12);
    EXPECT_EQ(AITokenStore::presetOrFirst(u"ollama-local"_qs).formattedRates(), u"Free"_qs);
    EXPECT_EQ(AITokenStore::presetOrFirst(u"deepseek-v3"_qs).formattedRates(), u"$0.14 / $0.28 per 1M"_qs);
    EXPECT_EQ(AITokenStore::presetOrFirst(u"gpt-4o"_qs).formattedRates(), u"$2.50 / $10.00 per 1M"_qs);
}

TEST(AITokenStore, aNewEntryGoesFirstAndTheLogIsCutTo500)
{
    AIUsageFixture f;
    auto store = f.makeStore();
    for (int i = 0; i < 500; ++i)
        store->addLog(i, 0, u"gpt-4o"_qs, u"n"_qs);
    const QUuid oldest = store->logs().last().id;
    EXPECT_EQ(store->logs().last().promptTokens, 0);
    store->addLog(777, 1, u"gpt-4o"_qs, u"newest"_qs);
    ASSERT_EQ(store->logs().size(), 500);
    EXPECT_EQ(store->logs().first().note, u"newest"_qs);
    EXPECT_EQ(store->logs().last().promptTokens, 1);
    EXPECT_NE(store->logs().last().id, oldest);
    const QJsonArray stored = f.storedLogs();
    ASSERT_EQ(stored.size(), 500);
    EXPECT_EQ(stored.first().toObject().value(u"note"_qs).toString(), u"newest"_qs);
}

TEST(AITokenStore, storedEntriesUseTheHouseFormat)
{
    AIUsageFixture f;
    auto store = f.makeStore();
    store->addLog(100, 50, u"gpt-4o"_qs, u"Text Prompt"_qs);
    store->addLog(7, 3, u"claude-3-5-sonnet"_qs, u"Auto"_qs, u"cursor"_qs);
    const QJsonArray stored = f.storedLogs();
    ASSERT_EQ(stored.size(), 2);
    const QJsonObject withApp = stored.at(0).toObject();
    const QJsonObject manual = stored.at(1).toObject();
    EXPECT_EQ(withApp.value(u"appId"_qs).toString(), u"cursor"_qs);
    EXPECT_FALSE(manual.contains(u"appId"_qs));
    const QString id = manual.value(u"id"_qs).toString();
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(id.size(), 36);
    // 2026-03-14 15:00 UTC in seconds since 2001.
    EXPECT_DOUBLE_EQ(manual.value(u"date"_qs).toDouble(), 795193200.0);
    EXPECT_EQ(manual.value(u"promptTokens"_qs).toInteger(), 100);
    EXPECT_DOUBLE_EQ(manual.value(u"cost"_qs).toDouble(), 0.00075);
    // A second store reads back exactly what the first holds.
    auto reread = f.makeStore();
    EXPECT_EQ(reread->logs(), store->logs());
}

TEST(AITokenStore, seedsSamplesIntoAnEmptyLogOnlyAndAppendsThemInOrder)
{
    AIUsageFixture f;
    f.installed = {u"antigravity"_qs, u"chatgpt"_qs};
    auto store = f.makeStore();
    ASSERT_EQ(store->logs().size(), 2);
    const AITokenLog &first = store->logs().at(0);
    const AITokenLog &second = store->logs().at(1);
    EXPECT_EQ(first.note, u"Antigravity Coding Session"_qs);
    EXPECT_EQ(first.appId, u"antigravity"_qs);
    EXPECT_EQ(first.date, f.clock.wallNow().addSecs(-3600));
    EXPECT_NEAR(first.cost, 0.00428, 1e-12);
    EXPECT_EQ(second.note, u"ChatGPT Plus Consultation"_qs);
    EXPECT_EQ(second.date, f.clock.wallNow().addSecs(-1800));
    EXPECT_NEAR(second.cost, 0.019, 1e-12);
    EXPECT_EQ(f.storedLogs().size(), 2);

    // A log with entries is left alone; after clearAll the samples come back at the next start.
    store->addLog(1, 1, u"gpt-4o"_qs, u"mine"_qs);
    EXPECT_EQ(f.makeStore()->logs().size(), 3);
    store->clearAll();
    EXPECT_EQ(f.makeStore()->logs().size(), 2);
}

TEST(AITokenStore, anUndecodableStoredLogIsKeptAsideAndNeverReplacedBySamples)
{
    const QByteArray missingCost = R"([{"id":"0B3F1A52-6C1E-4C1B-9C55-2F4C7A6B9E10","date":1,"modelId":"gpt-4o","promptTokens":1,"completionTokens":1,"note":"x"}])";
    const struct {
        const char *tag;
        QByteArray stored;
    } rows[] = {
        {"not JSON", "{{garbage"},
        {"an entry lacks a member", missingCost},
        {"a token count is fractional", QByteArray(missingCost).replace(R"("note":"x")", R"("note":"x","cost":1)").replace(R"("promptTokens":1)", R"("promptTokens":1.5)")},
        {"a token count is out of range", QByteArray(missingCost).replace(R"("note":"x")", R"("note":"x","cost":1)").replace(R"("promptTokens":1)", R"("promptTokens":1e300)")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        AIUsageFixture f;
        f.installed = {u"antigravity"_qs, u"chatgpt"_qs};
        f.defaults.setData(AITokenStore::logsKey(), row.stored);
        LogCapture log;
        auto store = f.makeStore();
        EXPECT_TRUE(store->logs().isEmpty());
        EXPECT_TRUE(store->storedLogWasUnreadable());
        EXPECT_TRUE(log.contains(u"Failed to load AI token logs: "_qs));
        EXPECT_EQ(f.defaults.data(AITokenStore::logsKey()), row.stored);
        store->addLog(5, 5, u"gpt-4o"_qs, u"after"_qs);
        EXPECT_EQ(f.defaults.data(AITokenStore::logsKey() + u".unreadable"_qs), row.stored);
        EXPECT_EQ(f.storedLogs().size(), 1);
    }
}

TEST(AITokenStore, dayAndMonthSelections)
{
    AIUsageFixture f;
    auto store = f.makeStore();
    const QDateTime now = f.clock.wallNow();
    f.clock.setWallTime(now.addYears(-1));
    store->addLog(1, 0, u"gpt-4o"_qs, u"last year"_qs, u"chatgpt"_qs);
    f.clock.setWallTime(now.addDays(-2));
    store->addLog(10, 0, u"gpt-4o"_qs, u"this month"_qs, u"chatgpt"_qs);
    f.clock.setWallTime(now);
    store->addLog(100, 0, u"gpt-4o"_qs, u"today app"_qs, u"chatgpt"_qs);
    store->addLog(1000, 0, u"gpt-4o"_qs, u"today manual"_qs);
    EXPECT_EQ(store->todayTokens(), 1100);
    EXPECT_EQ(store->thisMonthTokens(), 1110);
    EXPECT_EQ(store->tokensToday(u"chatgpt"_qs), 100);
    EXPECT_EQ(store->tokensToday(u"cursor"_qs), 0);
    EXPECT_DOUBLE_EQ(store->costToday(u"chatgpt"_qs), AITokenStore::calculateCost(100, 0, u"gpt-4o"_qs));
    store->clearToday();
    QStringList notes;
    for (const AITokenLog &entry : store->logs())
        notes << entry.note;
    EXPECT_EQ(notes, (QStringList{u"this month"_qs, u"last year"_qs}));
    EXPECT_EQ(f.storedLogs().size(), 2);
}

// Where earlier versions kept it, in the settings file, the log is moved to its own file: nothing
// of it is lost, and a change of a setting no longer rewrites it.
TEST(AITokenStore, theLogMovesFromTheSettingsFileToItsOwn)
{
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(u"Brimlet/defaults.json"_qs);
    const QString logPath = dir.filePath(u"Brimlet/ai-usage-log.json"_qs);
    {
        AIUsageFixture f;
        f.makeStore()->addLog(1200, 300, u"gpt-4o"_qs, u"draft"_qs);
        DefaultsStore settings(settingsPath);
        settings.setData(AITokenStore::logsKey(), *f.defaults.data(AITokenStore::logsKey()));
        settings.setDouble(AITokenStore::budgetKey(), 50);
    }
    const auto logged = [](const AITokenStore &store) {
        QStringList notes;
        for (const AITokenLog &entry : store.logs())
            notes.append(entry.note);
        return notes;
    };
    QStringList before;
    {
        AIUsageFixture f;
        DefaultsStore settings(settingsPath);
        DefaultsStore log(logPath);
        AITokenStore store({settings, f.clock, f.zone, {}, &log});
        before = logged(store);
        EXPECT_TRUE(before.contains(u"draft"_qs));
        EXPECT_EQ(store.monthlyBudget(), 50);
        EXPECT_FALSE(settings.contains(AITokenStore::logsKey()));
        store.addLog(10, 5, u"gpt-4o"_qs, u"after the move"_qs);
    }
    AIUsageFixture f;
    DefaultsStore settings(settingsPath);
    DefaultsStore log(logPath);
    EXPECT_FALSE(settings.contains(AITokenStore::logsKey()));
    AITokenStore reopened({settings, f.clock, f.zone, {}, &log});
    EXPECT_EQ(logged(reopened), QStringList{u"after the move"_qs} + before);
}
