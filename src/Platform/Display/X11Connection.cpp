#include "X11Connection.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <poll.h>

Q_LOGGING_CATEGORY(lcWindowStacking, "app.fenwold.brimlet.stacking")

std::optional<X11Connection> X11Connection::application()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::nullopt;
    X11Connection x;
    x.connection = x11->connection();
    x.display = x11->display();
    x.screenNumber = x.display ? DefaultScreen(x.display) : 0;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x.connection));
    for (int i = 0; screens.rem && i < x.screenNumber; ++i)
        xcb_screen_next(&screens);
    if (screens.rem) {
        x.root = screens.data->root;
        x.screenWidth = screens.data->width_in_pixels;
        x.screenHeight = screens.data->height_in_pixels;
    }
    return x;
}

quint32 X11Connection::atom(const char *name) const
{
    X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}

bool X11Connection::selectOnRoot(quint32 mask) const
{
    // Add to the events Qt already selects on the root window; replacing them would break Qt.
    X11Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr));
    if (!attributes)
        return false;
    const uint32_t selected = attributes->your_event_mask | mask;
    if (selected != attributes->your_event_mask) {
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &selected);
        xcb_flush(connection);
    }
    return true;
}

bool X11Connection::isXwayland() const
{
    // Xwayland 22 has no extension of its own name yet: the session's Wayland display tells too.
    X11Reply<xcb_query_extension_reply_t> xwayland(
        xcb_query_extension_reply(connection, xcb_query_extension(connection, 8, "XWAYLAND"), nullptr));
    return (xwayland && xwayland->present) || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

quint32 X11Connection::serverTimeNow() const
{
    // A property appended to on a window of a connection of our own: its notice carries the
    // server's time, and Qt's connection, which reads its events on a thread of its own, never
    // sees it.
    const char *displayName = display ? DisplayString(display) : nullptr;
    xcb_connection_t *own = xcb_connect(displayName, nullptr);
    quint32 time = XCB_CURRENT_TIME;
    if (!xcb_connection_has_error(own)) {
        const xcb_window_t window = xcb_generate_id(own);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(own, 0, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_property(own, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(own);
        // The server answers at once; a second is the limit for one that does not.
        pollfd descriptor{xcb_get_file_descriptor(own), POLLIN, 0};
        QElapsedTimer waited;
        waited.start();
        while (time == XCB_CURRENT_TIME && !xcb_connection_has_error(own)) {
            X11Reply<xcb_generic_event_t> event(xcb_poll_for_event(own));
            if (event) {
                if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY)
                    time = reinterpret_cast<xcb_property_notify_event_t *>(event.get())->time;
                continue;
            }
            const int left = 1000 - int(waited.elapsed());
            if (left <= 0 || poll(&descriptor, 1, left) <= 0)
                break;
        }
    }
    xcb_disconnect(own);
    return time;
}
