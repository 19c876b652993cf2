#pragma once

#include "TestWait.h"
#include "WindowStacking.h"

#include <QGuiApplication>
#include <QList>
#include <QPointer>

// A window manager for the island's keys: records each activation request and answers on
// command, focusing the window (and naming it active) or refusing it as KWin's and Mutter's focus
// stealing prevention does. Until it answers, the request is one a manager that ignores it would
// leave unanswered, and it names no window active, whatever Qt's focus window is.
class FakeWindowStacking final : public WindowStacking {
public:
    using WindowStacking::WindowStacking;

    void keepAbove(QWindow *) override {}
    bool hasCompositingManager() override { return true; }
    void setPointerRegion(QWindow *, const QRegion &) override {}
    bool focusesBypassingWindows() override { return bypassingFocused; }
    void activateNow(QWindow *window) override { asked.append(window); }
    bool managerFocuses(QWindow *window) override { return window && window == active; }

    void grant()
    {
        if (asked.isEmpty() || !asked.last())
            return;
        active = asked.last();
        active->requestActivate();
        Q_EMIT managerFocusChanged();
    }
    // Qt's focus goes to the last window asked for while the manager names none active, as under
    // Xwayland with KWin refusing it.
    void focusInQtAlone()
    {
        if (!asked.isEmpty() && asked.last())
            asked.last()->requestActivate();
    }
    void refuse()
    {
        if (!asked.isEmpty() && asked.last())
            Q_EMIT activationRefused(asked.last());
    }
    // The keyboard goes to another program's window: none of this process has it after.
    static void focusAnotherProgram()
    {
        QWindow other;
        other.show();
        waitUntil([&] { return QGuiApplication::focusWindow() == &other; });
    }

    // False: as Mutter and KWin under Xwayland, the keys come through a managed window.
    bool bypassingFocused = false;
    QList<QPointer<QWindow>> asked;
    QPointer<QWindow> active;
};
