#include "ManualClock.h"

#include "Scheduler.h"

ManualClock::ManualClock(QDateTime wallStart)
    : m_wallBase(std::move(wallStart))
{
}

ManualClock::~ManualClock()
{
    for (Scheduler *scheduler : std::as_const(m_schedulers))
        scheduler->clockDestroyed();
}

QDateTime ManualClock::wallNow() const
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m_now - m_wallBaseInstant);
    return m_wallBase.addMSecs(elapsed.count());
}

void ManualClock::setWallTime(const QDateTime &wall)
{
    m_wallBase = wall;
    m_wallBaseInstant = m_now;
}

void ManualClock::advance(Duration by)
{
    const Instant target = m_now + (by < Duration::zero() ? Duration::zero() : by);
    for (;;) {
        Scheduler *earliest = nullptr;
        Instant earliestDue{};
        for (Scheduler *scheduler : std::as_const(m_schedulers)) {
            const auto due = scheduler->nextDue();
            if (due && *due <= target && (!earliest || *due < earliestDue)) {
                earliest = scheduler;
                earliestDue = *due;
            }
        }
        if (!earliest)
            break;
        if (earliestDue > m_now)
            m_now = earliestDue;
        earliest->runNextDue(m_now);
    }
    m_now = target;
}

void ManualClock::attach(Scheduler *scheduler)
{
    if (!m_schedulers.contains(scheduler))
        m_schedulers.append(scheduler);
}

void ManualClock::detach(Scheduler *scheduler)
{
    m_schedulers.removeAll(scheduler);
}
