#include <gio/gio.h>

#include "EdsWorker.h"

#include <QMetaObject>

EdsWorker::EdsWorker()
    : m_context(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("Evolution Data Server"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

EdsWorker::~EdsWorker()
{
    // Queued after every task already posted, so those run (and let go of their objects) first.
    QMetaObject::invokeMethod(m_context.get(), [this] { m_thread.quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    m_context.reset();
}

void EdsWorker::post(std::function<void()> task)
{
    QMetaObject::invokeMethod(m_context.get(), std::move(task), Qt::QueuedConnection);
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
