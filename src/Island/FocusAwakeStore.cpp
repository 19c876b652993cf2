#include "FocusAwakeStore.h"

#include "IslandLog.h"
#include "SleepInhibitor.h"

#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace {
FocusAwakeStore *sharedFocusAwakeStore = nullptr;
}

FocusAwakeStore::FocusAwakeStore(Scheduler &scheduler, SleepInhibitor &inhibitor, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_inhibitor(inhibitor)
{
    connect(&m_inhibitor, &SleepInhibitor::inhibitFailed, this, &FocusAwakeStore::keepAwakeHoldFailed);
}

FocusAwakeStore *FocusAwakeStore::shared()
{
    return sharedFocusAwakeStore;
}

void FocusAwakeStore::setShared(FocusAwakeStore *store)
{
    sharedFocusAwakeStore = store;
}

FocusAwakeStore *FocusAwakeStore::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(sharedFocusAwakeStore, QQmlEngine::CppOwnership);
    return sharedFocusAwakeStore;
}

QString FocusAwakeStore::timerText() const
{
    return QString::asprintf("%02lld:%02lld", m_remainingSeconds / 60, m_remainingSeconds % 60);
}

void FocusAwakeStore::setKeepAwake(bool on)
{
    if (on == m_keepAwake)
        return;
    m_keepAwake = on;
    if (on)
        m_keepAwakeMessage.clear();
    if (on) {
        m_activity = m_inhibitor.inhibit(keepAwakeReason);
    } else if (m_activity != 0) {
        m_inhibitor.release(std::exchange(m_activity, 0));
    }
    Q_EMIT keepAwakeChanged();
}

void FocusAwakeStore::keepAwakeHoldFailed(quint64 token, const QString &message)
{
    if (token == 0 || token != m_activity)
        return;
    // The switch must not claim a hold the system refused.
    qCWarning(lcIsland, "Keep Awake could not hold off sleep: %s", qPrintable(message));
    m_activity = 0;
    if (m_keepAwake) {
        m_keepAwake = false;
        m_keepAwakeMessage = QStringLiteral("Keep Awake turned off: the system did not hold off sleep (%1).").arg(message);
        Q_EMIT keepAwakeChanged();
    }
}

void FocusAwakeStore::startFocusTimer(int minutes)
{
    m_focusTask.cancel();
    setRemainingSeconds(qint64(std::max(minutes, 1)) * 60);
    resumeFocusTimer();
}

void FocusAwakeStore::resumeFocusTimer()
{
    if (m_remainingSeconds <= 0)
        return;
    m_focusTask.cancel();
    m_focusDeadline = m_scheduler.clock().wallNow().addMSecs(m_remainingSeconds * 1000);
    setIsTimerRunning(true);
    setIsTimerPaused(false);
    m_focusTask = m_scheduler.after(tickInterval, [this] { tick(); });
}

void FocusAwakeStore::pauseFocusTimer()
{
    if (!m_isTimerRunning)
        return;
    if (m_focusDeadline)
        setRemainingSeconds(secondsUntilDeadline());
    m_focusTask.cancel();
    m_focusDeadline.reset();
    setIsTimerRunning(false);
    setIsTimerPaused(m_remainingSeconds > 0);
}

void FocusAwakeStore::stopFocusTimer()
{
    m_focusTask.cancel();
    setIsTimerRunning(false);
    setIsTimerPaused(false);
    m_focusDeadline.reset();
    setRemainingSeconds(0);
}

void FocusAwakeStore::tick()
{
    setRemainingSeconds(secondsUntilDeadline());
    if (m_remainingSeconds > 0) {
        m_focusTask = m_scheduler.after(tickInterval, [this] { tick(); });
        return;
    }
    setIsTimerRunning(false);
    m_focusDeadline.reset();
    m_focusTask = {};
}

qint64 FocusAwakeStore::secondsUntilDeadline() const
{
    if (!m_focusDeadline)
        return 0;
    const qint64 milliseconds = m_scheduler.clock().wallNow().msecsTo(*m_focusDeadline);
    return std::max<qint64>(0, qint64(std::ceil(double(milliseconds) / 1000.0)));
}

void FocusAwakeStore::setIsTimerRunning(bool running)
{
    if (m_isTimerRunning == running)
        return;
    m_isTimerRunning = running;
    Q_EMIT isTimerRunningChanged();
}

void FocusAwakeStore::setIsTimerPaused(bool paused)
{
    if (m_isTimerPaused == paused)
        return;
    m_isTimerPaused = paused;
    Q_EMIT isTimerPausedChanged();
}

void FocusAwakeStore::setRemainingSeconds(qint64 seconds)
{
    if (m_remainingSeconds == seconds)
        return;
    m_remainingSeconds = seconds;
    Q_EMIT remainingSecondsChanged();
}
