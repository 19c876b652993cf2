#include <gio/gio.h>

#include "EdsWorker.h"

#include <QDeadlineTimer>
#include <QMetaObject>

EdsWorker::EdsWorker()
    : m_thread(new QThread)
    , m_context(new QObject)
{
    m_thread->setObjectName(QStringLiteral("Evolution Data Server"));
    m_context->moveToThread(m_thread);
    m_thread->start();
}

EdsWorker::~EdsWorker()
{
    // Queued after every task already posted, so those run (and let go of their objects) first.
    QMetaObject::invokeMethod(m_context, [thread = m_thread] { thread->quit(); }, Qt::QueuedConnection);
    if (!m_thread->wait(QDeadlineTimer(stopLimit.count())))
        return;  // stuck in a call that ignores cancellation: left to end by itself
    delete m_context;
    delete m_thread;
}

void EdsWorker::post(std::function<void()> task)
{
    QMetaObject::invokeMethod(m_context, std::move(task), Qt::QueuedConnection);
}

EdsCancellation::EdsCancellation()
    : m_cancellable(g_cancellable_new())
{
}

EdsCancellation::~EdsCancellation()
{
    g_object_unref(static_cast<GCancellable *>(m_cancellable));
}

void EdsCancellation::cancel()
{
    g_cancellable_cancel(static_cast<GCancellable *>(m_cancellable));
}

bool EdsCancellation::isCancelled() const
{
    return g_cancellable_is_cancelled(static_cast<GCancellable *>(m_cancellable));
}
