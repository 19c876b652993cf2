#include "X11Extras.h"

#include "X11Connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace {

class XcbExtras final : public X11Extras {
public:
    XcbExtras(const X11Connection &x, QObject *parent)
        : X11Extras(parent)
        , m_x(x)
    {
    }

    bool focusesBypassingWindows() override
    {
        if (!m_focusesBypassing)
            m_focusesBypassing = askWhetherManagerFocusesBypassingWindows();
        return *m_focusesBypassing;
    }

    // The X focus, set on the window with XSetInputFocus (Qt's requestActivate).
    void takeKeyboard(QWindow *window) override
    {
        if (!window)
            return;
        if (!window->handle()) {
            window->requestActivate();
            return;
        }
        const quint32 own = quint32(window->winId());
        const std::optional<quint32> focus = inputFocus();
        if (focus && *focus != own)
            m_focusBeforeTaken = *focus;
        // At the server's time now, as Qt's requestActivate would with the time of the last event it
        // saw: the island opened by a key another program caught, that time is older than the
        // manager's last focus change, and the server ignores the request.
        xcb_set_input_focus(m_x.connection, XCB_INPUT_FOCUS_PARENT, own, m_x.serverTimeNow());
        xcb_flush(m_x.connection);
    }

    void giveKeyboardBack(QWindow *window) override
    {
        if (!window || !window->handle() || inputFocus() != quint32(window->winId()))
            return;
        // PointerRoot when the window that had the keyboard is gone: the window manager then
        // focuses the window of its choice, and until it does the keys go to the window under the
        // pointer.
        quint32 to = XCB_INPUT_FOCUS_POINTER_ROOT;
        QWindow *popup = QGuiApplication::focusWindow();
        if (popup && popup != window && popup->type() == Qt::Popup && popup->isVisible() && popup->handle())
            to = quint32(popup->winId());
        else if (m_focusBeforeTaken > XCB_INPUT_FOCUS_POINTER_ROOT && isViewable(m_focusBeforeTaken))
            to = m_focusBeforeTaken;
        // Checked: a window its owner unmapped or destroyed since makes an error, nobody's to report.
        const xcb_void_cookie_t set = xcb_set_input_focus_checked(m_x.connection, XCB_INPUT_FOCUS_POINTER_ROOT, to,
                                                                  XCB_CURRENT_TIME);
        std::free(xcb_request_check(m_x.connection, set));
    }

    void keepPixelsInPlace(QWindow *window) override
    {
        if (!window)
            return;
        // Qt creates its windows with north-west bit gravity.
        const uint32_t gravity = XCB_GRAVITY_STATIC;
        xcb_change_window_attributes(m_x.connection, xcb_window_t(window->winId()), XCB_CW_BIT_GRAVITY, &gravity);
        xcb_flush(m_x.connection);
    }

    void clearUncoveredToTransparent(QWindow *window) override
    {
        if (!window)
            return;
        // Qt creates its windows with no background; pixel 0 of a window with alpha is transparent.
        const uint32_t transparent = 0;
        xcb_change_window_attributes(m_x.connection, xcb_window_t(window->winId()), XCB_CW_BACK_PIXEL, &transparent);
        xcb_flush(m_x.connection);
    }

private:
    bool askWhetherManagerFocusesBypassingWindows()
    {
        if (!m_x.isXwayland())
            return true;
        // Mutter names itself "GNOME Shell" (or "Mutter"), KWin "KWin", on the window its
        // _NET_SUPPORTING_WM_CHECK names.
        X11Reply<xcb_get_property_reply_t> check(xcb_get_property_reply(
            m_x.connection,
            xcb_get_property(m_x.connection, 0, m_x.root, m_x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
            nullptr));
        if (!check || xcb_get_property_value_length(check.get()) < int(sizeof(xcb_window_t)))
            return true;
        const xcb_window_t manager = *static_cast<xcb_window_t *>(xcb_get_property_value(check.get()));
        X11Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
            m_x.connection,
            xcb_get_property(m_x.connection, 0, manager, m_x.atom("_NET_WM_NAME"), m_x.atom("UTF8_STRING"), 0, 64),
            nullptr));
        if (!name)
            return true;
        const QByteArray managerName(static_cast<const char *>(xcb_get_property_value(name.get())),
                                     xcb_get_property_value_length(name.get()));
        qCInfo(lcWindowStacking) << "window manager under Xwayland:" << managerName;
        return managerName != "GNOME Shell" && managerName != "Mutter" && managerName != "KWin";
    }

    // The X server's focus: a window, or None (0) or PointerRoot (1); empty when it cannot be read.
    std::optional<quint32> inputFocus() const
    {
        X11Reply<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(m_x.connection, xcb_get_input_focus(m_x.connection), nullptr));
        if (!focus)
            return std::nullopt;
        return focus->focus;
    }

    bool isViewable(quint32 window) const
    {
        X11Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_x.connection, xcb_get_window_attributes(m_x.connection, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    X11Connection m_x;
    std::optional<bool> m_focusesBypassing;
    // The X focus before takeKeyboard moved it.
    quint32 m_focusBeforeTaken = 0;
};

} // namespace

X11Extras &X11Extras::shared()
{
    return sharedWindowSystemJob<X11Extras, XcbExtras>();
}
