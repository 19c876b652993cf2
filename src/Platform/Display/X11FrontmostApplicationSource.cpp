#include "X11FrontmostApplicationSource.h"

#include "PlatformInfo.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

class UnknownFrontmostApplication final : public FrontmostApplicationSource {
public:
    std::optional<FrontmostApplication> frontmost() const override { return std::nullopt; }
    bool seesEveryWindow() const override { return false; }
};

quint32 internAtom(xcb_connection_t *connection, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : quint32(XCB_ATOM_NONE);
}

Reply<xcb_get_property_reply_t> readProperty(xcb_connection_t *connection, quint32 window, quint32 atom, quint32 type,
                                          quint32 length)
{
    return Reply<xcb_get_property_reply_t>(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, atom, type, 0, length), nullptr));
}

} // namespace

FrontmostApplicationSource &FrontmostApplicationSource::shared()
{
    static FrontmostApplicationSource *source = []() -> FrontmostApplicationSource * {
        if (auto *x11 = X11FrontmostApplicationSource::create({}, qApp))
            return x11;
        return new UnknownFrontmostApplication;
    }();
    return *source;
}

X11FrontmostApplicationSource *X11FrontmostApplicationSource::create(const QByteArray &displayName, QObject *parent)
{
    if (displayName.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const quint32 root = screens.data->root;
    const quint32 active = internAtom(connection, "_NET_ACTIVE_WINDOW");
    const quint32 pid = internAtom(connection, "_NET_WM_PID");
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    return new X11FrontmostApplicationSource(connection, root, active, pid, parent);
}

X11FrontmostApplicationSource::X11FrontmostApplicationSource(xcb_connection_t *connection, quint32 root,
                                                             quint32 activeAtom, quint32 pidAtom, QObject *parent)
    : m_connection(connection)
    , m_root(root)
    , m_activeAtom(activeAtom)
    , m_pidAtom(pidAtom)
    , m_waylandSession(PlatformInfo::isWaylandSession())
{
    setParent(parent);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11FrontmostApplicationSource::drainEvents);
}

X11FrontmostApplicationSource::~X11FrontmostApplicationSource()
{
    delete m_notifier;
    xcb_disconnect(m_connection);
}

void X11FrontmostApplicationSource::drainEvents()
{
    bool changed = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            changed = changed || (notify->window == m_root && notify->atom == m_activeAtom);
        }
        std::free(event);
    }
    if (changed)
        Q_EMIT frontmostChanged();
}

std::optional<FrontmostApplication> X11FrontmostApplicationSource::frontmost() const
{
    if (m_activeAtom == XCB_ATOM_NONE || xcb_connection_has_error(m_connection))
        return std::nullopt;
    const auto active = readProperty(m_connection, m_root, m_activeAtom, XCB_ATOM_WINDOW, 1);
    if (!active || active->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(active.get()) < 4)
        return std::nullopt;
    const quint32 window = *static_cast<const quint32 *>(xcb_get_property_value(active.get()));
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    FrontmostApplication application;
    // WM_CLASS is two NUL-terminated strings: the instance name, then the class name.
    if (const auto wmClass = readProperty(m_connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256)) {
        const int length = xcb_get_property_value_length(wmClass.get());
        const QByteArray bytes(static_cast<const char *>(xcb_get_property_value(wmClass.get())), length);
        const QList<QByteArray> parts = bytes.split('\0');
        if (!parts.isEmpty())
            application.identifier = QString::fromLocal8Bit(parts.at(0));
        if (parts.size() > 1)
            application.name = QString::fromLocal8Bit(parts.at(1));
    }
    if (m_pidAtom != XCB_ATOM_NONE) {
        const auto pid = readProperty(m_connection, window, m_pidAtom, XCB_ATOM_CARDINAL, 1);
        if (pid && pid->type == XCB_ATOM_CARDINAL && xcb_get_property_value_length(pid.get()) >= 4)
            application.pid = *static_cast<const quint32 *>(xcb_get_property_value(pid.get()));
    }
    if (application.identifier.isEmpty() && application.name.isEmpty() && application.pid == 0)
        return std::nullopt;
    return application;
}
