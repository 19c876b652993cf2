#pragma once

#include "Clock.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>

class Scheduler;

// Handle of one scheduled task. Move-only; the task is cancelled when its handle is destroyed or
// reassigned, so an owner's pending work cannot outlive the owner.
class [[nodiscard]] ScheduledTask {
public:
    ScheduledTask() = default;
    ScheduledTask(const ScheduledTask &) = delete;
    ScheduledTask &operator=(const ScheduledTask &) = delete;
    ScheduledTask(ScheduledTask &&other) noexcept;
    ScheduledTask &operator=(ScheduledTask &&other) noexcept;
    ~ScheduledTask();

    void cancel();
    bool isActive() const;

private:
    friend class Scheduler;
    struct Core;
    ScheduledTask(std::weak_ptr<Core> core, quint64 id);

    std::weak_ptr<Core> m_core;
    quint64 m_id = 0;
};

// Every delay, hold, poll and refresh of the system runs here. On the system clock tasks fire from
// one Qt timer; on a manual clock they fire only when the clock is advanced.
class Scheduler : public QObject {
    Q_OBJECT
public:
    explicit Scheduler(Clock &clock, QObject *parent = nullptr);
    ~Scheduler() override;

    static Scheduler &shared();  // system clock, main thread

    Clock &clock() const { return *m_clock; }
    Instant now() const { return m_clock->now(); }

    ScheduledTask after(Duration delay, std::function<void()> action);
    // First run one interval from now, then every interval measured from the first due instant.
    // On a real clock an interval of whole seconds first runs on the next whole second of the clock
    // after that (less than a second later), so that repetitions share their wake-ups.
    ScheduledTask every(Duration interval, std::function<void()> action);

    int pendingCount() const;

    // Told, on the task's thread, the type of every task any scheduler runs just before it runs
    // (a lambda's type names the function that scheduled it): what woke the program, for the
    // at-rest measurement. Set once, before the schedulers run.
    static void observeTasks(void (*observer)(const std::type_info &task));

    // For the manual clock.
    std::optional<Instant> nextDue() const;
    void runNextDue(Instant now);
    void clockDestroyed();

private:
    void rearm();
    void fireDue();

    Clock *m_clock;
    std::shared_ptr<ScheduledTask::Core> m_core;
    QTimer m_timer;
};
