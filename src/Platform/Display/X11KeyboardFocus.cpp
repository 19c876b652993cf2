#include "KeyboardFocus.h"

#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>

#include <xcb/xcb.h>

#include <algorithm>

namespace {

// _NET_ACTIVE_WINDOW from an application, with the server's time of this moment. The window's
// _NET_WM_STATE is watched until it is asked again: a manager that refuses the request adds
// _NET_WM_STATE_DEMANDS_ATTENTION there. Which window the manager focuses is read from the root's
// _NET_ACTIVE_WINDOW, kept by its property notices from the first question on.
class X11KeyboardFocus final : public KeyboardFocus, public QAbstractNativeEventFilter {
public:
    X11KeyboardFocus(const X11Connection &x, QObject *parent)
        : KeyboardFocus(parent)
        , m_x(x)
    {
    }
    ~X11KeyboardFocus() override
    {
        if (m_filtering && qApp)
            qApp->removeNativeEventFilter(this);
    }

    void activateNow(QWindow *window) override
    {
        if (!window || !window->handle())
            return;
        const quint32 time = m_x.serverTimeNow();
        if (time == XCB_CURRENT_TIME) {
            window->requestActivate();
            return;
        }
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = xcb_window_t(window->winId());
        message.type = m_x.atom("_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 1;  // from an application
        message.data.data32[1] = time;
        QWindow *focused = QGuiApplication::focusWindow();
        message.data.data32[2] = focused && focused->handle() ? xcb_window_t(focused->winId()) : XCB_NONE;
        // Qt selects property changes on its windows: the manager's answer shows in the window's state.
        m_activating = window;
        filterEvents();
        xcb_send_event(m_x.connection, 0, m_x.root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(m_x.connection);
    }

    bool managerFocuses(QWindow *window) override
    {
        if (!window)
            return false;
        if (!m_watchingActiveWindow && m_x.root) {
            m_activeWindowAtom = m_x.atom("_NET_ACTIVE_WINDOW");
            if (m_activeWindowAtom != XCB_NONE && m_x.selectOnRoot(XCB_EVENT_MASK_PROPERTY_CHANGE)) {
                filterEvents();
                m_watchingActiveWindow = true;
                readActiveWindow();
            }
        }
        if (!m_watchingActiveWindow || !m_activeWindow)
            return window->isActive();
        return window->handle() && *m_activeWindow == quint32(window->winId());
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (m_watchingActiveWindow && property->window == m_x.root && property->atom == m_activeWindowAtom) {
            const std::optional<quint32> before = m_activeWindow;
            readActiveWindow();
            if (m_activeWindow != before)
                Q_EMIT managerFocusChanged();
        }
        noticeRefusal(property->window, property->atom);
        return false;
    }

private:
    void filterEvents()
    {
        if (m_filtering)
            return;
        qApp->installNativeEventFilter(this);
        m_filtering = true;
    }

    void readActiveWindow()
    {
        X11Reply<xcb_get_property_reply_t> active(xcb_get_property_reply(
            m_x.connection,
            xcb_get_property(m_x.connection, 0, m_x.root, m_activeWindowAtom, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (!active || active->type == XCB_NONE) {
            m_activeWindow.reset();
            return;
        }
        m_activeWindow = xcb_get_property_value_length(active.get()) >= int(sizeof(xcb_window_t))
            ? *static_cast<xcb_window_t *>(xcb_get_property_value(active.get()))
            : XCB_NONE;
    }

    void noticeRefusal(quint32 window, quint32 property)
    {
        if (!m_activating || !m_activating->handle() || window != quint32(m_activating->winId()))
            return;
        if (!m_stateAtom)
            m_stateAtom = m_x.atom("_NET_WM_STATE");
        if (property != m_stateAtom)
            return;
        X11Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(
            m_x.connection, xcb_get_property(m_x.connection, 0, window, property, XCB_ATOM_ATOM, 0, 64), nullptr));
        if (!state || state->format != 32)
            return;
        const auto *states = static_cast<const xcb_atom_t *>(xcb_get_property_value(state.get()));
        const int count = xcb_get_property_value_length(state.get()) / int(sizeof(xcb_atom_t));
        const xcb_atom_t attention = m_x.atom("_NET_WM_STATE_DEMANDS_ATTENTION");
        if (std::find(states, states + count, attention) == states + count)
            return;
        QWindow *refused = m_activating;
        m_activating = nullptr;
        qCInfo(lcWindowStacking) << "the window manager refused to focus" << refused->title();
        Q_EMIT activationRefused(refused);
    }

    X11Connection m_x;
    bool m_filtering = false;
    // The window activateNow last asked the focus for, while the answer may still come.
    QPointer<QWindow> m_activating;
    quint32 m_stateAtom = 0;
    quint32 m_activeWindowAtom = 0;
    bool m_watchingActiveWindow = false;
    // The root's _NET_ACTIVE_WINDOW (0: none); empty while the root has no such property.
    std::optional<quint32> m_activeWindow;
};

} // namespace

KeyboardFocus &KeyboardFocus::shared()
{
    return sharedWindowSystemJob<KeyboardFocus, X11KeyboardFocus>();
}
