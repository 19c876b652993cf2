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

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace std::chrono_literals;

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

void settle(int ms = 200)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ai-usage-screenshots <output folder>\n");
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.absolutePath());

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
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/AIUsage/IslandAITokenView.qml")));
    std::unique_ptr<QQuickItem> panel(qobject_cast<QQuickItem *>(component.create()));
    if (!panel) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.setColor(Qt::black);
    panel->setParentItem(window.contentItem());
    panel->setPosition(QPointF(18, 18));
    panel->setWidth(500);
    window.resize(536, 300);
    window.show();
    auto *model = panel->property("model").value<AIUsagePanelModel *>();
    bool ok = true;
    const auto save = [&](const QString &name) {
        settle();
        window.resize(536, int(panel->implicitHeight()) + 36);
        settle();
        const QImage image = window.grabWindow();
        const QString path = out.filePath(name);
        if (image.isNull() || !image.save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            ok = false;
            return;
        }
        std::printf("%s\n", qPrintable(path));
    };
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
