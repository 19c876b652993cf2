// GLib's and libecal's headers come before Qt's (Qt's keywords would break them).
#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include "EdsReminderSource.h"

#include "EdsCalendarSource.h"
#include "EdsWorker.h"

#include <QMetaObject>
#include <QPointer>

namespace {

QString takeError(GError **error)
{
    QString text = *error ? QString::fromUtf8((*error)->message) : QStringLiteral("unknown error");
    g_clear_error(error);
    return text;
}

// Only digits and fixed words go into the text; the title is set through the library, which escapes it.
QByteArray todoText(const QByteArray &uid, const std::optional<QDateTime> &due)
{
    QByteArray text = "BEGIN:VTODO\r\nUID:" + uid + "\r\n";
    if (due) {
        const QDateTime local = due->toLocalTime();
        text += "DUE:" + local.toString(QStringLiteral("yyyyMMdd'T'HHmm'00'")).toLatin1() + "\r\n";
        text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER;VALUE=DATE-TIME:"
            + due->toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1() + "\r\nEND:VALARM\r\n";
    }
    return text + "END:VTODO\r\n";
}

} // namespace

// The list's client, touched only on the worker thread.
struct EdsReminderSource::Backend {
    ECalClient *client = nullptr;
    ~Backend() { drop(); }

    void drop()
    {
        if (client)
            g_signal_handlers_disconnect_matched(client, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        g_clear_object(&client);
    }

    // On the worker thread: the task service ended; the next save connects again (the bus starts
    // a new one).
    static void backendDied(EClient *, gpointer data) { static_cast<Backend *>(data)->drop(); }

    bool connect(GCancellable *cancellable, QString *error)
    {
        if (client)
            return true;
        GError *gerror = nullptr;
        // Checked before asking for the default list, which a registry without the service has not.
        auto *registry = static_cast<ESourceRegistry *>(EdsService::openRegistry(cancellable, error));
        if (!registry)
            return false;
        ESource *source = e_source_registry_ref_default_task_list(registry);
        g_object_unref(registry);
        if (!source) {
            *error = QStringLiteral("No reminder list is available.");
            return false;
        }
        // -1: any other wait stalls for its whole length on local lists.
        EClient *connected = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS, guint32(-1),
                                                       cancellable, &gerror);
        g_object_unref(source);
        if (!connected) {
            *error = takeError(&gerror);
            return false;
        }
        client = E_CAL_CLIENT(connected);
        g_signal_connect(client, "backend-died", G_CALLBACK(backendDied), this);
        return true;
    }

    std::optional<QString> save(const NewReminder &reminder, GCancellable *cancellable)
    {
        gchar *uid = e_util_generate_uid();
        ICalComponent *todo = i_cal_component_new_from_string(todoText(QByteArray(uid), reminder.due).constData());
        g_free(uid);
        if (!todo)
            return QStringLiteral("The reminder could not be created.");
        i_cal_component_set_summary(todo, reminder.title.toUtf8().constData());
        // A client kept from before may talk to a service that has just ended, before its
        // "backend-died" reaches this thread: such a failure is tried once more on a new
        // connection, with the same UID so that the list cannot get the task twice.
        std::optional<QString> error;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool reused = client != nullptr;
            QString connectError;
            if (!connect(cancellable, &connectError)) {
                error = connectError;
                break;
            }
            GError *gerror = nullptr;
            gchar *storedUid = nullptr;
            const gboolean saved = e_cal_client_create_object_sync(client, todo, E_CAL_OPERATION_FLAG_NONE,
                                                                   &storedUid, cancellable, &gerror);
            g_free(storedUid);
            if (saved) {
                error.reset();
                break;
            }
            error = takeError(&gerror);
            if (!reused || g_cancellable_is_cancelled(cancellable))
                break;
            drop();
        }
        g_object_unref(todo);
        return error;
    }
};

ReminderSource *ReminderSource::createForSystem(QObject *parent)
{
    return new EdsReminderSource(parent);
}

EdsReminderSource::EdsReminderSource(QObject *parent)
    : ReminderSource(parent)
    , m_backend(std::make_shared<Backend>())
    , m_worker(std::make_unique<EdsWorker>())
{
}

EdsReminderSource::~EdsReminderSource()
{
    m_calls.cancelAll();
    m_worker->finish([backend = std::move(m_backend)]() mutable { backend.reset(); });
    m_worker.reset();
}

void EdsReminderSource::setConnected(bool connected)
{
    if (connected == m_connected)
        return;
    m_connected = connected;
    Q_EMIT authorizationChanged();
}

void EdsReminderSource::connectTaskList(std::function<void(bool, const QString &)> done)
{
    auto cancellation = m_calls.limited(this, EdsCalendarSource::timeLimit);
    using Connection = std::pair<bool, QString>;
    m_worker->run<Connection>(
        this,
        [backend = m_backend, cancellation] {
            QString error;
            const bool connected = backend->connect(static_cast<GCancellable *>(cancellation->handle()), &error);
            return Connection(connected, error);
        },
        [this, done = std::move(done)](const Connection &connection) {
            setConnected(connection.first);
            if (done)
                done(connection.first, connection.second);
        });
}

ReminderSource::Authorization EdsReminderSource::authorizationStatus() const
{
    if (!m_probed) {
        auto *self = const_cast<EdsReminderSource *>(this);
        self->m_probed = true;
        // A service that does not answer stays "not determined": asking retries.
        self->connectTaskList({});
    }
    return m_connected ? Authorization::fullAccess : Authorization::notDetermined;
}

void EdsReminderSource::requestFullAccess(QObject *context, std::function<void(bool, const QString &)> completion)
{
    m_probed = true;
    QPointer<QObject> guard(context);
    // A service that cannot be reached is a failed request, not a refusal.
    connectTaskList([guard, completion](bool granted, const QString &error) {
        if (guard && completion)
            completion(granted, granted ? QString() : error);
    });
}

void EdsReminderSource::save(const NewReminder &reminder, QObject *context,
                             std::function<void(const std::optional<QString> &)> done)
{
    auto cancellation = m_calls.limited(this, EdsCalendarSource::timeLimit);
    m_worker->run<std::optional<QString>>(
        context,
        [backend = m_backend, cancellation, reminder] {
            return backend->save(reminder, static_cast<GCancellable *>(cancellation->handle()));
        },
        [done = std::move(done)](const std::optional<QString> &error) {
            if (done)
                done(error);
        });
}
