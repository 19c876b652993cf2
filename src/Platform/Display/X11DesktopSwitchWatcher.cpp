#include "X11DesktopSwitchWatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>

std::unique_ptr<X11DesktopSwitchWatcher> X11DesktopSwitchWatcher::create(const QByteArray &displayName, QObject *parent)
{
    xcb_connection_t *connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    std::unique_ptr<X11DesktopSwitchWatcher> watcher(new X11DesktopSwitchWatcher(connection, parent));
    if (xcb_connection_has_error(connection) || !watcher->setUp())
        return nullptr;
    return watcher;
}

X11DesktopSwitchWatcher::X11DesktopSwitchWatcher(xcb_connection_t *connection, QObject *parent)
    : DesktopSwitchWatcher(parent), m_connection(connection)
{
}

X11DesktopSwitchWatcher::~X11DesktopSwitchWatcher()
{
    delete m_notifier;
    xcb_disconnect(m_connection);
}

bool X11DesktopSwitchWatcher::setUp()
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    if (!screen)
        return false;
    m_root = screen->root;
    static constexpr char name[] = "_NET_CURRENT_DESKTOP";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    m_currentDesktopAtom = atom->atom;
    std::free(atom);

    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    m_current = readCurrentDesktop();
    if (QCoreApplication::instance()) {
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
        connect(m_notifier, &QSocketNotifier::activated, this, &X11DesktopSwitchWatcher::readEvents);
    }
    return true;
}

std::optional<uint32_t> X11DesktopSwitchWatcher::readCurrentDesktop() const
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, m_currentDesktopAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<uint32_t> desktop;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        desktop = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return desktop;
}

void X11DesktopSwitchWatcher::readEvents()
{
    bool changed = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
            changed = changed || (property->window == m_root && property->atom == m_currentDesktopAtom);
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection)) {
        m_notifier->setEnabled(false);
        return;
    }
    if (!changed)
        return;
    // Window managers write the property again when nothing changed (on start, on a repeated
    // request): only a different desktop is a switch.
    const std::optional<uint32_t> now = readCurrentDesktop();
    if (now == m_current)
        return;
    const bool hadDesktop = m_current.has_value();
    m_current = now;
    if (hadDesktop && now)
        Q_EMIT activeDesktopChanged();
}
