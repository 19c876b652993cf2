#pragma once

#include <QObject>
#include <QWindow>

// The window manager's state of a shown window: minimised, and whether the taskbar lists it.
class WindowState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The X11 implementation when the application runs on X11, else Qt's.
    static WindowState &shared();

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
};
