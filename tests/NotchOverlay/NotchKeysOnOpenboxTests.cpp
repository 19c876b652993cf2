#include "NotchWindowKeys.h"

#include "KeyboardFocus.h"
#include "TestWait.h"
#include "X11Extras.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <X11/Xlib.h>

#include <gtest/gtest.h>

// The island's keyboard on a real X server under a window manager that gives it to a window that
// bypasses it (openbox): the island takes the X focus from the user's window, and gives it back as
// it stops taking keys, also when a locker grabbed the keyboard meanwhile or a popup of ours holds
// it. A notch window that kept the focus lost the keys typed next, and when it unmapped under an
// open popup Qt took the application as deactivated and closed the popup (the tray menu after a
// lock).
namespace {

bool underWindowManager()
{
    return qEnvironmentVariable("BRIMLET_WINDOW_MANAGER") == u"openbox";
}

struct XConnection {
    ::Display *display = XOpenDisplay(nullptr);
    ~XConnection()
    {
        if (display)
            XCloseDisplay(display);
    }
    Window focus() const
    {
        Window window = None;
        int revert = 0;
        XGetInputFocus(display, &window, &revert);
        return window;
    }
};

// The user's window, a window the manager manages, and the notch window over it.
struct KeysOnOpenbox {
    XConnection x;
    QWindow editor;
    QQuickWindow notch;
    KeyboardFocus &focus = KeyboardFocus::shared();
    X11Extras &x11 = X11Extras::shared();
    NotchWindowKeys keys { notch, focus, x11 };

    KeysOnOpenbox()
    {
        editor.setGeometry(100, 200, 400, 300);
        // Focused by the manager as it maps it: one focus change, none still on its way later.
        editor.show();
        notch.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                       | Qt::X11BypassWindowManagerHint);
        notch.setGeometry(300, 0, 300, 60);
        notch.show();
    }
    bool ready()
    {
        // The manager has focused the user's window, and Qt has heard of it.
        return x.display && waitUntil([&] {
            return x.focus() == editor.winId() && focus.managerFocuses(&editor)
                && QGuiApplication::focusWindow() == &editor && notch.isExposed();
        });
    }
    // The island opens and takes the keys.
    bool islandTakesKeys()
    {
        keys.setAcceptsKey(true);
        keys.activate();
        return waitUntil([&] { return x.focus() == notch.winId(); });
    }
};

} // namespace

TEST(NotchKeysOnOpenbox, theKeyboardGoesBackToTheUsersWindowWhenTheIslandStopsTakingKeys)
{
    if (!underWindowManager())
        GTEST_SKIP() << "runs only under the window manager of its own CTest entry";
    struct Row {
        const char *tag;
        bool lockerGrabs;
    };
    const Row rows[] = {
        {"the island closes", false},
        {"the island closes under a locker's keyboard grab", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        KeysOnOpenbox rig;
        ASSERT_TRUE(rig.ready());
        ASSERT_TRUE(rig.x11.focusesBypassingWindows());
        ASSERT_TRUE(rig.islandTakesKeys());
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &rig.notch; }))
            << "the X focus is on " << rig.x.focus() << "; the notch is " << rig.notch.winId()
            << ", the user's window " << rig.editor.winId();

        XConnection locker;
        if (row.lockerGrabs) {
            ASSERT_EQ(XGrabKeyboard(locker.display, DefaultRootWindow(locker.display), False, GrabModeAsync,
                                    GrabModeAsync, CurrentTime),
                      GrabSuccess);
            XSync(locker.display, False);
        }
        rig.keys.setAcceptsKey(false);
        if (row.lockerGrabs) {
            ASSERT_TRUE(waitUntil([&] { return rig.x.focus() != rig.notch.winId(); }));
            XUngrabKeyboard(locker.display, CurrentTime);
            XSync(locker.display, False);
        }

        EXPECT_TRUE(waitUntil([&] { return rig.x.focus() == rig.editor.winId(); }));
        // Qt follows: the notch window is no longer the focused one.
        EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &rig.editor; }));
        EXPECT_FALSE(rig.notch.isActive());
    }
}

// The tray menu opened over the island: the island closes and its window unmaps while the menu
// holds the keyboard. The menu takes the focus, so Qt never sees the application lose it.
TEST(NotchKeysOnOpenbox, aPopupHoldingTheKeyboardTakesItFromTheIsland)
{
    if (!underWindowManager())
        GTEST_SKIP() << "runs only under the window manager of its own CTest entry";
    KeysOnOpenbox rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(rig.islandTakesKeys());

    QWindow menu;
    menu.setFlags(Qt::Popup);
    menu.setGeometry(700, 20, 160, 120);
    menu.show();
    ASSERT_TRUE(waitUntil([&] { return menu.isExposed() && menu.setKeyboardGrabEnabled(true); }));
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &menu; }));

    rig.keys.setAcceptsKey(false);
    rig.notch.hide();

    EXPECT_TRUE(waitUntil([&] { return rig.x.focus() == menu.winId(); }))
        << "the X focus is on " << rig.x.focus() << "; the menu is " << menu.winId() << ", the notch "
        << rig.notch.winId() << ", the user's window " << rig.editor.winId();
    EXPECT_EQ(QGuiApplication::focusWindow(), &menu);
    menu.setKeyboardGrabEnabled(false);
}
