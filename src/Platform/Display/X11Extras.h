#pragma once

#include <QObject>
#include <QWindow>

// Requests only X11 has: the keyboard forced onto a window that bypasses the window manager, and
// the bit gravity of a window's pixels. Where the application does not run on X11 each does what
// the window system does by itself.
class X11Extras : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The X11 implementation when the application runs on X11, else one that leaves all to Qt.
    static X11Extras &shared();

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
    // What `window` shows stays where it was drawn on the screen while the window moves its edges,
    // until it draws again: X11's static bit gravity (the X server otherwise keeps the old picture
    // at the window's top-left corner, shifted by as much as the left edge moved).
    virtual void keepPixelsInPlace(QWindow *window) { Q_UNUSED(window); }
    // What a translucent `window` uncovers as it grows shows nothing until it draws there: under a
    // compositing manager the X server otherwise fills it with the screen below as it last was (the
    // panel's picture of a frame before, laid over its newer one).
    virtual void clearUncoveredToTransparent(QWindow *window) { Q_UNUSED(window); }
};
