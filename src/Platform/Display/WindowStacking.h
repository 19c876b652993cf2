#pragma once

#include <QObject>
#include <QWindow>

// Keeps one top-level window above the windows that are mapped or raised after it. Where the
// window system offers no way to (no X11 connection) the window is left to its flags.
class WindowStacking : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The X11 implementation when the application runs on X11, else this one.
    static WindowStacking &shared();

    // Watches the stack from now on and raises `window` again whenever another window goes above it
    // while it is shown. One window at a time; a later call replaces the earlier one, null stops.
    // Shown windows whose transient parent it is (the weather rim over the notch panel) go along:
    // they are kept just above it.
    virtual void keepAbove(QWindow *window) { Q_UNUSED(window); }
};
