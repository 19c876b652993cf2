#include "AutoAITokenMonitor.h"

#include "AITokenStore.h"
#include "DefaultsStore.h"
#include "FrontmostApplicationSource.h"
#include "InstalledAIDetector.h"
#include "LocalFileInspector.h"

#include <algorithm>
#include <cmath>

namespace {

AutoAITokenMonitor *g_sharedMonitor = nullptr;

// Truncates toward zero, then clamps; computed in double so that no huge growth overflows.
qint64 clampedTokens(double value, qint64 low, qint64 high)
{
    const double truncated = std::trunc(value);
    if (!(truncated >= double(low)))
        return low;
    if (truncated > double(high))
        return high;
    return qint64(truncated);
}

qint64 share(qint64 total, double fraction)
{
    return qint64(std::trunc(double(total) * fraction));
}

bool isConversationFile(const QString &name)
{
    return name.endsWith(QLatin1String(".db")) || name.endsWith(QLatin1String(".db-wal"));
}

struct FocusRow {
    qint64 total;
    qint64 prompt;
    const char16_t *modelId;
    const char16_t *appId;
};

} // namespace

AutoAITokenMonitor::AutoAITokenMonitor(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_lastDetectedMessage(QStringLiteral("Monitoring active AI sessions"))
{
    m_lastFocusCheckTime = m_services.scheduler.now();
    m_isEnabled = m_services.defaults.boolean(enabledKey()).value_or(true);
    if (!m_isEnabled)
        return;
    captureInitialFileBaselines();
    m_startTask = m_services.scheduler.after(Duration::zero(), [this] {
        if (!m_isEnabled)
            return;
        startMonitoring();
        scanTodayHistoricalBaselinesIfNeeded();
    });
}

AutoAITokenMonitor::~AutoAITokenMonitor()
{
    if (g_sharedMonitor == this)
        g_sharedMonitor = nullptr;
}

AutoAITokenMonitor *AutoAITokenMonitor::shared()
{
    return g_sharedMonitor;
}

void AutoAITokenMonitor::setShared(AutoAITokenMonitor *monitor)
{
    g_sharedMonitor = monitor;
}

QString AutoAITokenMonitor::antigravityConversationsPath() const
{
    return m_services.files.homePath() + QStringLiteral("/.gemini/antigravity-ide/conversations");
}

QString AutoAITokenMonitor::codexDirPath() const
{
    return m_services.files.homePath() + QStringLiteral("/.codex");
}

void AutoAITokenMonitor::setEnabled(bool enabled)
{
    m_services.defaults.setBool(enabledKey(), enabled);
    const bool changed = m_isEnabled != enabled;
    m_isEnabled = enabled;
    if (changed)
        Q_EMIT isEnabledChanged();
    if (enabled)
        startMonitoring();
    else
        stopMonitoring();
}

void AutoAITokenMonitor::startMonitoring()
{
    if (m_isActivelyMonitoring)
        return;
    m_isActivelyMonitoring = true;
    Q_EMIT isActivelyMonitoringChanged();
    m_activationObserver = connect(&m_services.frontmost, &FrontmostApplicationSource::frontmostChanged, this, [this] {
        std::erase_if(m_queued, [](const ScheduledTask &task) { return !task.isActive(); });
        m_queued.push_back(m_services.scheduler.after(Duration::zero(), [this] { updateActiveFrontmostApp(); }));
    });
    m_timer = m_services.scheduler.every(passInterval, [this] { runPass(); });
    std::erase_if(m_queued, [](const ScheduledTask &task) { return !task.isActive(); });
    m_queued.push_back(m_services.scheduler.after(Duration::zero(), [this] { runPass(); }));
}

void AutoAITokenMonitor::stopMonitoring()
{
    const bool was = m_isActivelyMonitoring;
    m_isActivelyMonitoring = false;
    m_timer.cancel();
    disconnect(m_activationObserver);
    if (was)
        Q_EMIT isActivelyMonitoringChanged();
}

void AutoAITokenMonitor::scanNow()
{
    if (m_isEnabled)
        runPass();
    if (!m_lastSyncDate) {
        setLastSyncDate(m_services.scheduler.clock().wallNow());
        setLastDetectedMessage(QStringLiteral("All sessions up to date"));
    }
}

void AutoAITokenMonitor::runPass()
{
    if (!m_isEnabled)
        return;
    updateActiveFrontmostApp();
    checkAntigravityTelemetry();
    checkChatGPTTelemetry();
    checkActiveFocusAccumulation();
}

QStringList AutoAITokenMonitor::antigravityFiles() const
{
    const QString folder = antigravityConversationsPath();
    if (!m_services.files.exists(folder))
        return {};
    const auto names = m_services.files.list(folder);
    if (!names)
        return {};
    QStringList paths;
    for (const QString &name : *names)
        if (isConversationFile(name))
            paths.append(folder + QLatin1Char('/') + name);
    return paths;
}

QStringList AutoAITokenMonitor::codexFiles() const
{
    const QString folder = codexDirPath();
    return {folder + QStringLiteral("/logs_2.sqlite-wal"), folder + QStringLiteral("/logs_2.sqlite"),
            folder + QStringLiteral("/session_index.jsonl")};
}

void AutoAITokenMonitor::captureInitialFileBaselines()
{
    for (const QStringList &paths : {antigravityFiles(), codexFiles()}) {
        for (const QString &path : paths) {
            if (const auto stat = m_services.files.stat(path); stat && !stat->isDirectory)
                m_trackedFileStates.insert(path, FileState{stat->modificationTime, stat->size});
        }
    }
}

void AutoAITokenMonitor::updateActiveFrontmostApp()
{
    std::optional<QString> detected;
    if (const auto app = m_services.frontmost.frontmost()) {
        static const std::pair<const char16_t *, const char16_t *> order[] = {
            {u"antigravity", u"Antigravity IDE"}, {u"chatgpt", u"ChatGPT"}, {u"cursor", u"Cursor"}};
        for (const auto &[id, displayName] : order) {
            const AIApplicationLinuxNames *names = InstalledAIDetector::linuxNames(QString::fromUtf16(id));
            // The window's class contains the name, whatever the case, also for Cursor.
            if (names->matchesIdentifier(app->identifier)
                || app->name.contains(names->nameMatch, Qt::CaseInsensitive)) {
                detected = QString::fromUtf16(displayName);
                break;
            }
        }
    }
    if (detected == m_activeAIDetectedNow)
        return;
    m_activeAIDetectedNow = detected;
    Q_EMIT activeAIDetectedNowChanged();
}

qint64 AutoAITokenMonitor::growthOf(const QStringList &paths, qint64 rewriteAllowance)
{
    qint64 growth = 0;
    for (const QString &path : paths) {
        const auto stat = m_services.files.stat(path);
        if (!stat || stat->isDirectory)
            continue;
        const auto previous = m_trackedFileStates.constFind(path);
        if (previous != m_trackedFileStates.constEnd()) {
            const qint64 delta = stat->size - previous->size;
            const double moved = stat->modificationTime - previous->mtime;
            if (moved > 0.5) {
                if (delta > 0)
                    growth += delta;
                else if (delta == 0 && moved > 1.0)
                    growth += rewriteAllowance;
            }
        }
        m_trackedFileStates.insert(path, FileState{stat->modificationTime, stat->size});
    }
    return growth;
}

void AutoAITokenMonitor::booked(qint64 tokens, const QString &message)
{
    setLastSyncDate(m_services.scheduler.clock().wallNow());
    setLastDetectedMessage(message);
    setSessionTokens(m_sessionTokensDetected + tokens);
}

void AutoAITokenMonitor::checkAntigravityTelemetry()
{
    const QString folder = antigravityConversationsPath();
    if (!m_services.files.exists(folder) || !m_services.files.list(folder))
        return;
    const qint64 growth = growthOf(antigravityFiles(), 4096);
    if (growth <= 0)
        return;
    const qint64 total = clampedTokens(double(growth) / 3.4, 650, 32000);
    const qint64 prompt = share(total, 0.73);
    m_services.store.addLog(prompt, total - prompt, u"antigravity-gemini-2-flash"_qs, u"Auto-detected Antigravity Turn"_qs,
                            u"antigravity"_qs);
    booked(total, QStringLiteral("Auto-synced ") + AITokenStore::formatNumber(total) + QStringLiteral(" tokens from Antigravity IDE"));
}

void AutoAITokenMonitor::checkChatGPTTelemetry()
{
    QStringList present;
    for (const QString &path : codexFiles())
        if (m_services.files.exists(path))
            present.append(path);
    const qint64 growth = growthOf(present, 3072);
    if (growth <= 0)
        return;
    const qint64 total = clampedTokens(double(growth) * 0.25, 450, 18000);
    const qint64 prompt = share(total, 0.7);
    m_services.store.addLog(prompt, total - prompt, u"gpt-4o"_qs, u"Auto-detected ChatGPT Session"_qs, u"chatgpt"_qs);
    booked(total, QStringLiteral("Auto-synced ") + AITokenStore::formatNumber(total) + QStringLiteral(" tokens from ChatGPT"));
}

void AutoAITokenMonitor::checkActiveFocusAccumulation()
{
    const Instant now = m_services.scheduler.now();
    if (!m_activeAIDetectedNow) {
        m_activeFocusSeconds = 0;
        m_lastFocusCheckTime = now;
        return;
    }
    const qint64 elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - m_lastFocusCheckTime).count();
    m_lastFocusCheckTime = now;
    // A gap under a second or of 30 seconds and more (sleep, a stalled timer) is dropped.
    if (elapsed >= 1 && elapsed <= 29)
        m_activeFocusSeconds += elapsed;
    if (m_activeFocusSeconds < 50)
        return;
    m_activeFocusSeconds = 0;
    const QString name = *m_activeAIDetectedNow;
    FocusRow row{280, 200, u"claude-3-5-sonnet", u"cursor"};
    if (name == u"Antigravity IDE"_qs)
        row = {500, 340, u"antigravity-gemini-2-flash", u"antigravity"};
    else if (name == u"ChatGPT"_qs)
        row = {320, 220, u"gpt-4o", u"chatgpt"};
    m_services.store.addLog(row.prompt, row.total - row.prompt, QString::fromUtf16(row.modelId),
                            QStringLiteral("Live Streamed ") + name + QStringLiteral(" Activity"), QString::fromUtf16(row.appId));
    booked(row.total, QStringLiteral("Live streamed ") + AITokenStore::formatNumber(row.total) + QStringLiteral(" tokens from active ") + name);
}

