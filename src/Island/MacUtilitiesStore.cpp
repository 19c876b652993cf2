#include "MacUtilitiesStore.h"

#include "IslandLog.h"
#include "SleepInhibitor.h"

#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace {
MacUtilitiesStore *sharedMacUtilitiesStore = nullptr;
}

MacUtilitiesStore::MacUtilitiesStore(Scheduler &scheduler, SleepInhibitor &inhibitor, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_inhibitor(inhibitor)
{
    connect(&m_inhibitor, &SleepInhibitor::inhibitFailed, this, &MacUtilitiesStore::keepAwakeHoldFailed);
}

MacUtilitiesStore *MacUtilitiesStore::shared()
{
    return sharedMacUtilitiesStore;
}

void MacUtilitiesStore::setShared(MacUtilitiesStore *store)
{
    sharedMacUtilitiesStore = store;
}

MacUtilitiesStore *MacUtilitiesStore::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(sharedMacUtilitiesStore, QQmlEngine::CppOwnership);
    return sharedMacUtilitiesStore;
}

QString MacUtilitiesStore::timerText() const
{
    return QString::asprintf("%02lld:%02lld", m_remainingSeconds / 60, m_remainingSeconds % 60);
}

void MacUtilitiesStore::setKeepAwake(bool on)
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

void MacUtilitiesStore::keepAwakeHoldFailed(quint64 token, const QString &message)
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

void MacUtilitiesStore::startFocusTimer(int minutes)
{
    m_focusTask.cancel();
    setRemainingSeconds(qint64(std::max(minutes, 1)) * 60);
    resumeFocusTimer();
}

void MacUtilitiesStore::resumeFocusTimer()
{
    if (m_remainingSeconds <= 0)
        return;
    m_focusTask.cancel();
    m_focusDeadline = m_scheduler.clock().wallNow().addMSecs(m_remainingSeconds * 1000);
    setIsTimerRunning(true);
    setIsTimerPaused(false);
    m_focusTask = m_scheduler.after(tickInterval, [this] { tick(); });
}

void MacUtilitiesStore::pauseFocusTimer()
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

void MacUtilitiesStore::stopFocusTimer()
{
    m_focusTask.cancel();
    setIsTimerRunning(false);
    setIsTimerPaused(false);
    m_focusDeadline.reset();
    setRemainingSeconds(0);
}

void MacUtilitiesStore::tick()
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

qint64 MacUtilitiesStore::secondsUntilDeadline() const
{
    if (!m_focusDeadline)
        return 0;
    const qint64 milliseconds = m_scheduler.clock().wallNow().msecsTo(*m_focusDeadline);
    return std::max<qint64>(0, qint64(std::ceil(double(milliseconds) / 1000.0)));
}

void MacUtilitiesStore::setIsTimerRunning(bool running)
{
    if (m_isTimerRunning == running)
        return;
    m_isTimerRunning = running;
    Q_EMIT isTimerRunningChanged();
}

void MacUtilitiesStore::setIsTimerPaused(bool paused)
{
    if (m_isTimerPaused == paused)
        return;
    m_isTimerPaused = paused;
    Q_EMIT isTimerPausedChanged();
}

void MacUtilitiesStore::setRemainingSeconds(qint64 seconds)
{
    if (m_remainingSeconds == seconds)
        return;
    m_remainingSeconds = seconds;
    Q_EMIT remainingSecondsChanged();
}
