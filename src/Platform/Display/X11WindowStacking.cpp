#include "X11WindowStacking.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>

WindowStacking &WindowStacking::shared()
{
    return sharedWindowSystemJob<WindowStacking, X11WindowStacking>();
}

X11WindowStacking::X11WindowStacking(const X11Connection &x, QObject *parent)
    : WindowStacking(parent)
    , m_x(x)
{
}

bool X11WindowStacking::ownsScreen(quint32 window, bool overrideRedirect)
{
    if (!overrideRedirect)
        return false;
    X11Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_x.connection, xcb_get_geometry(m_x.connection, window), nullptr));
    return geometry && ownsScreen(true, geometry->x, geometry->y, geometry->width, geometry->height);
}

bool X11WindowStacking::ownsScreen(bool overrideRedirect, int x, int y, int width, int height) const
{
    // A locker's edge may leave a pixel or two free (xsecurelock's does).
    constexpr int tolerance = 8;
    return overrideRedirect && x <= tolerance && y <= tolerance && x + width >= m_x.screenWidth - tolerance
        && y + height >= m_x.screenHeight - tolerance;
}

X11WindowStacking::~X11WindowStacking()
{
    if (m_filtering && qApp)
        qApp->removeNativeEventFilter(this);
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
        xcb_configure_window(m_x.connection, xcb_window_t(companion->winId()),
                             XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        below = xcb_window_t(companion->winId());
    }
    xcb_flush(m_x.connection);
}

void X11WindowStacking::watchRootWindow()
{
    if (m_watching || !m_x.root)
        return;
    if (!m_x.selectOnRoot(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY)) {
        qCWarning(lcWindowStacking) << "Cannot read the root window's event mask; the panel is not kept above";
        return;
    }
    if (!m_filtering) {
        qApp->installNativeEventFilter(this);
        m_filtering = true;
    }
    m_watching = true;
}

bool X11WindowStacking::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    if (!m_window || !m_window->isVisible())
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const xcb_window_t kept = xcb_window_t(m_window->winId());
    switch (event->response_type & ~0x80) {
    case XCB_MAP_NOTIFY: {
        // A window mapped later lands on top of the stack.
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        if (map->event == m_x.root && map->window != kept && !isCompanion(map->window)
            && !ownsScreen(map->window, map->override_redirect))
            scheduleRaise();
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        // Restacked directly above the kept window or its companions (the sibling just below it is
        // ours).
        const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (configure->event == m_x.root && configure->window != kept && !isCompanion(configure->window)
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
    xcb_configure_window(m_x.connection, xcb_window_t(m_window->winId()), XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(m_x.connection);
    raiseCompanions();
}
