#include "InstalledAIDetector.h"

#include "BadgeGradients.h"
#include "ApplicationRegistry.h"
#include "FrontmostApplicationSource.h"
#include "LocalFileInspector.h"
#include "RunningProcessList.h"

#include <QHash>

namespace {

InstalledAIDetector *g_sharedDetector = nullptr;

using G = BadgeGradients::Name;

} // namespace

bool AIApplicationLinuxNames::matchesIdentifier(const QString &identifier) const
{
    return !identifier.isEmpty() && executables.contains(identifier);
}

bool AIApplicationLinuxNames::matchesName(const QString &name) const
{
    if (name.isEmpty() || nameMatch.isEmpty())
        return false;
    return nameMustEqual ? name == nameMatch : name.contains(nameMatch, Qt::CaseInsensitive);
}

QList<InstalledAIApp> InstalledAIDetector::catalogue()
{
    const auto row = [](QString id, QString name, QString icon, G gradient, QString title, QString tier,
                        QString description, QString model, int typical) {
        InstalledAIApp app;
        app.id = std::move(id);
        app.name = std::move(name);
        app.iconName = std::move(icon);
        app.iconGradient = BadgeGradients::colors(gradient);
        app.subscriptionTitle = std::move(title);
        app.subscriptionTier = std::move(tier);
        app.description = std::move(description);
        app.primaryModelId = std::move(model);
        app.typicalTokensPerSession = typical;
        return app;
    };
    return {
        row(u"antigravity"_qs, u"Antigravity IDE"_qs, u"brain.head.profile"_qs, G::purple, u"Google DeepMind Subscription"_qs,
            u"Pro / Advanced Agent"_qs, u"DeepMind Advanced Agentic Coding & Reasoning IDE"_qs,
            u"antigravity-gemini-2-flash"_qs, 14500),
        row(u"chatgpt"_qs, u"ChatGPT"_qs, u"sparkles"_qs, G::emerald, u"ChatGPT Plus / Pro Subscription"_qs,
            u"Priority Tier Active"_qs, u"OpenAI GPT-4o, o3-mini & Advanced Reasoning"_qs, u"chatgpt-plus-gpt4o"_qs, 4200),
        row(u"cursor"_qs, u"Cursor"_qs, u"curlybraces"_qs, G::slate, u"Cursor Pro Subscription"_qs, u"AI Code Editor"_qs,
            u"Claude 3.5 Sonnet & GPT-4o Agentic Pair Programmer"_qs, u"claude-3-5-sonnet"_qs, 8000),
        row(u"claude"_qs, u"Claude Desktop"_qs, u"wand.and.stars"_qs, G::amber, u"Claude Pro Subscription"_qs,
            u"Anthropic Desktop"_qs, u"Anthropic Claude 3.5 Sonnet Artifacts & Chat"_qs, u"claude-3-5-sonnet"_qs, 4000),
        row(u"ollama"_qs, u"Ollama Local AI"_qs, u"desktopcomputer"_qs, G::teal, u"Local Offline Models"_qs,
            u"100% Free / On-Device"_qs, u"Run Llama 3, DeepSeek R1 & Mistral locally on this computer"_qs,
            u"ollama-local"_qs, 2000),
    };
}

const QList<AIApplicationLinuxNames> &InstalledAIDetector::linuxNames()
{
    static const QList<AIApplicationLinuxNames> names{
        {u"antigravity"_qs, {u"antigravity"_qs, u"antigravity-ide"_qs}, {u"antigravity"_qs},
         {u"~/.gemini/antigravity-ide"_qs}, {u"antigravity"_qs}, u"Antigravity"_qs, false, u"2.5"_qs},
        {u"chatgpt"_qs, {u"chatgpt"_qs, u"com.openai.chat"_qs}, {u"chatgpt"_qs}, {}, {u"chatgpt"_qs}, u"ChatGPT"_qs, false,
         u"26.10"_qs},
        {u"cursor"_qs, {u"cursor"_qs, u"co.anysphere.cursor"_qs}, {u"cursor"_qs}, {}, {u"cursor"_qs}, u"Cursor"_qs, true,
         std::nullopt},
        {u"claude"_qs, {u"claude-desktop"_qs, u"claude"_qs}, {u"claude-desktop"_qs}, {}, {u"claude-desktop"_qs},
         u"Claude"_qs, false, std::nullopt},
        // Ollama's version is never read.
        {u"ollama"_qs, {u"ollama"_qs}, {u"ollama"_qs}, {u"/usr/local/bin/ollama"_qs}, {},
         u"Ollama"_qs, false, std::nullopt},
    };
    return names;
}

