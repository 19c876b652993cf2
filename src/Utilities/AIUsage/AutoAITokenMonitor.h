#pragma once

#include "Clock.h"
#include "Scheduler.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class AITokenStore;
class DefaultsStore;
class FrontmostApplicationSource;
class LocalFileInspector;

// Books usage estimates into the AI token store without reaching any AI service: every 5 seconds
// from the growth of other AI applications' local data files (size and modification time only)
// and from the time one of them is frontmost; once at creation it back-fills an empty day from
// the files modified today.
class AutoAITokenMonitor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The process's monitor comes from the application")
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool isActivelyMonitoring READ isActivelyMonitoring NOTIFY isActivelyMonitoringChanged)
    Q_PROPERTY(QDateTime lastSyncDate READ lastSyncDateValue NOTIFY lastSyncDateChanged)
    Q_PROPERTY(QString lastDetectedMessage READ lastDetectedMessage NOTIFY lastDetectedMessageChanged)
    // Empty while no AI application is frontmost.
    Q_PROPERTY(QString activeAIDetectedNow READ activeAIDetectedNowText NOTIFY activeAIDetectedNowChanged)
    Q_PROPERTY(qint64 sessionTokensDetected READ sessionTokensDetected NOTIFY sessionTokensDetectedChanged)

public:
    struct Services {
        Scheduler &scheduler;
        DefaultsStore &defaults;
        LocalFileInspector &files;
        FrontmostApplicationSource &frontmost;
        AITokenStore &store;
        // The user's calendar day, for the back-fill.
        QTimeZone timeZone;
    };

    struct FileState {
        double mtime = 0;  // seconds since 1970
        qint64 size = 0;
    };

    static constexpr std::chrono::seconds passInterval{5};
    static QString enabledKey() { return QStringLiteral("brimlet.ai.autoDetectEnabled"); }

    // Creation runs the start-up steps (baselines now, then monitoring and the back-fill in a task).
    explicit AutoAITokenMonitor(Services services, QObject *parent = nullptr);
    ~AutoAITokenMonitor() override;

    static AutoAITokenMonitor *shared();
    static void setShared(AutoAITokenMonitor *monitor);

    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);
    bool isActivelyMonitoring() const { return m_isActivelyMonitoring; }
    const std::optional<QDateTime> &lastSyncDate() const { return m_lastSyncDate; }
    QDateTime lastSyncDateValue() const { return m_lastSyncDate.value_or(QDateTime()); }
    QString lastDetectedMessage() const { return m_lastDetectedMessage; }
    const std::optional<QString> &activeAIDetectedNow() const { return m_activeAIDetectedNow; }
    QString activeAIDetectedNowText() const { return m_activeAIDetectedNow.value_or(QString()); }
    qint64 sessionTokensDetected() const { return m_sessionTokensDetected; }
    // Whether an AI application in front can be seen in every window (not so under Wayland).
    bool seesEveryFrontWindow() const;

    QString antigravityConversationsPath() const;
    QString codexDirPath() const;

    void startMonitoring();
    void stopMonitoring();
    // "Sync Now".
    Q_INVOKABLE void scanNow();

Q_SIGNALS:
    void isEnabledChanged();
    void isActivelyMonitoringChanged();
    void lastSyncDateChanged();
    void lastDetectedMessageChanged();
    void activeAIDetectedNowChanged();
    void sessionTokensDetectedChanged();

private:
    void captureInitialFileBaselines();
    void scanTodayHistoricalBaselinesIfNeeded();
    void runPass();
    void updateActiveFrontmostApp();
    void checkAntigravityTelemetry();
    void checkChatGPTTelemetry();
    void checkActiveFocusAccumulation();
    // Applies the growth rule to the files and returns the summed growth in bytes.
    qint64 growthOf(const QStringList &paths, qint64 rewriteAllowance);
    QStringList antigravityFiles() const;
    QStringList codexFiles() const;
    bool isModifiedToday(double mtime) const;
    void booked(qint64 tokens, const QString &message);
    void setLastSyncDate(const QDateTime &date);
    void setLastDetectedMessage(const QString &message);
    void setSessionTokens(qint64 tokens);

    Services m_services;
    bool m_isEnabled = true;
    bool m_isActivelyMonitoring = false;
    std::optional<QDateTime> m_lastSyncDate;
    QString m_lastDetectedMessage;
    std::optional<QString> m_activeAIDetectedNow;
    qint64 m_sessionTokensDetected = 0;

    QHash<QString, FileState> m_trackedFileStates;
    qint64 m_activeFocusSeconds = 0;
    Instant m_lastFocusCheckTime{};
    ScheduledTask m_timer;
    ScheduledTask m_startTask;
    std::vector<ScheduledTask> m_queued;
    QMetaObject::Connection m_activationObserver;
};
