#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWindow>

// Keeps one top-level window above the windows that are mapped or raised after it, and tells
// whether a compositing manager draws translucent windows. Where the window system offers neither
// (no X11 connection) the window is left to its flags and translucency is assumed, and the pointer
// region is the window's mask (an input region on Wayland).
class WindowStacking : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The X11 implementation when the application runs on X11, else one that does nothing.
    static WindowStacking &shared();

    // Watches the stack from now on and raises `window` again whenever another window goes above it
    // while it is shown. One window at a time; a later call replaces the earlier one, null stops.
    // Shown windows whose transient parent it is (the weather rim over the notch panel) go along:
    // they are kept just above it.
    virtual void keepAbove(QWindow *window) = 0;
    // True when translucent pixels blend with what is below (a compositing manager runs). From the
    // first call on, compositingManagerChanged tells when that changes.
    virtual bool hasCompositingManager() = 0;
    // The pointer reaches `window` only inside `region` (window coordinates) and passes through to
    // what is below everywhere else; an empty region lets it through everywhere. Keys still reach the
    // window while it has the focus, wherever the pointer is.
    virtual void setPointerRegion(QWindow *window, const QRegion &region) = 0;
    // False where the window manager never gives the keyboard to a window that bypasses it (GNOME's
    // Mutter and KWin under Xwayland: the X focus moved onto such a window takes the keyboard away
    // from every X window of the session, or KWin leaves it with the window it focused).
    virtual bool focusesBypassingWindows() { return true; }
    // `window`, which bypasses the window manager, takes the keyboard where the manager lets such a
    // window have it (focusesBypassingWindows); the window that had it is remembered for
    // giveKeyboardBack.
    virtual void takeKeyboard(QWindow *window) { window->requestActivate(); }
    // `window` stops taking keys: if it still has the keyboard, the keyboard goes back to the window
    // that had it before. The X server would otherwise keep it with `window` until it is unmapped,
    // after its keys stopped mattering: keys typed meanwhile are lost, and the focus that leaves as
    // it unmaps ends the application's open popup (Qt takes the application as deactivated). While
    // a popup of ours holds the keyboard, the popup takes it.
    virtual void giveKeyboardBack(QWindow *window) { Q_UNUSED(window); }
    // Asks the window manager to focus `window`, a shown window it manages, as a request the user
    // makes at this moment (the island opened or clicked into), so that focus stealing prevention
    // weighs it against what the user did last and not against the application's last input. A
    // manager that turns the request down says so by activationRefused, where it says so at all.
    virtual void activateNow(QWindow *window) { window->requestActivate(); }
    // True when the window manager names `window`, a shown window it manages, as the one with the
    // keyboard (on X11 the root's _NET_ACTIVE_WINDOW). Qt's focus window may say so when the manager
    // never focused it (KWin under Xwayland, refusing the window). Where the manager names no
    // window at all, Qt's focus is all there is to go by.
    virtual bool managerFocuses(QWindow *window) { return window && window->isActive(); }
    // Brings `window`, shown and perhaps minimised by the window manager since, back on screen; the
    // caller shows it again. Where the manager's word reaches Qt (windowStates), a minimised window
    // is hidden, to be shown anew.
    virtual void restoreMinimized(QWindow *window)
    {
        if (!window->windowStates().testFlag(Qt::WindowMinimized))
            return;
        window->hide();
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    }
    // Keeps a shown helper window out of the taskbar, the pager and the window switcher.
    virtual void keepOffTaskbar(QWindow *) {}
    // What `window` shows stays where it was drawn on the screen while the window moves its edges,
    // until it draws again: X11's static bit gravity (the X server otherwise keeps the old picture
    // at the window's top-left corner, shifted by as much as the left edge moved). Nothing to do
    // elsewhere.
    virtual void keepPixelsInPlace(QWindow *window) { Q_UNUSED(window); }

Q_SIGNALS:
    // The window manager did not focus the window activateNow asked for and marked it as demanding
    // attention instead (KWin's and Mutter's focus stealing prevention, or a window rule).
    void activationRefused(QWindow *window);
    // The window the window manager names as the one with the keyboard changed (managerFocuses).
    void managerFocusChanged();
    // A compositing manager started or ended (hasCompositingManager).
    void compositingManagerChanged();
};
