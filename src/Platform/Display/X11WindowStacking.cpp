#include "X11WindowStacking.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <xcb/xcb.h>

#include <QRegion>
#include <QtMath>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcWindowStacking, "app.fenwold.brimlet.stacking")

namespace {

class NullWindowStacking final : public WindowStacking {
public:
    void keepAbove(QWindow *) override {}
    bool hasCompositingManager() override { return true; }
    void setPointerRegion(QWindow *window, const QRegion &region) override
    {
        if (!window)
            return;
        const bool passes = region.isEmpty();
        if (window->flags().testFlag(Qt::WindowTransparentForInput) != passes)
            window->setFlag(Qt::WindowTransparentForInput, passes);
        if (!passes)
            window->setMask(region);
    }
};

struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

} // namespace

WindowStacking &WindowStacking::shared()
{
    static WindowStacking *stacking = [] () -> WindowStacking * {
        if (X11WindowStacking *x11 = X11WindowStacking::create(qApp))
            return x11;
        return new NullWindowStacking;
    }();
    return *stacking;
}

X11WindowStacking *X11WindowStacking::create(QObject *parent)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    const int screenNumber = x11->display() ? DefaultScreen(x11->display()) : 0;
    return new X11WindowStacking(x11->connection(), x11->display(), screenNumber, parent);
}

X11WindowStacking::X11WindowStacking(xcb_connection_t *connection, _XDisplay *display, int screenNumber,
                                     QObject *parent)
    : WindowStacking(parent)
    , m_connection(connection)
    , m_display(display)
    , m_screenNumber(screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; screens.rem && i < m_screenNumber; ++i)
        xcb_screen_next(&screens);
    if (screens.rem) {
        m_root = screens.data->root;
        m_screenWidth = screens.data->width_in_pixels;
        m_screenHeight = screens.data->height_in_pixels;
    }
}

bool X11WindowStacking::ownsScreen(quint32 window, bool overrideRedirect)
{
    if (!overrideRedirect)
        return false;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    return geometry && ownsScreen(true, geometry->x, geometry->y, geometry->width, geometry->height);
}

bool X11WindowStacking::ownsScreen(bool overrideRedirect, int x, int y, int width, int height) const
{
    // A locker's edge may leave a pixel or two free (xsecurelock's does).
    constexpr int tolerance = 8;
    return overrideRedirect && x <= tolerance && y <= tolerance && x + width >= m_screenWidth - tolerance
        && y + height >= m_screenHeight - tolerance;
}

X11WindowStacking::~X11WindowStacking()
{
    if (m_filtering && qApp)
        qApp->removeNativeEventFilter(this);
}

void X11WindowStacking::filterEvents()
{
    if (m_filtering)
        return;
    qApp->installNativeEventFilter(this);
    m_filtering = true;
}

void X11WindowStacking::keepAbove(QWindow *window)
{
    m_window = window;
    watchRootWindow();
    if (m_window && m_window->isVisible())
        raiseCompanions();
}

QList<QWindow *> X11WindowStacking::companions() const
{
    QList<QWindow *> windows;
    if (!m_window)
        return windows;
    const auto all = QGuiApplication::topLevelWindows();
    for (QWindow *window : all) {
        if (window != m_window && window->transientParent() == m_window && window->handle() && window->isVisible())
            windows.append(window);
    }
    return windows;
}

bool X11WindowStacking::isCompanion(quint32 window) const
{
    const auto windows = companions();
    return std::any_of(windows.begin(), windows.end(), [window](QWindow *companion) { return quint32(companion->winId()) == window; });
}

void X11WindowStacking::raiseCompanions()
{
    const auto windows = companions();
    if (windows.isEmpty() || !m_window->handle())
        return;
    // Directly above the kept window, in the order they were made.
    xcb_window_t below = xcb_window_t(m_window->winId());
    for (QWindow *companion : windows) {
        const uint32_t values[] = {below, XCB_STACK_MODE_ABOVE};
        xcb_configure_window(m_connection, xcb_window_t(companion->winId()),
                             XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        below = xcb_window_t(companion->winId());
    }
    xcb_flush(m_connection);
}

bool X11WindowStacking::selectOnRoot(quint32 mask)
{
    // Add to the events Qt already selects on the root window; replacing them would break Qt.
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, m_root), nullptr));
    if (!attributes)
        return false;
    const uint32_t selected = attributes->your_event_mask | mask;
    if (selected != attributes->your_event_mask) {
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &selected);
        xcb_flush(m_connection);
    }
    filterEvents();
    return true;
}

