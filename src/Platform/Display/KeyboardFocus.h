#pragma once

#include <QObject>
#include <QWindow>

// Asks the window manager to focus a window it manages, with the user's time, and tells which
// window it names as the one with the keyboard. Where the window system has no word of its own (no
// X11 connection), Qt's activation and focus window are all there is. Forcing the keyboard onto a
// window that bypasses the manager is X11's alone (X11Extras).
class KeyboardFocus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The X11 implementation when the application runs on X11, else Qt's.
    static KeyboardFocus &shared();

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

Q_SIGNALS:
    // The window manager did not focus the window activateNow asked for and marked it as demanding
    // attention instead (KWin's and Mutter's focus stealing prevention, or a window rule).
    void activationRefused(QWindow *window);
    // The window the window manager names as the one with the keyboard changed (managerFocuses).
    void managerFocusChanged();
};