const AIApplicationLinuxNames *InstalledAIDetector::linuxNames(const QString &id)
{
    for (const AIApplicationLinuxNames &names : linuxNames())
        if (names.id == id)
            return &names;
    return nullptr;
}

InstalledAIDetector::InstalledAIDetector(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    refresh();
    if (m_services.frontmost)
        connect(m_services.frontmost, &FrontmostApplicationSource::frontmostChanged, this, &InstalledAIDetector::refresh);
}

InstalledAIDetector::~InstalledAIDetector()
{
    if (g_sharedDetector == this)
        g_sharedDetector = nullptr;
}

InstalledAIDetector *InstalledAIDetector::shared()
{
    return g_sharedDetector;
}

void InstalledAIDetector::setShared(InstalledAIDetector *detector)
{
    g_sharedDetector = detector;
}

QList<InstalledAIApp> InstalledAIDetector::installedApps() const
{
    QList<InstalledAIApp> result;
    for (const InstalledAIApp &app : m_apps)
        if (app.isInstalled)
            result.append(app);
    return result;
}

QList<InstalledAIApp> InstalledAIDetector::runningApps() const
{
    QList<InstalledAIApp> result;
    for (const InstalledAIApp &app : m_apps)
        if (app.isRunning)
            result.append(app);
    return result;
}

std::optional<InstalledAIApp> InstalledAIDetector::app(const QString &id) const
{
    for (const InstalledAIApp &app : m_apps)
        if (app.id == id)
            return app;
    return std::nullopt;
}

QString InstalledAIDetector::expanded(const QString &path) const
{
    if (path.startsWith(QLatin1String("~/")))
        return m_services.files.homePath() + path.mid(1);
    return path;
}

bool InstalledAIDetector::checkInstalled(const AIApplicationLinuxNames &names) const
{
    for (const QString &path : names.markerPaths)
        if (m_services.files.exists(expanded(path)))
            return true;
    for (const QString &desktopId : names.desktopIds)
        if (m_services.registry.desktopEntry(desktopId))
            return true;
    for (const QString &executable : names.executables)
        if (m_services.registry.executableOnPath(executable))
            return true;
    return false;
}

std::optional<QString> InstalledAIDetector::getVersion(const AIApplicationLinuxNames &names) const
{
    for (const QString &desktopId : names.desktopIds)
        if (const auto entry = m_services.registry.desktopEntry(desktopId); entry && entry->version)
            return entry->version;
    for (const QString &package : names.packages)
        if (const auto version = m_services.registry.packageVersion(package))
            return version;
    return std::nullopt;
}

void InstalledAIDetector::refresh()
{
    // One snapshot for all rows.
    const QList<RunningProcess> processes = m_services.processes.snapshot();
    QList<InstalledAIApp> apps = catalogue();
    for (InstalledAIApp &app : apps) {
        const AIApplicationLinuxNames *names = linuxNames(app.id);
        if (!names)
            continue;
        app.isInstalled = checkInstalled(*names);
        // An application runs as a tree of processes of one program; each tree counts once.
        QHash<qint64, bool> matching;
        for (const RunningProcess &process : processes)
            matching.insert(process.pid, names->matchesIdentifier(process.name) || names->matchesName(process.name));
        int count = 0;
        for (const RunningProcess &process : processes)
            if (matching.value(process.pid) && !matching.value(process.parentPid))
                ++count;
        app.processCount = count;
        app.isRunning = count > 0;
        // Only an installed application has a version to show.
        if (app.isInstalled && names->id != u"ollama"_qs) {
            app.version = getVersion(*names);
            if (!app.version)
                app.version = names->fallbackVersion;
        }
    }
    if (apps == m_apps)
        return;
    m_apps = std::move(apps);
    Q_EMIT appsChanged();
}

void InstalledAIDetector::openApp(const InstalledAIApp &app)
{
    const AIApplicationLinuxNames *names = linuxNames(app.id);
    if (!names)
        return;
    for (const QString &desktopId : names->desktopIds) {
        if (const auto entry = m_services.registry.desktopEntry(desktopId)) {
            m_services.registry.launch(*entry);
            return;
        }
    }
}

void InstalledAIDetector::openApp(const QString &id)
{
    if (const auto found = app(id))
        openApp(*found);
}