void X11WindowStacking::watchRootWindow()
{
    if (m_watching || !m_root)
        return;
    if (!selectOnRoot(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY)) {
        qCWarning(lcWindowStacking) << "Cannot read the root window's event mask; the panel is not kept above";
        return;
    }
    m_watching = true;
}

bool X11WindowStacking::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if (m_fixesEventBase && (event->response_type & ~0x80) == m_fixesEventBase + XFixesSelectionNotify) {
        // The selection's atom follows the code, subtype, sequence, window and owner.
        quint32 selection = 0;
        std::memcpy(&selection, reinterpret_cast<const char *>(event) + 12, sizeof selection);
        if (selection == m_compositorSelection) {
            const bool runs = compositingManagerRuns();
            if (m_compositing != runs) {
                m_compositing = runs;
                Q_EMIT compositingManagerChanged();
            }
        }
        return false;
    }
    if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (m_watchingActiveWindow && property->window == m_root && property->atom == m_activeWindowAtom) {
            const std::optional<quint32> before = m_activeWindow;
            readActiveWindow();
            if (m_activeWindow != before)
                Q_EMIT managerFocusChanged();
        }
        noticeRefusal(property->window, property->atom);
        return false;
    }
    if (!m_window || !m_window->isVisible())
        return false;
    const xcb_window_t kept = xcb_window_t(m_window->winId());
    switch (event->response_type & ~0x80) {
    case XCB_MAP_NOTIFY: {
        // A window mapped later lands on top of the stack.
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        if (map->event == m_root && map->window != kept && !isCompanion(map->window)
            && !ownsScreen(map->window, map->override_redirect))
            scheduleRaise();
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        // Restacked directly above the kept window or its companions (the sibling just below it is
        // ours).
        const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (configure->event == m_root && configure->window != kept && !isCompanion(configure->window)
            && (configure->above_sibling == kept || isCompanion(configure->above_sibling))
            && !ownsScreen(configure->override_redirect, configure->x, configure->y, configure->width, configure->height))
            scheduleRaise();
        break;
    }
    default:
        break;
    }
    return false;
}

void X11WindowStacking::scheduleRaise()
{
    if (m_raisePending)
        return;
    m_raisePending = true;
    QMetaObject::invokeMethod(this, [this] { raise(); }, Qt::QueuedConnection);
}

void X11WindowStacking::raise()
{
    m_raisePending = false;
    if (!m_window || !m_window->isVisible())
        return;
    constexpr int raisesPerSecond = 8;
    const Instant now = SystemClock::shared().now();
    if (now - m_raiseWindowStart >= std::chrono::seconds(1)) {
        m_raiseWindowStart = now;
        m_raisesInWindow = 0;
    }
    if (++m_raisesInWindow > raisesPerSecond)
        return;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection, xcb_window_t(m_window->winId()), XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(m_connection);
    raiseCompanions();
}

bool X11WindowStacking::hasCompositingManager()
{
    watchCompositingManager();
    const bool runs = compositingManagerRuns();
    m_compositing = runs;
    return runs;
}

bool X11WindowStacking::compositingManagerRuns()
{
    if (!m_compositorSelection)
        m_compositorSelection = atom(("_NET_WM_CM_S" + QByteArray::number(m_screenNumber)).constData());
    if (!m_compositorSelection)
        return false;
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_compositorSelection), nullptr));
    return owner && owner->owner != XCB_NONE;
}

void X11WindowStacking::watchCompositingManager()
{
    if (m_watchingCompositor || !m_display || !m_root)
        return;
    m_watchingCompositor = true;
    int errorBase = 0;
    if (!XFixesQueryExtension(m_display, &m_fixesEventBase, &errorBase)) {
        m_fixesEventBase = 0;
        qCWarning(lcWindowStacking) << "No XFixes extension: a compositing manager that starts or ends later goes unnoticed";
        return;
    }
    int major = 0, minor = 0;
    XFixesQueryVersion(m_display, &major, &minor);
    m_compositorSelection = atom(("_NET_WM_CM_S" + QByteArray::number(m_screenNumber)).constData());
    // A compositing manager takes the selection as it starts and loses it as it ends (its window
    // goes, or its connection closes).
    XFixesSelectSelectionInput(m_display, Window(m_root), Atom(m_compositorSelection),
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                   | XFixesSelectionClientCloseNotifyMask);
    XFlush(m_display);
    filterEvents();
}

