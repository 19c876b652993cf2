#pragma once

#include <QObject>
#include <QRegion>
#include <QWindow>

// Where the pointer reaches a window. On X11 the window's input shape; elsewhere the window's mask
// (an input region on Wayland).
class PointerRegion : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The X11 implementation when the application runs on X11, else this one.
    static PointerRegion &shared();

    // The pointer reaches `window` only inside `region` (window coordinates) and passes through to
    // what is below everywhere else; an empty region lets it through everywhere. Keys still reach the
    // window while it has the focus, wherever the pointer is.
    virtual void setPointerRegion(QWindow *window, const QRegion &region)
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
