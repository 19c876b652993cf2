#pragma once

#include "Scheduler.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class DefaultsStore;
class NotificationWatcher;
class QJSEngine;
class QQmlEngine;

// Detects notification deliveries and owns the state of the light that runs along the notch
// outline when one arrives; a stored option keeps the light on permanently.
class NotificationGlowManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool isGlowActive READ isGlowActive NOTIFY isGlowActiveChanged)
    Q_PROPERTY(bool isContinuousGlow READ isContinuousGlow WRITE setContinuousGlow NOTIFY isContinuousGlowChanged)
    Q_PROPERTY(QColor glowColor READ glowColor NOTIFY glowColorChanged)
    Q_PROPERTY(QDateTime glowStartTime READ glowStartTime NOTIFY glowStartTimeChanged)

public:
    static inline const QString continuousGlowKey = QStringLiteral("brimlet.island.continuousGlow");
    static constexpr Duration debounceInterval = std::chrono::milliseconds(1200);
    static constexpr Duration detectedGlowDuration = std::chrono::seconds(5);
    static constexpr Duration healthCheckInterval = std::chrono::seconds(12);
    static QColor triggerColor() { return QColor::fromRgbF(0, 1, 1); }  // cyan

    // Starts detection at once: the watcher, then the periodic health check.
    NotificationGlowManager(Scheduler &scheduler, DefaultsStore &defaults, NotificationWatcher &watcher,
                            QObject *parent = nullptr);
    ~NotificationGlowManager() override;

    // The process instance, made and registered at launch; null before that.
    static NotificationGlowManager *shared();
    static void setShared(NotificationGlowManager *manager);
    static NotificationGlowManager *create(QQmlEngine *, QJSEngine *);

    // Asks the overlay to put its window on screen; called whenever a glow starts.
    std::function<void()> ensureWindowVisibleForGlow;

    // Shows the light in that colour for that long; a new trigger restarts the full duration.
    Q_INVOKABLE void triggerGlow(const QColor &color, double durationSeconds);
    void triggerGlow(const QColor &color, Duration duration);
    Q_INVOKABLE void setContinuousGlow(bool on);
    // A delivery seen by any road (the watcher, the application's own notifications): one glow
    // per 1.2 s at most.
    Q_INVOKABLE void reportDelivery();
    // Observers of the notification windows of other processes: this platform has none, so the
    // road reports itself unavailable once and is never retried.
    void setupAXObservers();

    bool isGlowActive() const { return m_isGlowActive; }
    bool isContinuousGlow() const { return m_isContinuousGlow; }
    QColor glowColor() const { return m_glowColor; }
    QDateTime glowStartTime() const { return m_glowStartTime; }

Q_SIGNALS:
    void isGlowActiveChanged();
    void isContinuousGlowChanged();
    void glowColorChanged();
    void glowStartTimeChanged();

private:
    void startWatcher();
    void healthCheck();
    void setIsGlowActive(bool active);
    void setGlowColor(const QColor &color);
    void stampStart();

    Scheduler &m_scheduler;
    DefaultsStore &m_defaults;
    NotificationWatcher &m_watcher;

    bool m_isGlowActive = false;
    bool m_isContinuousGlow = false;
    QColor m_glowColor = triggerColor();
    QDateTime m_glowStartTime;
    // Monotonic, so a wall-clock change can neither swallow nor double a glow.
    std::optional<Instant> m_lastTrigger;
    bool m_reportedAXUnavailable = false;
    ScheduledTask m_glowTimer;
    ScheduledTask m_healthCheck;
};
