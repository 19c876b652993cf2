#pragma once

#include "KeyboardFocus.h"
#include "TestWait.h"
#include "X11Extras.h"

#include <QGuiApplication>
#include <QList>
#include <QPointer>

// A window manager for the island's keys: records each activation request and answers on
// command, focusing the window (and naming it active) or refusing it as KWin's and Mutter's focus
// stealing prevention does. Until it answers, the request is one a manager that ignores it would
// leave unanswered, and it names no window active, whatever Qt's focus window is.
class FakeKeyboardFocus final : public KeyboardFocus {
public:
    using KeyboardFocus::KeyboardFocus;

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

    QList<QPointer<QWindow>> asked;
    QPointer<QWindow> active;
};

// As Mutter and KWin under Xwayland: the manager never gives the keyboard to a window that bypasses
// it, so the keys come through a managed window.
class ManagedKeysOnlyX11 final : public X11Extras {
public:
    bool focusesBypassingWindows() override { return false; }
};
