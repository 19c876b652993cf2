#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

// Keeps one top-level window above the windows that are mapped or raised after it, and tells
// whether a compositing manager draws translucent windows. Where the window system offers neither
// (no X11 connection) the window is left to its flags and translucency is assumed, and the pointer
// passes through by the transparent-for-input flag.
class WindowStacking : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The X11 implementation when the application runs on X11, else one that does nothing.
    static WindowStacking &shared();

    // Watches the stack from now on and raises `window` again whenever another window goes above it
    // while it is shown. One window at a time; a later call replaces the earlier one, null stops.
    virtual void keepAbove(QWindow *window) = 0;
    // True when translucent pixels blend with what is below (a compositing manager runs).
    virtual bool hasCompositingManager() = 0;
    // Lets the pointer pass through `window` to what is below, or takes it again. Keys still reach
    // the window while it has the focus, wherever the pointer is.
    virtual void setPassesPointerThrough(QWindow *window, bool passes) = 0;
};
