#pragma once

#include <QDateTime>
#include <chrono>

class Scheduler;

// Monotonic instants are nanoseconds since an arbitrary start; they never go back and, on the
// system clock, keep counting while the machine sleeps.
using Instant = std::chrono::nanoseconds;
using Duration = std::chrono::nanoseconds;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
    virtual QDateTime wallNow() const = 0;

    // A manual clock drives the schedulers attached to it; a real clock leaves them to Qt's timers.
    virtual bool drivesSchedulers() const { return false; }
    virtual void attach(Scheduler *) {}
    virtual void detach(Scheduler *) {}
};

// CLOCK_BOOTTIME: monotonic, counts suspended time and cannot be set back.
class SystemClock final : public Clock {
public:
    Instant now() const override;
    QDateTime wallNow() const override;
    static SystemClock &shared();
};
