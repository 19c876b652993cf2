#pragma once

#include <optional>

#include "WindowStacking.h"

#include "Clock.h"

#include <QAbstractNativeEventFilter>

struct xcb_connection_t;
struct _XDisplay;

// On X11: selects structure changes of the root window's children, and when another top-level
// window is mapped or stacked directly above the kept window, raises the kept window again (one
// raise per turn of the event loop, at most a few per second so that two programs that both insist
// on the top do not raise each other without end). A window that bypasses the window manager and
// covers the screen owns it (a screen locker, which raises itself again at once): the kept window
// is never raised over it. The kept window's companions (the shown windows whose transient parent it
// is) are restacked just above it after each raise, and count as part of it: their own mapping and
// restacking raises nothing. A compositing manager is the owner of _NET_WM_CM_S<screen>, followed
// through the XFixes extension's selection notices from the first question on.
class X11WindowStacking final : public WindowStacking, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Null when the application does not run on X11.
    static X11WindowStacking *create(QObject *parent = nullptr);
    ~X11WindowStacking() override;

    void keepAbove(QWindow *window) override;
    bool hasCompositingManager() override;
    // The window's input shape: it keeps its event mask, so keys still arrive (Qt's
    // transparent-for-input flag also stops selecting key events). The X server, and under
    // Xwayland the compositor, then decide by the shape where a click lands.
    void setPointerRegion(QWindow *window, const QRegion &region) override;
    bool focusesBypassingWindows() override;
    // _NET_ACTIVE_WINDOW from an application, with the server's time of this moment. The window's
    // _NET_WM_STATE is watched until it is asked again: a manager that refuses the request adds
    // _NET_WM_STATE_DEMANDS_ATTENTION there.
    void activateNow(QWindow *window) override;
    // The X focus, set on the window with XSetInputFocus (Qt's requestActivate).
    void takeKeyboard(QWindow *window) override;
    void giveKeyboardBack(QWindow *window) override;
    // Read from the root's _NET_ACTIVE_WINDOW, kept by its property notices from the first call on.
    bool managerFocuses(QWindow *window) override;
    // Maps the window again, as the ICCCM asks of a client leaving the iconic state (nothing happens
    // to a window that is on screen). Not from Qt's window state, which can miss a minimising that
    // follows a restore closely; and not hidden and shown anew, which raced the window's own
    // withdrawal: Qt keeps the _NET_WM_STATE atoms it finds as it maps a window, and a manager that
    // had not yet withdrawn it still had _NET_WM_STATE_HIDDEN there, so it came back minimised.
    void restoreMinimized(QWindow *window) override;
    void keepOffTaskbar(QWindow *window) override;
    void keepPixelsInPlace(QWindow *window) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    X11WindowStacking(xcb_connection_t *connection, _XDisplay *display, int screenNumber, QObject *parent);
    void watchRootWindow();
    // Asks the X server for the compositing manager's selection's changes of owner.
    void watchCompositingManager();
    bool compositingManagerRuns();
    // Adds `mask` to the events this connection selects on the root window (Qt's included).
    bool selectOnRoot(quint32 mask);
    void readActiveWindow();
    void filterEvents();
    void noticeRefusal(quint32 window, quint32 property);
    void scheduleRaise();
    void raise();
    QList<QWindow *> companions() const;
    bool isCompanion(quint32 window) const;
    void raiseCompanions();
    // An override-redirect window covering the screen.
    bool ownsScreen(quint32 window, bool overrideRedirect);
    bool askWhetherManagerFocusesBypassingWindows();
    quint32 atom(const char *name) const;
    // The X server's time now, read on a connection of its own; 0 (CurrentTime) when it cannot be read.
    quint32 serverTimeNow() const;
    // The X server's focus: a window, or None (0) or PointerRoot (1); empty when it cannot be read.
    std::optional<quint32> inputFocus() const;
    bool isViewable(quint32 window) const;
    bool ownsScreen(bool overrideRedirect, int x, int y, int width, int height) const;

    xcb_connection_t *m_connection;
    _XDisplay *m_display;
    int m_screenNumber;
    quint32 m_root = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_watching = false;
    bool m_watchingCompositor = false;
    // XFixes' first event code; 0 without the extension.
    int m_fixesEventBase = 0;
    quint32 m_compositorSelection = 0;
    std::optional<bool> m_compositing;
    bool m_filtering = false;
    // The window activateNow last asked the focus for, while the answer may still come.
    QPointer<QWindow> m_activating;
    std::optional<bool> m_focusesBypassing;
    quint32 m_stateAtom = 0;
    quint32 m_activeWindowAtom = 0;
    bool m_watchingActiveWindow = false;
    // The root's _NET_ACTIVE_WINDOW (0: none); empty while the root has no such property.
    std::optional<quint32> m_activeWindow;
    bool m_raisePending = false;
    Instant m_raiseWindowStart {};
    int m_raisesInWindow = 0;
    QPointer<QWindow> m_window;
    // The X focus before takeKeyboard moved it.
    quint32 m_focusBeforeTaken = 0;
};
