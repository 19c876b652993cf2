#pragma once

#include <QObject>

// Tells whether a compositing manager draws translucent windows. Where the window system cannot
// tell (no X11 connection) translucency is assumed.
class CompositingProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The X11 implementation when the application runs on X11, else this one.
    static CompositingProbe &shared();

    // True when translucent pixels blend with what is below (a compositing manager runs). From the
    // first call on, compositingManagerChanged tells when that changes.
    virtual bool hasCompositingManager() { return true; }

Q_SIGNALS:
    // A compositing manager started or ended (hasCompositingManager).
    void compositingManagerChanged();
};