void X11WindowStacking::setPointerRegion(QWindow *window, const QRegion &region)
{
    if (!window || !m_display)
        return;
    // The platform window exists from here on, so the shape is not lost to a later creation.
    const Window id = Window(window->winId());
    // The shape is in device pixels, the region in the window's own coordinates.
    const qreal scale = window->devicePixelRatio();
    std::vector<XRectangle> rectangles;
    rectangles.reserve(size_t(region.rectCount()));
    for (const QRect &rect : region) {
        const QRect pixels(QPoint(qFloor(rect.left() * scale), qFloor(rect.top() * scale)),
                           QPoint(qCeil((rect.right() + 1) * scale) - 1, qCeil((rect.bottom() + 1) * scale) - 1));
        rectangles.push_back(XRectangle{short(pixels.x()), short(pixels.y()), static_cast<unsigned short>(pixels.width()),
                                        static_cast<unsigned short>(pixels.height())});
    }
    // Mutter reads an input shape without rectangles, or one the same as the window's drawn shape,
    // as no shape at all, and the whole window then takes every click. A pixel outside the window
    // takes none, and it is not the one the notch's empty drawn shape uses.
    if (rectangles.empty())
        rectangles.push_back(XRectangle{-2, -2, 1, 1});
    XShapeCombineRectangles(m_display, id, ShapeInput, 0, 0, rectangles.data(), int(rectangles.size()), ShapeSet,
                            Unsorted);
    XFlush(m_display);
}

void X11WindowStacking::keepPixelsInPlace(QWindow *window)
{
    if (!window)
        return;
    // Qt creates its windows with north-west bit gravity.
    const uint32_t gravity = XCB_GRAVITY_STATIC;
    xcb_change_window_attributes(m_connection, xcb_window_t(window->winId()), XCB_CW_BIT_GRAVITY, &gravity);
    xcb_flush(m_connection);
}

bool X11WindowStacking::focusesBypassingWindows()
{
    if (!m_focusesBypassing)
        m_focusesBypassing = askWhetherManagerFocusesBypassingWindows();
    return *m_focusesBypassing;
}

quint32 X11WindowStacking::atom(const char *name) const
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}

bool X11WindowStacking::askWhetherManagerFocusesBypassingWindows()
{
    // Xwayland 22 has no extension of its own name yet: the session's Wayland display tells too.
    Reply<xcb_query_extension_reply_t> xwayland(xcb_query_extension_reply(
        m_connection, xcb_query_extension(m_connection, 8, "XWAYLAND"), nullptr));
    if ((!xwayland || !xwayland->present) && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    // Mutter names itself "GNOME Shell" (or "Mutter"), KWin "KWin", on the window its
    // _NET_SUPPORTING_WM_CHECK names.
    Reply<xcb_get_property_reply_t> check(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!check || xcb_get_property_value_length(check.get()) < int(sizeof(xcb_window_t)))
        return true;
    const xcb_window_t manager = *static_cast<xcb_window_t *>(xcb_get_property_value(check.get()));
    Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, manager, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 64),
        nullptr));
    if (!name)
        return true;
    const QByteArray managerName(static_cast<const char *>(xcb_get_property_value(name.get())),
                                 xcb_get_property_value_length(name.get()));
    qCInfo(lcWindowStacking) << "window manager under Xwayland:" << managerName;
    return managerName != "GNOME Shell" && managerName != "Mutter" && managerName != "KWin";
}

