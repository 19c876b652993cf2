#include "AIUsageFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QStringList ids(const QList<InstalledAIApp> &apps)
{
    QStringList result;
    for (const InstalledAIApp &app : apps)
        result << app.id;
    return result;
}

} // namespace

TEST(InstalledAIDetector, withNothingPresentFiveRowsShowNoVersion)
{
    AIUsageFixture f;
    auto detector = f.makeDetector();
    ASSERT_EQ(ids(detector->apps()), (QStringList{u"antigravity"_qs, u"chatgpt"_qs, u"cursor"_qs, u"claude"_qs, u"ollama"_qs}));
    for (const InstalledAIApp &app : detector->apps()) {
        SCOPED_TRACE(qPrintable(app.id));
        EXPECT_FALSE(app.isInstalled);
        EXPECT_FALSE(app.isRunning);
        EXPECT_EQ(app.processCount, 0);
        EXPECT_FALSE(app.version);
        EXPECT_EQ(app.iconGradient.size(), 2);
    }
    EXPECT_TRUE(detector->installedApps().isEmpty());
    EXPECT_TRUE(detector->antigravityApp() && detector->chatgptApp() && detector->cursorApp());
    EXPECT_EQ(detector->apps().at(1).primaryModelId, u"chatgpt-plus-gpt4o"_qs);
    EXPECT_EQ(detector->apps().at(0).typicalTokensPerSession, 14500);
}

TEST(InstalledAIDetector, installationAndVersion)
{
    const struct {
        const char *tag;
        std::function<void(AIUsageFixture &)> arrange;
        const char *id;
        bool installed;
        std::optional<QString> version;
    } rows[] = {
        {"antigravity's home folder alone", [](AIUsageFixture &f) { f.files.addFolder(f.home() + u"/.gemini/antigravity-ide"_qs); },
         "antigravity", true, u"2.5"_qs},
        {"chatgpt through its second desktop id", [](AIUsageFixture &f) { f.registry.addDesktopEntry(u"com.openai.chat"_qs); },
         "chatgpt", true, u"26.10"_qs},
        {"cursor's entry states its version", [](AIUsageFixture &f) { f.registry.addDesktopEntry(u"cursor"_qs, u"0.45.2"_qs); },
         "cursor", true, u"0.45.2"_qs},
        {"cursor's package states its version", [](AIUsageFixture &f) {
             f.registry.addDesktopEntry(u"cursor"_qs);
             f.registry.addPackage(u"cursor"_qs, u"0.44.11"_qs);
         }, "cursor", true, u"0.44.11"_qs},
        {"cursor installed without any version", [](AIUsageFixture &f) { f.registry.addExecutable(u"cursor"_qs); }, "cursor", true,
         std::nullopt},
        {"a package alone does not install", [](AIUsageFixture &f) { f.registry.addPackage(u"claude-desktop"_qs, u"1.0"_qs); },
         "claude", false, std::nullopt},
        {"claude on PATH", [](AIUsageFixture &f) { f.registry.addExecutable(u"claude-desktop"_qs); }, "claude", true, std::nullopt},
        {"ollama under /usr/local", [](AIUsageFixture &f) { f.files.setFile(u"/usr/local/bin/ollama"_qs, 10, 0); }, "ollama",
         true, std::nullopt},
        {"ollama's entry version is never read", [](AIUsageFixture &f) { f.registry.addDesktopEntry(u"ollama"_qs, u"0.5"_qs); },
         "ollama", true, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        AIUsageFixture f;
        row.arrange(f);
        auto detector = f.makeDetector();
        const auto app = detector->app(QString::fromLatin1(row.id));
        ASSERT_TRUE(app);
        EXPECT_EQ(app->isInstalled, row.installed);
        EXPECT_EQ(app->version, row.version);
        EXPECT_EQ(detector->installedApps().size(), row.installed ? 1 : 0);
    }
}

TEST(InstalledAIDetector, runningCountsOneApplicationPerProcessTree)
{
    const struct {
        const char *tag;
        QList<std::pair<QString, bool>> processes;  // name, child of the previous one
        const char *id;
        int expected;
    } rows[] = {
        {"claude in any case", {{u"CLAUDE"_qs, false}}, "claude", 1},
        {"claude inside a name", {{u"my-claude-helper"_qs, false}}, "claude", 1},
        {"cursor must be the whole name", {{u"cursor-agent"_qs, false}}, "cursor", 0},
        {"cursor's program", {{u"cursor"_qs, false}}, "cursor", 1},
        {"cursor's class name exactly", {{u"Cursor"_qs, false}}, "cursor", 1},
        {"two instances", {{u"ollama"_qs, false}, {u"ollama"_qs, false}}, "ollama", 2},
        {"helpers of one instance count once", {{u"chatgpt"_qs, false}, {u"chatgpt"_qs, true}, {u"chatgpt"_qs, true}}, "chatgpt", 1},
        {"an unrelated program", {{u"firefox"_qs, false}}, "antigravity", 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        AIUsageFixture f;
        qint64 previous = 1;
        for (const auto &[name, isChild] : row.processes)
            previous = f.processes.start(name, isChild ? previous : 1);
        auto detector = f.makeDetector();
        const auto app = detector->app(QString::fromLatin1(row.id));
        EXPECT_EQ(app->processCount, row.expected);
        EXPECT_EQ(app->isRunning, row.expected > 0);
        // Running does not mean installed.
        EXPECT_FALSE(app->isInstalled);
    }
}

TEST(InstalledAIDetector, refreshNotifiesOnlyWhenSomethingChangedAndFollowsTheFrontmostApplication)
{
    AIUsageFixture f;
    auto detector = f.makeDetector();
    QSignalSpy changed(detector.get(), &InstalledAIDetector::appsChanged);
    const int snapshots = f.processes.snapshotCount();
    detector->refresh();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(f.processes.snapshotCount(), snapshots + 1);
    f.processes.start(u"cursor"_qs);
    f.registry.addDesktopEntry(u"claude-desktop"_qs);
    f.frontmost.activate(u"cursor"_qs, u"Cursor"_qs);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(ids(detector->runningApps()), QStringList{u"cursor"_qs});
    EXPECT_EQ(ids(detector->installedApps()), QStringList{u"claude"_qs});
}

TEST(InstalledAIDetector, openStartsTheDesktopEntryOnly)
{
    AIUsageFixture f;
    f.files.setFile(u"/usr/local/bin/ollama"_qs, 10, 0);
    f.registry.addExecutable(u"ollama"_qs);
    auto detector = f.makeDetector();
    detector->openApp(u"ollama"_qs);
    EXPECT_TRUE(f.registry.launched().isEmpty());
    f.registry.addDesktopEntry(u"antigravity-ide"_qs);
    detector->openApp(u"antigravity"_qs);
    EXPECT_EQ(f.registry.launched(), QStringList{u"/usr/share/applications/antigravity-ide.desktop"_qs});
}
