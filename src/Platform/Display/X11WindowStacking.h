#pragma once

#include "WindowStacking.h"

#include "Clock.h"
#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>

// On X11: selects structure changes of the root window's children, and when another top-level
// window is mapped or stacked directly above the kept window, raises the kept window again (one
// raise per turn of the event loop, at most a few per second so that two programs that both insist
// on the top do not raise each other without end). A window that bypasses the window manager and
// covers the screen owns it (a screen locker, which raises itself again at once): the kept window
// is never raised over it. The kept window's companions (the shown windows whose transient parent it
// is) are restacked just above it after each raise, and count as part of it: their own mapping and
// restacking raises nothing.
class X11WindowStacking final : public WindowStacking, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    X11WindowStacking(const X11Connection &x, QObject *parent);
    ~X11WindowStacking() override;

    void keepAbove(QWindow *window) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void watchRootWindow();
    void scheduleRaise();
    void raise();
    QList<QWindow *> companions() const;
    bool isCompanion(quint32 window) const;
    void raiseCompanions();
    // An override-redirect window covering the screen.
    bool ownsScreen(quint32 window, bool overrideRedirect);
    bool ownsScreen(bool overrideRedirect, int x, int y, int width, int height) const;

    X11Connection m_x;
    bool m_watching = false;
    bool m_filtering = false;
    bool m_raisePending = false;
    Instant m_raiseWindowStart {};
    int m_raisesInWindow = 0;
    QPointer<QWindow> m_window;
};
