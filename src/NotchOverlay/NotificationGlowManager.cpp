#include "NotificationGlowManager.h"

#include "DefaultsStore.h"
#include "NotificationWatcher.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>
#include <cstdio>

Q_LOGGING_CATEGORY(lcGlow, "app.fenwold.brimlet.glow")

NotificationGlowManager::NotificationGlowManager(Scheduler &scheduler, DefaultsStore &defaults,
                                                 NotificationWatcher &watcher, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_defaults(defaults)
    , m_watcher(watcher)
    , m_glowStartTime(scheduler.clock().wallNow())
{
    m_isContinuousGlow = m_defaults.boolean(continuousGlowKey).value_or(false);
    // A stored continuous glow is on from the first moment; the window is not asked for yet.
    m_isGlowActive = m_isContinuousGlow;

    connect(&m_watcher, &NotificationWatcher::deliveryObserved, this, &NotificationGlowManager::reportDelivery);
    connect(&m_watcher, &NotificationWatcher::failedToStart, this, [](const QString &reason) {
        std::printf("NotificationGlowManager: Failed to start log stream: %s\n", qPrintable(reason));
        std::fflush(stdout);
    });
    startWatcher();
    setupAXObservers();
    m_healthCheck = m_scheduler.every(healthCheckInterval, [this] { healthCheck(); });
}

NotificationGlowManager::~NotificationGlowManager()
{
    m_watcher.disconnect(this);
}

namespace {
NotificationGlowManager *sharedManager = nullptr;
}

NotificationGlowManager *NotificationGlowManager::shared()
{
    return sharedManager;
}

void NotificationGlowManager::setShared(NotificationGlowManager *manager)
{
    sharedManager = manager;
}

NotificationGlowManager *NotificationGlowManager::create(QQmlEngine *, QJSEngine *)
{
    NotificationGlowManager *manager = shared();
    QQmlEngine::setObjectOwnership(manager, QQmlEngine::CppOwnership);
    return manager;
}

void NotificationGlowManager::reportDelivery()
{
    const Instant now = m_scheduler.now();
    if (m_lastTrigger && now - *m_lastTrigger <= debounceInterval)
        return;
    m_lastTrigger = now;
    triggerGlow(triggerColor(), detectedGlowDuration);
}

void NotificationGlowManager::triggerGlow(const QColor &color, double durationSeconds)
{
    // A negative or absurd length from a caller ends the glow at once rather than never.
    const double seconds = std::isfinite(durationSeconds) ? std::clamp(durationSeconds, 0.0, 86400.0) : 0.0;
    triggerGlow(color, std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)));
}

void NotificationGlowManager::triggerGlow(const QColor &color, Duration duration)
{
    stampStart();
    setGlowColor(color);
    if (ensureWindowVisibleForGlow)
        ensureWindowVisibleForGlow();
    setIsGlowActive(true);
    m_glowTimer = m_scheduler.after(duration, [this] {
        m_glowTimer = {};
        if (!m_isContinuousGlow)
            setIsGlowActive(false);
    });
}

void NotificationGlowManager::setContinuousGlow(bool on)
{
    const bool changed = m_isContinuousGlow != on;
    m_isContinuousGlow = on;
    m_defaults.setBool(continuousGlowKey, on);
    if (changed)
        Q_EMIT isContinuousGlowChanged();
    if (on) {
        stampStart();
        if (ensureWindowVisibleForGlow)
            ensureWindowVisibleForGlow();
        setIsGlowActive(true);
    } else if (!m_glowTimer.isActive()) {
        setIsGlowActive(false);
    }
}

void NotificationGlowManager::setupAXObservers()
{
    if (m_reportedAXUnavailable)
        return;
    m_reportedAXUnavailable = true;
    qCInfo(lcGlow) << "Notification windows of other applications cannot be observed here; "
                      "deliveries are seen on the session bus only";
}

void NotificationGlowManager::startWatcher()
{
    m_watcher.start();
}

void NotificationGlowManager::healthCheck()
{
    if (!m_watcher.isRunning())
        startWatcher();
}

void NotificationGlowManager::stampStart()
{
    m_glowStartTime = m_scheduler.clock().wallNow();
    Q_EMIT glowStartTimeChanged();
}

void NotificationGlowManager::setIsGlowActive(bool active)
{
    if (m_isGlowActive == active)
        return;
    m_isGlowActive = active;
    Q_EMIT isGlowActiveChanged();
}

void NotificationGlowManager::setGlowColor(const QColor &color)
{
    if (m_glowColor == color)
        return;
    m_glowColor = color;
    Q_EMIT glowColorChanged();
}
