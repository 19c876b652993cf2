// ai-usage-screenshots <output folder>: shows the AI usage panel on the island's dark background
// over made-up usage and saves each tab as a PNG. Needs a real X server (see take-screenshots.sh).
#include "AIUsagePanelModel.h"
#include "AITokenStore.h"
#include "ApplicationRegistry.h"
#include "AutoAITokenMonitor.h"
#include "DefaultsStore.h"
#include "FrontmostApplicationSource.h"
#include "InstalledAIDetector.h"
#include "LocalFileInspector.h"
#include "ManualClock.h"
#include "RunningProcessList.h"
#include "Scheduler.h"

#include "ScreenshotSupport.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQuickItem>

using namespace std::chrono_literals;
using namespace ScreenshotSupport;

namespace {

// Antigravity, ChatGPT and Ollama installed; Antigravity running.
class PictureRegistry : public ApplicationRegistry {
public:
    std::optional<DesktopApplication> desktopEntry(const QString &id) const override
    {
        if (id == QLatin1String("antigravity"))
            return DesktopApplication{QStringLiteral("/usr/share/applications/antigravity.desktop"), QStringLiteral("1.4.2")};
        if (id == QLatin1String("chatgpt") || id == QLatin1String("ollama"))
            return DesktopApplication{QStringLiteral("/usr/share/applications/") + id + QStringLiteral(".desktop"), std::nullopt};
        return std::nullopt;
    }
    std::optional<QString> executableOnPath(const QString &) const override { return std::nullopt; }
    std::optional<QString> packageVersion(const QString &) const override { return std::nullopt; }
    bool launch(const DesktopApplication &) override { return true; }
};

class PictureFiles : public LocalFileInspector {
public:
    QString homePath() const override { return QStringLiteral("/home/picture"); }
    bool exists(const QString &) const override { return false; }
    std::optional<QStringList> list(const QString &) const override { return std::nullopt; }
    std::optional<LocalFileStat> stat(const QString &) const override { return std::nullopt; }
};

class PictureProcesses : public RunningProcessList {
public:
    QList<RunningProcess> snapshot() const override { return {RunningProcess{4100, 1, QStringLiteral("antigravity")}}; }
};

class PictureFrontmost : public FrontmostApplicationSource {
public:
    std::optional<FrontmostApplication> frontmost() const override
    {
        return FrontmostApplication{QStringLiteral("antigravity"), QStringLiteral("Antigravity"), 4100};
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = outputFolderArgument(argc, argv, 1, "ai-usage-screenshots <output folder>");
    if (!folder)
        return 1;
    const QDir &out = *folder;

    ManualClock clock(QDateTime::currentDateTime().toUTC().addSecs(-3 * 3600));
    Scheduler scheduler(clock);
    DefaultsStore defaults;
    PictureRegistry registry;
    PictureFiles files;
    PictureProcesses processes;
    PictureFrontmost frontmost;
    InstalledAIDetector detector({files, registry, processes, &frontmost});
    AITokenStore store({defaults, clock, QTimeZone::systemTimeZone(), [&detector](const QString &id) {
                            const auto found = detector.app(id);
                            return found && found->isInstalled;
                        }});
    store.setMonthlyBudget(40);
    // Earlier this month, then today's work.
    const QDateTime now = clock.wallNow();
    clock.setWallTime(now.addDays(-6));
    store.addLog(2400000, 800000, QStringLiteral("gpt-4o"), QStringLiteral("Auto-detected ChatGPT Session"), QStringLiteral("chatgpt"));
    store.addLog(1800000, 600000, QStringLiteral("claude-3-5-sonnet"), QStringLiteral("Live Streamed Cursor Activity"), QStringLiteral("cursor"));
    clock.setWallTime(now);
    AutoAITokenMonitor monitor({scheduler, defaults, files, frontmost, store, QTimeZone::systemTimeZone()});
    clock.runPending();
    const QStringList prompts{QStringLiteral("Refactor the parser"), QStringLiteral("Explain this stack trace")};
    for (int i = 0; i < 6; ++i) {
        clock.advance(11min);
        store.addLog(7300 + i * 410, 2700 + i * 120, QStringLiteral("antigravity-gemini-2-flash"),
                     QStringLiteral("Auto-detected Antigravity Turn"), QStringLiteral("antigravity"));
        if (i % 2 == 0)
            store.addLog(3150, 1350, QStringLiteral("gpt-4o"), QStringLiteral("Auto-detected ChatGPT Session"), QStringLiteral("chatgpt"));
    }
    store.addLog(312, 0, QStringLiteral("gpt-4o"), QStringLiteral("Text Prompt"));
    for (int i = 0; i < 10; ++i)
        clock.advance(5s);
    store.setSelectedModelId(QStringLiteral("antigravity-gemini-2-flash"));

    AITokenStore::setShared(&store);
    AutoAITokenMonitor::setShared(&monitor);
    InstalledAIDetector::setShared(&detector);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    PanelWindow panel;
    panel.settleMs = 200;
    if (!panel.load(engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/AIUsage/IslandAITokenView.qml")), 536))
        return 1;
    auto *model = panel.panel()->property("model").value<AIUsagePanelModel *>();
    bool ok = true;
    const auto save = [&](const QString &name) { ok = panel.save(out, name) && ok; };
    for (const QString &tab : AIUsagePanelModel::tabKeys()) {
        model->setSelectedTab(tab);
        if (tab == QLatin1String("estimator"))
            model->setInputText(QStringLiteral("Write a function that parses ISO 8601 durations such as P3DT4H "
                                               "and returns the total number of seconds; reject weeks mixed with days."));
        save(QStringLiteral("ai-usage-%1.png").arg(tab));
    }
    model->setInputText(QString());
    model->setSelectedTab(QStringLiteral("estimator"));
    save(QStringLiteral("ai-usage-estimator-empty.png"));
    store.clearAll();
    model->setSelectedTab(QStringLiteral("history"));
    save(QStringLiteral("ai-usage-history-empty.png"));
    AITokenStore::setShared(nullptr);
    AutoAITokenMonitor::setShared(nullptr);
    InstalledAIDetector::setShared(nullptr);
    return ok ? 0 : 1;
}