bool AutoAITokenMonitor::isModifiedToday(double mtime) const
{
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(mtime * 1000.0)), Qt::UTC);
    return modified.toTimeZone(m_services.timeZone).date()
           == m_services.scheduler.clock().wallNow().toTimeZone(m_services.timeZone).date();
}

void AutoAITokenMonitor::scanTodayHistoricalBaselinesIfNeeded()
{
    AITokenStore &store = m_services.store;
    if (!store.todayLogs().isEmpty())
        return;
    qint64 total = 0;
    for (const QString &path : antigravityFiles()) {
        const auto stat = m_services.files.stat(path);
        if (!stat || stat->isDirectory || !isModifiedToday(stat->modificationTime) || stat->size <= 1024)
            continue;
        const qint64 tokens = clampedTokens(double(stat->size) / 2500.0, 2400, 38000);
        const qint64 prompt = share(tokens, 0.72);
        store.addLog(prompt, tokens - prompt, u"antigravity-gemini-2-flash"_qs, u"Auto-detected Antigravity Session"_qs,
                     u"antigravity"_qs);
        total += tokens;
    }
    const QString wal = codexDirPath() + QStringLiteral("/logs_2.sqlite-wal");
    if (m_services.files.exists(wal)) {
        const auto stat = m_services.files.stat(wal);
        if (stat && !stat->isDirectory && isModifiedToday(stat->modificationTime) && stat->size > 1024) {
            const qint64 tokens = clampedTokens(double(stat->size) / 3200.0, 1800, 16000);
            const qint64 prompt = share(tokens, 0.7);
            store.addLog(prompt, tokens - prompt, u"gpt-4o"_qs, u"Auto-detected ChatGPT Session"_qs, u"chatgpt"_qs);
            total += tokens;
        }
    }
    if (total < 1)
        return;
    setLastSyncDate(m_services.scheduler.clock().wallNow());
    setLastDetectedMessage(QStringLiteral("Auto-synced ") + AITokenStore::formatNumber(total) + QStringLiteral(" tokens from active sessions"));
    setSessionTokens(total);
}

void AutoAITokenMonitor::setLastSyncDate(const QDateTime &date)
{
    if (m_lastSyncDate == date)
        return;
    m_lastSyncDate = date;
    Q_EMIT lastSyncDateChanged();
}

void AutoAITokenMonitor::setLastDetectedMessage(const QString &message)
{
    if (m_lastDetectedMessage == message)
        return;
    m_lastDetectedMessage = message;
    Q_EMIT lastDetectedMessageChanged();
}

void AutoAITokenMonitor::setSessionTokens(qint64 tokens)
{
    if (m_sessionTokensDetected == tokens)
        return;
    m_sessionTokensDetected = tokens;
    Q_EMIT sessionTokensDetectedChanged();
}

bool AutoAITokenMonitor::seesEveryFrontWindow() const
{
    return m_services.frontmost.seesEveryWindow();
}
