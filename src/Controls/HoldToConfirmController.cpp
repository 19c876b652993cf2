#include "HoldToConfirmController.h"

#include <QLineF>

#include <chrono>
#include <cmath>

HoldToConfirmController::HoldToConfirmController(QObject *parent)
    : HoldToConfirmController(Scheduler::shared(), parent)
{
}

HoldToConfirmController::HoldToConfirmController(Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_scheduler(&scheduler)
{
}

void HoldToConfirmController::setScheduler(Scheduler &scheduler)
{
    m_hold.cancel();
    m_scheduler = &scheduler;
    setPressing(false);
}

void HoldToConfirmController::setHoldDuration(double seconds)
{
    seconds = std::max(0.0, seconds);
    if (m_holdDuration == seconds)
        return;
    m_holdDuration = seconds;
    Q_EMIT holdDurationChanged();
}

void HoldToConfirmController::press(QPointF position)
{
    if (m_isPressing)
        return;
    m_pressPosition = position;
    const auto delay = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(m_holdDuration));
    m_hold = m_scheduler->after(delay, [this] { complete(); });
    setPressing(true);
}

void HoldToConfirmController::move(QPointF position)
{
    if (m_isPressing && QLineF(m_pressPosition, position).length() > maximumDrift) {
        m_hold.cancel();
        setPressing(false);
    }
}

void HoldToConfirmController::release()
{
    m_hold.cancel();
    setPressing(false);
}

void HoldToConfirmController::complete()
{
    // The hold may have ended in the same turn that the task fell due.
    if (!m_isPressing)
        return;
    setPressing(false);
    Q_EMIT confirmed();
}

void HoldToConfirmController::setPressing(bool pressing)
{
    if (m_isPressing == pressing)
        return;
    const int duration = pressing ? int(std::lround(m_holdDuration * 1000.0)) : drainDuration;
    if (duration != m_fillAnimationDuration) {
        m_fillAnimationDuration = duration;
        Q_EMIT fillAnimationDurationChanged();
    }
    m_isPressing = pressing;
    Q_EMIT isPressingChanged();
}
