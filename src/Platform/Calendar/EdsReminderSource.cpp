// GLib's and libecal's headers come before Qt's (Qt's keywords would break them).
#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include "EdsReminderSource.h"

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

struct EdsReminderSource::Backend {
    ECalClient *client = nullptr;
    ~Backend() { g_clear_object(&client); }
};

ReminderSource *ReminderSource::createForSystem(QObject *parent)
{
    return new EdsReminderSource(parent);
}

EdsReminderSource::EdsReminderSource(QObject *parent)
    : ReminderSource(parent)
    , m_backend(std::make_unique<Backend>())
{
}

EdsReminderSource::~EdsReminderSource() = default;

bool EdsReminderSource::connectTaskList(QString *error)
{
    if (m_backend->client)
        return true;
    GError *gerror = nullptr;
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &gerror);
    if (!registry) {
        *error = takeError(&gerror);
        return false;
    }
    ESource *source = e_source_registry_ref_default_task_list(registry);
    g_object_unref(registry);
    if (!source) {
        *error = QStringLiteral("No reminder list is available.");
        return false;
    }
    // -1: any other wait stalls for its whole length on local lists.
    EClient *client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS, guint32(-1), nullptr, &gerror);
    g_object_unref(source);
    if (!client) {
        *error = takeError(&gerror);
        return false;
    }
    m_backend->client = E_CAL_CLIENT(client);
    return true;
}

ReminderSource::Authorization EdsReminderSource::authorizationStatus() const
{
    if (!m_probed) {
        auto *self = const_cast<EdsReminderSource *>(this);
        self->m_probed = true;
        QString ignored;  // a service that does not answer stays "not determined": asking retries
        self->connectTaskList(&ignored);
    }
    return m_backend->client ? Authorization::fullAccess : Authorization::notDetermined;
}

void EdsReminderSource::requestFullAccess(QObject *context, std::function<void(bool, const QString &)> completion)
{
    QString error;
    m_probed = true;
    const bool granted = connectTaskList(&error);
    QPointer<QObject> guard(context);
    // A service that cannot be reached is a failed request, not a refusal.
    QMetaObject::invokeMethod(this, [guard, completion, granted, error] {
        if (guard && completion)
            completion(granted, granted ? QString() : error);
    }, Qt::QueuedConnection);
}

std::optional<QString> EdsReminderSource::save(const NewReminder &reminder)
{
    QString error;
    if (!connectTaskList(&error))
        return error;
    gchar *uid = e_util_generate_uid();
    ICalComponent *todo = i_cal_component_new_from_string(todoText(QByteArray(uid), reminder.due).constData());
    g_free(uid);
    if (!todo)
        return QStringLiteral("The reminder could not be created.");
    i_cal_component_set_summary(todo, reminder.title.toUtf8().constData());
    GError *gerror = nullptr;
    gchar *storedUid = nullptr;
    const gboolean saved = e_cal_client_create_object_sync(m_backend->client, todo, E_CAL_OPERATION_FLAG_NONE,
                                                           &storedUid, nullptr, &gerror);
    g_free(storedUid);
    g_object_unref(todo);
    if (!saved)
        return takeError(&gerror);
    return std::nullopt;
}
