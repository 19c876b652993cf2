#include "AIUsageFixture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct MonitorFixture : AIUsageFixture {
    std::unique_ptr<AITokenStore> store;
    std::unique_ptr<AutoAITokenMonitor> monitor;

    // Creation and the start task (back-fill, then the first pass).
    void launch()
    {
        store = makeStore();
        monitor = makeMonitor(*store);
        clock.runPending();
    }
    void pass()
    {
        clock.advance(5s);
    }
};

} // namespace

TEST(AutoAITokenMonitor, growthRules)
{
    const struct {
        const char *tag;
        bool antigravity;  // else the ChatGPT folder
        qint64 sizeChange;
        double mtimeChange;
        qint64 expectedTotal;  // 0: nothing booked
        qint64 expectedPrompt;
        const char *expectedMessage;
    } rows[] = {
        {"antigravity grows 34,000 bytes", true, 34000, 2, 10000, 7300, "Auto-synced 10.0k tokens from Antigravity IDE"},
        {"antigravity grows 100 bytes: the minimum", true, 100, 2, 650, 474, "Auto-synced 650 tokens from Antigravity IDE"},
        {"antigravity huge growth: the maximum", true, 500000000, 2, 32000, 23360, "Auto-synced 32.0k tokens from Antigravity IDE"},
        {"antigravity rewritten in place", true, 0, 1.5, 1204, 878, "Auto-synced 1.2k tokens from Antigravity IDE"},
        {"antigravity same size within a second", true, 0, 0.8, 0, 0, ""},
        {"antigravity grows within half a second", true, 5000, 0.5, 0, 0, ""},
        {"antigravity shrinks", true, -5000, 3, 0, 0, ""},
        {"chatgpt grows 100 bytes: the minimum", false, 100, 2, 450, 315, "Auto-synced 450 tokens from ChatGPT"},
        {"chatgpt grows 40,000 bytes", false, 40000, 2, 10000, 7000, "Auto-synced 10.0k tokens from ChatGPT"},
        {"chatgpt rewritten in place", false, 0, 1.5, 768, 537, "Auto-synced 768 tokens from ChatGPT"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        MonitorFixture f;
        const QString path = row.antigravity ? f.conversations() + u"/main.db-wal"_qs : f.codex() + u"/logs_2.sqlite-wal"_qs;
        // Modified yesterday: no back-fill.
        const double start = f.wallSeconds(-86400);
        f.files.setFile(path, 100000, start);
        f.launch();
        ASSERT_TRUE(f.store->logs().isEmpty());
        f.files.setFile(path, 100000 + row.sizeChange, start + row.mtimeChange);
        f.pass();
        if (row.expectedTotal == 0) {
            EXPECT_TRUE(f.store->logs().isEmpty());
            EXPECT_EQ(f.monitor->lastDetectedMessage(), u"Monitoring active AI sessions"_qs);
            EXPECT_FALSE(f.monitor->lastSyncDate());
            continue;
        }
        ASSERT_EQ(f.store->logs().size(), 1);
        const AITokenLog &entry = f.store->logs().first();
        EXPECT_EQ(entry.totalTokens(), row.expectedTotal);
        EXPECT_EQ(entry.promptTokens, row.expectedPrompt);
        EXPECT_EQ(entry.appId, row.antigravity ? u"antigravity"_qs : u"chatgpt"_qs);
        EXPECT_EQ(entry.modelId, row.antigravity ? u"antigravity-gemini-2-flash"_qs : u"gpt-4o"_qs);
        EXPECT_EQ(entry.note, row.antigravity ? u"Auto-detected Antigravity Turn"_qs : u"Auto-detected ChatGPT Session"_qs);
        EXPECT_EQ(f.monitor->lastDetectedMessage(), QString::fromUtf8(row.expectedMessage));
        EXPECT_EQ(f.monitor->sessionTokensDetected(), row.expectedTotal);
        EXPECT_EQ(f.monitor->lastSyncDate(), f.clock.wallNow());
        // The new state is the baseline: an unchanged file books nothing more.
        f.pass();
        EXPECT_EQ(f.store->logs().size(), 1);
    }
}

TEST(AutoAITokenMonitor, changesTooSoonStillMoveTheBaseline)
{
    MonitorFixture f;
    const QString path = f.conversations() + u"/a.db"_qs;
    const double start = f.wallSeconds(-86400);
    f.files.setFile(path, 1000, start);
    f.launch();
    f.files.setFile(path, 6000, start + 0.4);
    f.pass();
    f.files.setFile(path, 6100, start + 3);
    f.pass();
    ASSERT_EQ(f.store->logs().size(), 1);
    // Only the 100 bytes since the silent change count.
    EXPECT_EQ(f.store->logs().first().totalTokens(), 650);
}

TEST(AutoAITokenMonitor, aFirstSightingOnlySetsTheBaselineAndPassesSumTheirFiles)
{
    MonitorFixture f;
    const double start = f.wallSeconds(-86400);
    f.launch();
    // Files that appear after launch.
    f.files.setFile(f.conversations() + u"/one.db"_qs, 100000, start);
    f.files.setFile(f.conversations() + u"/two.db-wal"_qs, 100000, start);
    f.files.setFile(f.conversations() + u"/notes.txt"_qs, 100000, start);
    f.pass();
    EXPECT_TRUE(f.store->logs().isEmpty());
    f.files.setFile(f.conversations() + u"/one.db"_qs, 117000, start + 2);
    f.files.setFile(f.conversations() + u"/two.db-wal"_qs, 117000, start + 2);
    f.files.setFile(f.conversations() + u"/notes.txt"_qs, 900000, start + 2);
    f.pass();
    ASSERT_EQ(f.store->logs().size(), 1);
    EXPECT_EQ(f.store->logs().first().totalTokens(), 10000);
}

TEST(AutoAITokenMonitor, focusTimeBooksTheFrontmostApplication)
{
    MonitorFixture f;
    f.launch();
    f.frontmost.activate(u"cursor"_qs, u"Cursor"_qs);
    for (int i = 0; i < 9; ++i)
        f.pass();
    EXPECT_EQ(f.monitor->activeAIDetectedNow(), u"Cursor"_qs);
    EXPECT_TRUE(f.store->logs().isEmpty());
    f.pass();
    ASSERT_EQ(f.store->logs().size(), 1);
    const AITokenLog &entry = f.store->logs().first();
    EXPECT_EQ(entry.promptTokens, 200);
    EXPECT_EQ(entry.completionTokens, 80);
    EXPECT_EQ(entry.modelId, u"claude-3-5-sonnet"_qs);
    EXPECT_EQ(entry.appId, u"cursor"_qs);
    EXPECT_EQ(entry.note, u"Live Streamed Cursor Activity"_qs);
    EXPECT_EQ(f.monitor->lastDetectedMessage(), u"Live streamed 280 tokens from active Cursor"_qs);
    EXPECT_EQ(f.monitor->sessionTokensDetected(), 280);
}

TEST(AutoAITokenMonitor, focusRules)
{
    const struct {
        const char *tag;
        QString identifier;
        QString name;
        std::optional<QString> detected;
        qint64 total;
        qint64 prompt;
        QString appId;
    } rows[] = {
        {"antigravity by class name", u"whatever"_qs, u"ANTIGRAVITY"_qs, u"Antigravity IDE"_qs, 500, 340, u"antigravity"_qs},
        {"chatgpt by program", u"chatgpt"_qs, QString(), u"ChatGPT"_qs, 320, 220, u"chatgpt"_qs},
        {"cursor by a name that contains it", u"x"_qs, u"Cursor-Nightly"_qs, u"Cursor"_qs, 280, 200, u"cursor"_qs},
        {"another application", u"firefox"_qs, u"Firefox"_qs, std::nullopt, 0, 0, QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        MonitorFixture f;
        f.launch();
        f.frontmost.activate(row.identifier, row.name);
        f.clock.runPending();
        EXPECT_EQ(f.monitor->activeAIDetectedNow(), row.detected);
        for (int i = 0; i < 10; ++i)
            f.pass();
        if (!row.detected) {
            EXPECT_TRUE(f.store->logs().isEmpty());
            continue;
        }
        ASSERT_EQ(f.store->logs().size(), 1);
        EXPECT_EQ(f.store->logs().first().totalTokens(), row.total);
        EXPECT_EQ(f.store->logs().first().promptTokens, row.prompt);
        EXPECT_EQ(f.store->logs().first().appId, row.appId);
    }
}

TEST(AutoAITokenMonitor, switchingAwayOrALongGapDropsTheCollectedSeconds)
{
    MonitorFixture f;
    f.launch();
    f.frontmost.activate(u"chatgpt"_qs, u"ChatGPT"_qs);
    for (int i = 0; i < 9; ++i)
        f.pass();
    f.frontmost.activate(u"firefox"_qs, u"Firefox"_qs);
    f.pass();
    f.frontmost.activate(u"chatgpt"_qs, u"ChatGPT"_qs);
    for (int i = 0; i < 9; ++i)
        f.pass();
    EXPECT_TRUE(f.store->logs().isEmpty());
    // A stalled timer: the 40-second gap is not counted.
    f.monitor->stopMonitoring();
    f.clock.advance(40s);
    f.monitor->scanNow();
    EXPECT_TRUE(f.store->logs().isEmpty());
    f.clock.advance(5s);
    f.monitor->scanNow();
    EXPECT_EQ(f.store->logs().size(), 1);
}

TEST(AutoAITokenMonitor, backFillAtLaunch)
{
    const struct {
        const char *tag;
        qint64 size;
        bool today;
        qint64 expected;  // 0: nothing
    } rows[] = {
        {"250,000 bytes today", 250000, true, 2400},
        {"100,000,000 bytes today", 100000000, true, 38000},
        {"50,000,000 bytes today", 50000000, true, 20000},
        {"1,024 bytes today", 1024, true, 0},
        {"250,000 bytes yesterday", 250000, false, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        MonitorFixture f;
        f.files.setFile(f.conversations() + u"/c.db"_qs, row.size, f.wallSeconds(row.today ? -60 : -86400));
        f.launch();
        if (row.expected == 0) {
            EXPECT_TRUE(f.store->logs().isEmpty());
            EXPECT_EQ(f.monitor->lastDetectedMessage(), u"Monitoring active AI sessions"_qs);
            continue;
        }
        ASSERT_EQ(f.store->logs().size(), 1);
        EXPECT_EQ(f.store->logs().first().totalTokens(), row.expected);
        EXPECT_EQ(f.store->logs().first().note, u"Auto-detected Antigravity Session"_qs);
        EXPECT_EQ(f.monitor->sessionTokensDetected(), row.expected);
        EXPECT_EQ(f.monitor->lastDetectedMessage(),
                  u"Auto-synced "_qs + AITokenStore::formatNumber(row.expected) + u" tokens from active sessions"_qs);
        // The back-fill leaves the baseline: the next pass books nothing.
        f.pass();
        EXPECT_EQ(f.store->logs().size(), 1);
    }
}

TEST(AutoAITokenMonitor, backFillSumsBothSourcesAndRunsOnlyOnAnEmptyDay)
{
    MonitorFixture f;
    f.files.setFile(f.conversations() + u"/c.db"_qs, 250000, f.wallSeconds(-60));
    f.files.setFile(f.codex() + u"/logs_2.sqlite-wal"_qs, 3200000, f.wallSeconds(-60));
    f.launch();
    ASSERT_EQ(f.store->logs().size(), 2);
    EXPECT_EQ(f.store->logs().at(0).note, u"Auto-detected ChatGPT Session"_qs);
    EXPECT_EQ(f.store->logs().at(0).totalTokens(), 1800);
    EXPECT_EQ(f.store->logs().at(0).promptTokens, 1260);
    EXPECT_EQ(f.monitor->lastDetectedMessage(), u"Auto-synced 4.2k tokens from active sessions"_qs);

    // A second launch the same day finds today's entries and books nothing.
    auto second = f.makeMonitor(*f.store);
    f.clock.runPending();
    EXPECT_EQ(f.store->logs().size(), 2);
    EXPECT_EQ(second->sessionTokensDetected(), 0);
}

TEST(AutoAITokenMonitor, syncNowSetsItsMessageOnlyOnce)
{
    MonitorFixture f;
    f.launch();
    f.monitor->scanNow();
    EXPECT_EQ(f.monitor->lastDetectedMessage(), u"All sessions up to date"_qs);
    const QDateTime first = *f.monitor->lastSyncDate();
    f.clock.advance(2s);
    f.monitor->scanNow();
    EXPECT_EQ(f.monitor->lastSyncDate(), first);
}

TEST(AutoAITokenMonitor, disabledAtLaunchReadsNothing)
{
    MonitorFixture f;
    f.defaults.setBool(AutoAITokenMonitor::enabledKey(), false);
    const QString path = f.conversations() + u"/c.db"_qs;
    f.files.setFile(path, 250000, f.wallSeconds(-60));
    f.launch();
    f.files.setFile(path, 350000, f.wallSeconds());
    for (int i = 0; i < 3; ++i)
        f.pass();
    EXPECT_TRUE(f.store->logs().isEmpty());
    EXPECT_FALSE(f.monitor->isActivelyMonitoring());
    EXPECT_EQ(f.monitor->lastDetectedMessage(), u"Monitoring active AI sessions"_qs);
    // Switching on starts passes without a back-fill; the file gets its baseline first.
    f.monitor->setEnabled(true);
    EXPECT_EQ(f.defaults.boolean(AutoAITokenMonitor::enabledKey()), true);
    f.clock.runPending();
    EXPECT_TRUE(f.store->logs().isEmpty());
    f.files.setFile(path, 350100, f.wallSeconds(5));
    f.pass();
    ASSERT_EQ(f.store->logs().size(), 1);
    EXPECT_EQ(f.store->logs().first().totalTokens(), 650);
}

TEST(AutoAITokenMonitor, stoppedMonitorsBookTheGrowthAtTheNextStart)
{
    MonitorFixture f;
    const QString path = f.codex() + u"/session_index.jsonl"_qs;
    f.files.setFile(path, 1000, f.wallSeconds(-86400));
    f.launch();
    f.monitor->setEnabled(false);
    f.files.setFile(path, 3000, f.wallSeconds());
    for (int i = 0; i < 3; ++i)
        f.pass();
    EXPECT_TRUE(f.store->logs().isEmpty());
    f.monitor->setEnabled(true);
    f.clock.runPending();
    ASSERT_EQ(f.store->logs().size(), 1);
    EXPECT_EQ(f.store->logs().first().totalTokens(), 500);
}

TEST(AutoAITokenMonitor, unreadableFoldersAndFilesAreSkipped)
{
    MonitorFixture f;
    const QString path = f.conversations() + u"/c.db"_qs;
    f.files.setFile(path, 1000, f.wallSeconds(-86400));
    f.launch();
    f.files.setUnreadable(f.conversations());
    f.files.setFile(path, 50000, f.wallSeconds());
    f.pass();
    EXPECT_TRUE(f.store->logs().isEmpty());
    f.files.setUnreadable(f.conversations(), false);
    f.pass();
    EXPECT_EQ(f.store->logs().size(), 1);
}