quint32 X11WindowStacking::serverTimeNow() const
{
    // A property appended to on a window of a connection of our own: its notice carries the
    // server's time, and Qt's connection, which reads its events on a thread of its own, never
    // sees it.
    const char *displayName = m_display ? DisplayString(m_display) : nullptr;
    xcb_connection_t *connection = xcb_connect(displayName, nullptr);
    quint32 time = XCB_CURRENT_TIME;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t window = xcb_generate_id(connection);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, 0, window, m_root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(connection);
        // The server answers at once; a second is the limit for one that does not.
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        QElapsedTimer waited;
        waited.start();
        while (time == XCB_CURRENT_TIME && !xcb_connection_has_error(connection)) {
            Reply<xcb_generic_event_t> event(xcb_poll_for_event(connection));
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
    xcb_disconnect(connection);
    return time;
}

void X11WindowStacking::activateNow(QWindow *window)
{
    if (!window || !window->handle())
        return;
    const quint32 time = serverTimeNow();
    if (time == XCB_CURRENT_TIME) {
        window->requestActivate();
        return;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 1;  // from an application
    message.data.data32[1] = time;
    QWindow *focused = QGuiApplication::focusWindow();
    message.data.data32[2] = focused && focused->handle() ? xcb_window_t(focused->winId()) : XCB_NONE;
    // Qt selects property changes on its windows: the manager's answer shows in the window's state.
    m_activating = window;
    filterEvents();
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(m_connection);
}

std::optional<quint32> X11WindowStacking::inputFocus() const
{
    Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    if (!focus)
        return std::nullopt;
    return focus->focus;
}

bool X11WindowStacking::isViewable(quint32 window) const
{
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

void X11WindowStacking::takeKeyboard(QWindow *window)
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
    // saw: the island opened by a key another program caught, that time is older than the manager's
    // last focus change, and the server ignores the request.
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, own, serverTimeNow());
    xcb_flush(m_connection);
}

void X11WindowStacking::giveKeyboardBack(QWindow *window)
{
    if (!window || !window->handle() || inputFocus() != quint32(window->winId()))
        return;
    // PointerRoot when the window that had the keyboard is gone: the window manager then focuses the
    // window of its choice, and until it does the keys go to the window under the pointer.
    quint32 to = XCB_INPUT_FOCUS_POINTER_ROOT;
    QWindow *popup = QGuiApplication::focusWindow();
    if (popup && popup != window && popup->type() == Qt::Popup && popup->isVisible() && popup->handle())
        to = quint32(popup->winId());
    else if (m_focusBeforeTaken > XCB_INPUT_FOCUS_POINTER_ROOT && isViewable(m_focusBeforeTaken))
        to = m_focusBeforeTaken;
    // Checked: a window its owner unmapped or destroyed since makes an error, nobody's to report.
    const xcb_void_cookie_t set = xcb_set_input_focus_checked(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, to,
                                                              XCB_CURRENT_TIME);
    std::free(xcb_request_check(m_connection, set));
}

void X11WindowStacking::restoreMinimized(QWindow *window)
{
    if (!window || !window->handle())
        return;
    xcb_map_window(m_connection, xcb_window_t(window->winId()));
    xcb_flush(m_connection);
}

bool X11WindowStacking::managerFocuses(QWindow *window)
{
    if (!window)
        return false;
    if (!m_watchingActiveWindow && m_root) {
        m_activeWindowAtom = atom("_NET_ACTIVE_WINDOW");
        if (m_activeWindowAtom != XCB_NONE && selectOnRoot(XCB_EVENT_MASK_PROPERTY_CHANGE)) {
            m_watchingActiveWindow = true;
            readActiveWindow();
        }
    }
    if (!m_watchingActiveWindow || !m_activeWindow)
        return window->isActive();
    return window->handle() && *m_activeWindow == quint32(window->winId());
}

void X11WindowStacking::readActiveWindow()
{
    Reply<xcb_get_property_reply_t> active(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, m_activeWindowAtom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!active || active->type == XCB_NONE) {
        m_activeWindow.reset();
        return;
    }
    m_activeWindow = xcb_get_property_value_length(active.get()) >= int(sizeof(xcb_window_t))
        ? *static_cast<xcb_window_t *>(xcb_get_property_value(active.get()))
        : XCB_NONE;
}

void X11WindowStacking::noticeRefusal(quint32 window, quint32 property)
{
    if (!m_activating || !m_activating->handle() || window != quint32(m_activating->winId()))
        return;
    if (!m_stateAtom)
        m_stateAtom = atom("_NET_WM_STATE");
    if (property != m_stateAtom)
        return;
    Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!state || state->format != 32)
        return;
    const auto *states = static_cast<const xcb_atom_t *>(xcb_get_property_value(state.get()));
    const int count = xcb_get_property_value_length(state.get()) / int(sizeof(xcb_atom_t));
    const xcb_atom_t attention = atom("_NET_WM_STATE_DEMANDS_ATTENTION");
    if (std::find(states, states + count, attention) == states + count)
        return;
    QWindow *refused = m_activating;
    m_activating = nullptr;
    qCInfo(lcWindowStacking) << "the window manager refused to focus" << refused->title();
    Q_EMIT activationRefused(refused);
}

void X11WindowStacking::keepOffTaskbar(QWindow *window)
{
    if (!window || !window->handle())
        return;
    // Qt writes the window's states itself as it maps it: the window manager is asked to add ours
    // to a shown window, as a pager asks.
    const xcb_atom_t states[] = {atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER"),
                                 atom("_KDE_NET_WM_STATE_SKIP_SWITCHER")};
    for (const xcb_atom_t state : states) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = xcb_window_t(window->winId());
        message.type = atom("_NET_WM_STATE");
        message.data.data32[0] = 1;  // add
        message.data.data32[1] = state;
        message.data.data32[3] = 1;  // from an application
        xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
    }
    xcb_flush(m_connection);
}
