#pragma once

#include <QRegion>
#include <QWindow>

// Where the pointer reaches a window. On X11 the window's input shape; elsewhere the window's mask
// (an input region on Wayland).
class PointerRegion {
public:
    virtual ~PointerRegion() = default;

    static PointerRegion &shared();

    // The pointer reaches `window` only inside `region` (window coordinates) and passes through to
    // what is below everywhere else; an empty region lets it through everywhere. Keys still reach the
    // window while it has the focus, wherever the pointer is.
    virtual void setPointerRegion(QWindow *window, const QRegion &region) = 0;
};
