#pragma once

#include "Clock.h"

#include <QList>

// Virtual time for tests and tools: advance() runs every task that falls due, in order, with
// now() reading each task's due instant while it runs.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime wallStart = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
    ~ManualClock() override;

    Instant now() const override { return m_now; }
    QDateTime wallNow() const override;

    void advance(Duration by);
    // Runs what is due now without moving time (tasks scheduled with no delay).
    void runPending() { advance(Duration::zero()); }
    void setWallTime(const QDateTime &wall);

    bool drivesSchedulers() const override { return true; }
    void attach(Scheduler *scheduler) override;
    void detach(Scheduler *scheduler) override;

private:
    Instant m_now{std::chrono::hours(1)};
    QDateTime m_wallBase;
    Instant m_wallBaseInstant{std::chrono::hours(1)};
    QList<Scheduler *> m_schedulers;
};
