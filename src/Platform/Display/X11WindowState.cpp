#include "WindowState.h"

#include "X11Connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace {

class X11WindowState final : public WindowState {
public:
    X11WindowState(const X11Connection &x, QObject *parent)
        : WindowState(parent)
        , m_x(x)
    {
    }

    // Maps the window again, as the ICCCM asks of a client leaving the iconic state (nothing happens
    // to a window that is on screen). Not from Qt's window state, which can miss a minimising that
    // follows a restore closely; and not hidden and shown anew, which raced the window's own
    // withdrawal: Qt keeps the _NET_WM_STATE atoms it finds as it maps a window, and a manager that
    // had not yet withdrawn it still had _NET_WM_STATE_HIDDEN there, so it came back minimised.
    void restoreMinimized(QWindow *window) override
    {
        if (!window || !window->handle())
            return;
        xcb_map_window(m_x.connection, xcb_window_t(window->winId()));
        xcb_flush(m_x.connection);
    }

    void keepOffTaskbar(QWindow *window) override
    {
        if (!window || !window->handle())
            return;
        // Qt writes the window's states itself as it maps it: the window manager is asked to add
        // ours to a shown window, as a pager asks.
        const xcb_atom_t states[] = {m_x.atom("_NET_WM_STATE_SKIP_TASKBAR"), m_x.atom("_NET_WM_STATE_SKIP_PAGER"),
                                     m_x.atom("_KDE_NET_WM_STATE_SKIP_SWITCHER")};
        for (const xcb_atom_t state : states) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = xcb_window_t(window->winId());
            message.type = m_x.atom("_NET_WM_STATE");
            message.data.data32[0] = 1;  // add
            message.data.data32[1] = state;
            message.data.data32[3] = 1;  // from an application
            xcb_send_event(m_x.connection, 0, m_x.root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&message));
        }
        xcb_flush(m_x.connection);
    }

private:
    X11Connection m_x;
};

} // namespace

WindowState &WindowState::shared()
{
    return sharedWindowSystemJob<WindowState, X11WindowState>();
}
