#include "FocusPanelModel.h"

#include "FocusAwakeStore.h"

#include <algorithm>

using namespace Qt::StringLiterals;

FocusPanelModel::FocusPanelModel(QObject *parent)
    : QObject(parent)
{
    connect(this, &FocusPanelModel::stateChanged, this, &FocusPanelModel::timerTextChanged);
}

void FocusPanelModel::setStore(FocusAwakeStore *store)
{
    if (m_store == store)
        return;
    m_connections.disconnectAll();
    m_store = store;
    m_connections.connectEach(store, {&FocusAwakeStore::isTimerRunningChanged, &FocusAwakeStore::isTimerPausedChanged},
                              this, &FocusPanelModel::stateChanged);
    m_connections.connectEach(store, {&FocusAwakeStore::remainingSecondsChanged}, this,
                              &FocusPanelModel::timerTextChanged);
    Q_EMIT storeChanged();
    Q_EMIT stateChanged();
    Q_EMIT timerTextChanged();
}

void FocusPanelModel::setMinutes(int minutes)
{
    minutes = std::clamp(minutes, minimumMinutes, maximumMinutes);
    if (m_minutes == minutes)
        return;
    m_minutes = minutes;
    Q_EMIT minutesChanged();
    Q_EMIT timerTextChanged();
}

QString FocusPanelModel::timerText() const
{
    if (m_store && !isIdle())
        return m_store->timerText();
    return QString::asprintf("%02d:00", m_minutes);
}

QString FocusPanelModel::minutesText() const
{
    return QString::number(m_minutes) + u" minutes"_s;
}

bool FocusPanelModel::isRunning() const
{
    return m_store && m_store->isTimerRunning();
}

bool FocusPanelModel::isPaused() const
{
    return m_store && m_store->isTimerPaused() && !m_store->isTimerRunning();
}

bool FocusPanelModel::isIdle() const
{
    return !isRunning() && !isPaused();
}

QString FocusPanelModel::statusText() const
{
    if (isPaused())
        return u"Paused"_s;
    return isRunning() ? u"Time to focus"_s : u"Choose your focus duration"_s;
}

QString FocusPanelModel::primaryTitle() const
{
    if (isRunning())
        return u"Pause"_s;
    return isPaused() ? u"Resume"_s : u"Start focus"_s;
}

void FocusPanelModel::pressPrimary()
{
    if (!m_store)
        return;
    if (isRunning())
        m_store->pauseFocusTimer();
    else if (isPaused())
        m_store->resumeFocusTimer();
    else
        m_store->startFocusTimer(m_minutes);
}

void FocusPanelModel::pressStop()
{
    if (m_store)
        m_store->stopFocusTimer();
}
