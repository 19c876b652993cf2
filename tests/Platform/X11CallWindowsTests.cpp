#include "X11CallWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A desktop of its own on the test's Xvfb: windows with titles and processes, a client list and
// an active window, as a window manager would publish them.
class TestDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("BRIMLET_CALLS_XVFB"))
            GTEST_SKIP() << "runs under run-under-xvfb.sh";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        root = DefaultRootWindow(display);
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
    }

    Window makeWindow(const QByteArray &title, unsigned long pid)
    {
        const Window window = XCreateSimpleWindow(display, root, 0, 0, 50, 50, 0, 0, 0);
        XSelectInput(display, window, KeyPressMask);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(title.constData()), int(title.size()));
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&pid), 1);
        XMapWindow(display, window);
        clients.push_back(window);
        XChangeProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(clients.data()), int(clients.size()));
        XSync(display, False);
        return window;
    }

    void activate(Window window)
    {
        XChangeProperty(display, root, XInternAtom(display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&window), 1);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
    }

    // The key presses the window received, as "ctrl+w" texts.
    QStringList keyPresses(Window window)
    {
        XSync(display, False);
        QStringList presses;
        XEvent event;
        while (XCheckTypedWindowEvent(display, window, KeyPress, &event)) {
            const KeySym sym = XLookupKeysym(&event.xkey, 0);
            if (sym == XK_Control_L || sym == XK_Shift_L)
                continue;
            QString text = QString::fromLatin1(XKeysymToString(sym)).toLower();
            if (event.xkey.state & ShiftMask)
                text.prepend(u"shift+"_s);
            if (event.xkey.state & ControlMask)
                text.prepend(u"ctrl+"_s);
            presses.append(text);
        }
        return presses;
    }

    Display *display = nullptr;
    Window root = 0;
    std::vector<Window> clients;
};

using X11CallWindowsTest = TestDesktop;

} // namespace

TEST_F(X11CallWindowsTest, ListsTheManagedWindowsWithTitlesAndProcesses)
{
    const Window zoom = makeWindow("Jane Doe \xe2\x80\x93 Zoom", 4242);
    const Window browser = makeWindow("Decline cookies - Google Chrome", 77);
    activate(browser);
    X11CallWindows windows(QByteArray(qgetenv("DISPLAY")), [] {}, [](int) {});
    ASSERT_TRUE(windows.isOpen());
    const QList<CallWindow> listed = windows.windows();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0).windowId, zoom);
    EXPECT_EQ(listed.at(0).pid, 4242);
    EXPECT_EQ(listed.at(0).title, u"Jane Doe – Zoom"_s);
    EXPECT_EQ(listed.at(1).title, u"Decline cookies - Google Chrome"_s);
    EXPECT_EQ(windows.activeWindow(), browser);
}

TEST_F(X11CallWindowsTest, SendsTheShortcutOnlyToTheCallWindowOnceItIsActive)
{
    const Window zoom = makeWindow("Jane Doe - Zoom", 4242);
    const Window browser = makeWindow("Decline cookies - Google Chrome", 77);
    const Window stray = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);  // not managed
    X11CallWindows windows(QByteArray(qgetenv("DISPLAY")), [] {}, [](int) {});

    // No window manager honours the activation here: the browser stays active and gets nothing.
    activate(browser);
    EXPECT_FALSE(windows.sendShortcut(zoom, u"ctrl+w,return"_s));
    EXPECT_TRUE(keyPresses(browser).isEmpty());

    activate(zoom);
    EXPECT_TRUE(windows.sendShortcut(zoom, u"ctrl+shift+h"_s));
    EXPECT_EQ(keyPresses(zoom), QStringList{u"ctrl+shift+h"_s});
    EXPECT_TRUE(windows.sendShortcut(zoom, u"ctrl+w,return"_s));
    EXPECT_EQ(keyPresses(zoom), (QStringList{u"ctrl+w"_s, u"return"_s}));

    const std::vector<std::pair<quint64, const char *>> refused = {
        {zoom, "alt+f4"}, {zoom, "ctrl+"}, {stray, "ctrl+w"}, {0, "ctrl+w"}};
    for (const auto &[window, shortcut] : refused) {
        SCOPED_TRACE(shortcut);
        EXPECT_FALSE(windows.sendShortcut(window, QString::fromLatin1(shortcut)));
    }
    EXPECT_TRUE(keyPresses(zoom).isEmpty());
    EXPECT_TRUE(keyPresses(browser).isEmpty());
}

// Zoom's "ctrl+w, return": a pause between them, and Return only while the call window is still
// the active one.
TEST_F(X11CallWindowsTest, PausesBetweenChordsAndChecksTheWindowAgainBeforeReturn)
{
    const Window zoom = makeWindow("Jane Doe - Zoom", 4242);
    const Window other = makeWindow("Notes", 88);
    QList<int> pauses;
    bool stealFocus = false;
    X11CallWindows windows(QByteArray(qgetenv("DISPLAY")), [] {}, [&](int ms) {
        pauses.append(ms);
        if (stealFocus)
            activate(other);
    });
    activate(zoom);
    EXPECT_TRUE(windows.sendShortcut(zoom, u"ctrl+w,return"_s));
    EXPECT_EQ(pauses, QList<int>{X11CallWindows::chordPauseMs});
    EXPECT_EQ(X11CallWindows::chordPauseMs, 150);
    EXPECT_EQ(keyPresses(zoom), (QStringList{u"ctrl+w"_s, u"return"_s}));

    stealFocus = true;
    activate(zoom);
    EXPECT_FALSE(windows.sendShortcut(zoom, u"ctrl+w,return"_s));
    EXPECT_EQ(keyPresses(zoom), QStringList{u"ctrl+w"_s});
    EXPECT_TRUE(keyPresses(other).isEmpty()) << "Return reached no other window";
}
