#pragma once

#include "Scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
class SleepInhibitor;

// The "Focus & Awake" state: a keep-awake switch that holds off idle display and system sleep, and
// a focus countdown of whole minutes. Nothing persists; every launch starts idle with keep-awake off.
class FocusAwakeStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool keepAwake READ keepAwake WRITE setKeepAwake NOTIFY keepAwakeChanged)
    // Why keep-awake turned itself off; empty until it does, and again once it is switched on.
    Q_PROPERTY(QString keepAwakeMessage READ keepAwakeMessage NOTIFY keepAwakeChanged)
    Q_PROPERTY(bool isTimerRunning READ isTimerRunning NOTIFY isTimerRunningChanged)
    Q_PROPERTY(bool isTimerPaused READ isTimerPaused NOTIFY isTimerPausedChanged)
    Q_PROPERTY(qint64 remainingSeconds READ remainingSeconds NOTIFY remainingSecondsChanged)
    Q_PROPERTY(QString timerText READ timerText NOTIFY remainingSecondsChanged)

public:
    static inline const QString keepAwakeReason = QStringLiteral("Keep Awake enabled in Brimlet");
    static constexpr Duration tickInterval = std::chrono::seconds(1);

    FocusAwakeStore(Scheduler &scheduler, SleepInhibitor &inhibitor, QObject *parent = nullptr);

    // The process instance made by the application at start-up; null before that.
    static FocusAwakeStore *shared();
    static void setShared(FocusAwakeStore *store);
    static FocusAwakeStore *create(QQmlEngine *, QJSEngine *);

    bool keepAwake() const { return m_keepAwake; }
    QString keepAwakeMessage() const { return m_keepAwakeMessage; }
    bool isTimerRunning() const { return m_isTimerRunning; }
    bool isTimerPaused() const { return m_isTimerPaused; }
    qint64 remainingSeconds() const { return m_remainingSeconds; }  // seconds, never negative
    // "MM:SS" with uncapped minutes: 6000 seconds read "100:00".
    QString timerText() const;
    bool hasKeepAwakeHold() const { return m_activity != 0; }

    Q_INVOKABLE void setKeepAwake(bool on);
    // Values below one minute start a one-minute countdown.
    Q_INVOKABLE void startFocusTimer(int minutes);
    Q_INVOKABLE void resumeFocusTimer();
    Q_INVOKABLE void pauseFocusTimer();
    Q_INVOKABLE void stopFocusTimer();

Q_SIGNALS:
    void keepAwakeChanged();
    void isTimerRunningChanged();
    void isTimerPausedChanged();
    void remainingSecondsChanged();

private:
    void tick();
    qint64 secondsUntilDeadline() const;
    void keepAwakeHoldFailed(quint64 token, const QString &message);
    void setIsTimerRunning(bool running);
    void setIsTimerPaused(bool paused);
    void setRemainingSeconds(qint64 seconds);

    Scheduler &m_scheduler;
    SleepInhibitor &m_inhibitor;
    bool m_keepAwake = false;
    QString m_keepAwakeMessage;
    bool m_isTimerRunning = false;
    bool m_isTimerPaused = false;
    qint64 m_remainingSeconds = 0;
    // Wall-clock end of the running countdown: a late tick or a sleeping machine cannot stretch it.
    std::optional<QDateTime> m_focusDeadline;
    quint64 m_activity = 0;  // token of the sleep hold while keep-awake is on
    ScheduledTask m_focusTask;
};
