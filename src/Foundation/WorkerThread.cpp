#include "WorkerThread.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

struct WorkerThread::State {
    std::atomic<bool> stopped{false};
    QMutex mutex;
    QString name;
    QThread::Priority priority;
    // Made with the first work; each deletes itself once the thread has ended.
    QThread *thread = nullptr;
    QObject *context = nullptr;  // lives on the thread; work is queued to it
    // On the maker's thread, where results are queued; goes with the runner, and the results
    // still queued to it with it.
    QObject *home = nullptr;
    // Whether the thread's last step is queued, and whether it has run (then nothing runs there
    // any more); under the lock.
    bool ending = false;
    bool ended = false;
    QWaitCondition endedChanged;

    // Under the lock.
    void start()
    {
        if (thread)
            return;
        thread = new QThread;
        thread->setObjectName(name);
        context = new QObject;
        context->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, context, &QObject::deleteLater);
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start(priority);
    }
};

WorkerThread::WorkerThread(const QString &name, QThread::Priority priority)
    : m_state(std::make_shared<State>())
{
    m_state->name = name;
    m_state->priority = priority;
    m_state->home = new QObject;
}

WorkerThread::~WorkerThread()
{
    stop();
    QObject *home = nullptr;
    {
        const QMutexLocker lock(&m_state->mutex);
        home = std::exchange(m_state->home, nullptr);
    }
    delete home;
}

void WorkerThread::run(std::function<void()> work)
{
    queue(m_state, std::move(work));
}

void WorkerThread::queue(const std::shared_ptr<State> &state, std::function<void()> work)
{
    const QMutexLocker lock(&state->mutex);
    if (state->stopped)
        return;
    state->start();
    QMetaObject::invokeMethod(
        state->context,
        [state, work = std::move(work)] {
            if (!state->stopped)
                work();
        },
        Qt::QueuedConnection);
}

WorkerThread::Runner WorkerThread::runner() const
{
    return [state = m_state](std::function<void()> work) { queue(state, std::move(work)); };
}

WorkerThread::Home WorkerThread::home(QObject *context) const
{
    return Home(m_state, context);
}

void WorkerThread::run(QObject *context, std::function<void()> work, std::function<void()> then)
{
    run(runner(), context, std::move(work), std::move(then));
}

void WorkerThread::run(const Runner &where, QObject *context, std::function<void()> work, std::function<void()> then)
{
    where([home = home(context), work = std::move(work), then = std::move(then)]() mutable {
        if (home.isStopped())
            return;
        work();
        home.post(std::move(then));
    });
}

WorkerThread::Home::Home(std::shared_ptr<State> state, QObject *context)
    : m_state(std::move(state))
    , m_guard(context)
{
}

bool WorkerThread::Home::isStopped() const
{
    return m_state->stopped.load();
}

void WorkerThread::Home::post(std::function<void()> then) const
{
    const QMutexLocker lock(&m_state->mutex);
    if (m_state->stopped || !m_state->home)
        return;
    QMetaObject::invokeMethod(
        m_state->home,
        [state = m_state, guard = m_guard, then = std::move(then)] {
            if (!state->stopped && guard)
                then();
        },
        Qt::QueuedConnection);
}

void WorkerThread::stop(std::function<void()> last)
{
    const QMutexLocker lock(&m_state->mutex);
    if (m_state->stopped.exchange(true))
        return;
    if (!m_state->thread && !last)
        return;
    m_state->start();
    m_state->ending = true;
    // After the work under way; the work queued before it sees the stop and does nothing.
    QMetaObject::invokeMethod(
        m_state->context,
        [state = m_state, last = std::move(last)] {
            if (last)
                last();
            const QMutexLocker lock(&state->mutex);
            state->ended = true;
            state->endedChanged.wakeAll();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
}

void WorkerThread::stopAndWait(std::function<void()> last)
{
    stop(std::move(last));
    if (isCurrentThread())
        return;
    QMutexLocker lock(&m_state->mutex);
    while (m_state->ending && !m_state->ended)
        m_state->endedChanged.wait(&m_state->mutex);
}

bool WorkerThread::isStopped() const
{
    return m_state->stopped.load();
}

WorkerThread::StopFlag WorkerThread::stopFlag() const
{
    return StopFlag(std::shared_ptr<const std::atomic<bool>>(m_state, &m_state->stopped));
}

bool WorkerThread::isCurrentThread() const
{
    const QMutexLocker lock(&m_state->mutex);
    return m_state->thread && m_state->thread == QThread::currentThread();
}
