#include <gio/gio.h>

#include "EdsWorker.h"

EdsWorker::EdsWorker() = default;

void EdsWorker::post(std::function<void()> task)
{
    m_thread.run(std::move(task));
}

void EdsWorker::finish(std::function<void()> last)
{
    m_thread.stop(std::move(last));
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
