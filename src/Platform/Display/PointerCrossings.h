#pragma once

#include <QObject>
#include <QPointF>
#include <QWindow>

// What the window system tells of the pointer crossing into a window beyond Qt's enter and leave.
// Under Xwayland the X server's pointer stays where the compositor last let it be: a window that
// maps or grows under that place gets an enter although the pointer may long be over a Wayland
// window, and Xwayland 22 never tells a window that a pointer moving by absolute positions (a
// tablet, a virtual machine's tablet, a remote desktop) left it. Elsewhere the window system's
// crossings are the pointer's own, and these defaults say so.
class PointerCrossings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The X11 implementation when the application runs on X11, else this one.
    static PointerCrossings &shared();

    // Starts following the crossings of `window` (its platform window is made here).
    virtual void watch(QWindow *window) { Q_UNUSED(window); }
    // Whether the pointer itself brought the last enter into `window`; false for one the window
    // system made up where it last saw the pointer.
    virtual bool enterIsPointers(QWindow *window) const
    {
        Q_UNUSED(window);
        return true;
    }
    // Whether the pointer last moved over `window` in a way whose leaving the window may never hear.
    virtual bool leavingMayGoUnheard(QWindow *window) const
    {
        Q_UNUSED(window);
        return false;
    }

Q_SIGNALS:
    // The pointer itself moved over `window`, at `position` (window coordinates), after an enter
    // that was not its own: Qt passes on no motion to the place that enter already named.
    void pointerArrived(QWindow *window, QPointF position);
};
