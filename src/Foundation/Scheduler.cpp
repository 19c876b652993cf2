#include "Scheduler.h"

#include "ManualClock.h"

#include <QPointer>

#include <atomic>
#include <tuple>

namespace {
std::atomic<void (*)(const std::type_info &)> taskObserver = nullptr;
} // namespace

struct ScheduledTask::Core {
    struct Entry {
        Instant due;
        Duration interval;  // zero: one-shot
        std::function<void()> action;
    };
    // Ordered by due instant, then by the order tasks were added.
    std::map<std::pair<Instant, quint64>, Entry> queue;
    std::map<quint64, std::pair<Instant, quint64>> byId;
    quint64 nextId = 1;
    std::function<void()> changed;

    quint64 add(Instant due, Duration interval, std::function<void()> action)
    {
        const quint64 id = nextId++;
        const auto key = std::make_pair(due, id);
        queue.emplace(key, Entry{due, interval, std::move(action)});
        byId.emplace(id, key);
        return id;
    }

    void remove(quint64 id)
    {
        const auto it = byId.find(id);
        if (it == byId.end())
            return;
        queue.erase(it->second);
        byId.erase(it);
        if (changed)
            changed();
    }
};

ScheduledTask::ScheduledTask(std::weak_ptr<Core> core, quint64 id)
    : m_core(std::move(core))
    , m_id(id)
{
}

ScheduledTask::ScheduledTask(ScheduledTask &&other) noexcept
    : m_core(std::move(other.m_core))
    , m_id(std::exchange(other.m_id, 0))
{
}

ScheduledTask &ScheduledTask::operator=(ScheduledTask &&other) noexcept
{
    if (this != &other) {
        cancel();
        m_core = std::move(other.m_core);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

ScheduledTask::~ScheduledTask()
{
    cancel();
}

void ScheduledTask::cancel()
{
    if (auto core = m_core.lock())
        core->remove(m_id);
    m_core.reset();
    m_id = 0;
}

bool ScheduledTask::isActive() const
{
    const auto core = m_core.lock();
    return core && core->byId.count(m_id) > 0;
}

Scheduler::Scheduler(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(&clock)
    , m_core(std::make_shared<ScheduledTask::Core>())
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Scheduler::fireDue);
    m_core->changed = [this] { rearm(); };
    m_clock->attach(this);
}

Scheduler::~Scheduler()
{
    m_core->changed = nullptr;
    if (m_clock)
        m_clock->detach(this);
}

Scheduler &Scheduler::shared()
{
    static Scheduler scheduler(SystemClock::shared());
    return scheduler;
}

ScheduledTask Scheduler::after(Duration delay, std::function<void()> action)
{
    const Duration clamped = delay < Duration::zero() ? Duration::zero() : delay;
    const quint64 id = m_core->add(now() + clamped, Duration::zero(), std::move(action));
    rearm();
    return ScheduledTask(m_core, id);
}

ScheduledTask Scheduler::every(Duration interval, std::function<void()> action)
{
    const Duration step = interval <= Duration::zero() ? std::chrono::milliseconds(1) : interval;
    Instant first = now() + step;
    // On a real clock, repetitions of whole seconds start on a whole second of the clock, so that
    // the idle program's timers share their wake-ups instead of each waking the processor.
    if (m_clock && !m_clock->drivesSchedulers() && step >= std::chrono::seconds(1)
        && step % std::chrono::seconds(1) == Duration::zero())
        first = std::chrono::ceil<std::chrono::seconds>(first);
    const quint64 id = m_core->add(first, step, std::move(action));
    rearm();
    return ScheduledTask(m_core, id);
}

int Scheduler::pendingCount() const
{
    return int(m_core->queue.size());
}

std::optional<Instant> Scheduler::nextDue() const
{
    if (m_core->queue.empty())
        return std::nullopt;
    return m_core->queue.begin()->first.first;
}

void Scheduler::runNextDue(Instant now)
{
    if (m_core->queue.empty())
        return;
    auto it = m_core->queue.begin();
    if (it->first.first > now)
        return;
    const quint64 id = it->first.second;
    ScheduledTask::Core::Entry entry = std::move(it->second);
    m_core->queue.erase(it);
    m_core->byId.erase(id);
    if (entry.interval > Duration::zero()) {
        // Re-queue before running so the action may cancel its own repetition.
        Instant next = entry.due + entry.interval;
        while (next <= now)
            next += entry.interval;
        const auto key = std::make_pair(next, id);
        m_core->queue.emplace(key, ScheduledTask::Core::Entry{next, entry.interval, entry.action});
        m_core->byId.emplace(id, key);
    }
    // Keep the core alive: the action may destroy this scheduler's owner.
    const auto keepAlive = m_core;
    if (const auto observer = taskObserver.load(std::memory_order_relaxed))
        observer(entry.action.target_type());
    entry.action();
}

void Scheduler::observeTasks(void (*observer)(const std::type_info &task))
{
    taskObserver.store(observer, std::memory_order_relaxed);
}

void Scheduler::clockDestroyed()
{
    m_clock = nullptr;
}

void Scheduler::rearm()
{
    if (!m_clock || m_clock->drivesSchedulers())
        return;
    const auto due = nextDue();
    if (!due) {
        m_timer.stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - now());
    m_timer.start(std::max<qint64>(0, wait.count()));
}

void Scheduler::fireDue()
{
    const Instant current = now();
    // Only what is due at this instant; tasks added while running wait for the next timer.
    const auto limit = std::make_pair(current, m_core->nextId);
    while (!m_core->queue.empty() && m_core->queue.begin()->first < limit) {
        QPointer<Scheduler> self(this);
        runNextDue(current);
        if (!self)
            return;
    }
    rearm();
}
