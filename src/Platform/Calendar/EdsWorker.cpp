#include <gio/gio.h>
#include <libedataserver/libedataserver.h>

#include "EdsWorker.h"

#include <QTimer>

EdsWorker::EdsWorker() = default;

void EdsWorker::post(std::function<void()> task)
{
    m_thread.run(std::move(task));
}

void EdsWorker::finish(std::function<void()> last)
{
    m_thread.stop(std::move(last));
}

std::shared_ptr<EdsCancellation> EdsCallsInFlight::limited(QObject *owner, std::chrono::milliseconds limit)
{
    auto cancellation = std::make_shared<EdsCancellation>();
    m_calls.removeIf([](const std::weak_ptr<EdsCancellation> &weak) { return weak.expired(); });
    m_calls.append(cancellation);
    QTimer::singleShot(limit, owner, [weak = std::weak_ptr<EdsCancellation>(cancellation)] {
        if (const auto pulled = weak.lock())
            pulled->cancel();
    });
    return cancellation;
}

void EdsCallsInFlight::cancelAll()
{
    for (const auto &weak : std::as_const(m_calls))
        if (const auto cancellation = weak.lock())
            cancellation->cancel();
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

QString EdsService::missingText()
{
    return QStringLiteral("No calendar service is running (Evolution Data Server).");
}

namespace {

// The bus's answers for a name nobody owns and that cannot be started.
bool isMissingServiceError(const GError *error)
{
    if (!error || error->domain != G_DBUS_ERROR)
        return false;
    switch (error->code) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FORK_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
    case G_DBUS_ERROR_SPAWN_CONFIG_INVALID:
    case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
    case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
    case G_DBUS_ERROR_SPAWN_FILE_INVALID:
    case G_DBUS_ERROR_SPAWN_NO_MEMORY:
        return true;
    default:
        return false;
    }
}

} // namespace

void *EdsService::openRegistry(void *cancellable, QString *error)
{
    GError *gerror = nullptr;
    ESourceRegistry *registry = e_source_registry_new_sync(static_cast<GCancellable *>(cancellable), &gerror);
    if (!registry) {
        *error = isMissingServiceError(gerror) ? missingText()
                                               : gerror ? QString::fromUtf8(gerror->message) : QStringLiteral("unknown error");
        g_clear_error(&gerror);
        return nullptr;
    }
    // The running service always holds its built-in sources: an empty registry has no service behind it.
    GList *sources = e_source_registry_list_sources(registry, nullptr);
    const bool empty = sources == nullptr;
    g_list_free_full(sources, g_object_unref);
    if (empty) {
        g_object_unref(registry);
        *error = missingText();
        return nullptr;
    }
    return registry;
}
