#include "WindowState.h"

#include "TestWait.h"

#include <QProcess>
#include <QWindow>

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

// What the X11 stacking does with a real window manager (openbox) on a display of its own.
namespace {

bool underWindowManager()
{
    return qEnvironmentVariable("BRIMLET_WINDOW_MANAGER") == u"openbox";
}

bool viewable(::Display *display, const QWindow &window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes(display, Window(window.winId()), &attributes) && attributes.map_state == IsViewable;
}

} // namespace

// Minimised by the window manager (as a taskbar's button or xdotool does), the window comes back
// on screen each time it is asked for, the first minimising after a restore included.
TEST(WindowStackingOnOpenbox, aMinimisedWindowComesBackEachTime)
{
    if (!underWindowManager())
        GTEST_SKIP() << "runs only under the window manager of its own CTest entry";
    const std::unique_ptr<::Display, int (*)(::Display *)> connection(XOpenDisplay(nullptr), XCloseDisplay);
    ::Display *display = connection.get();
    ASSERT_NE(display, nullptr);
    QWindow window;
    window.setGeometry(200, 150, 320, 240);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return viewable(display, window); }));
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(QProcess::execute(u"xdotool"_s, {u"windowminimize"_s, QString::number(window.winId())}), 0);
        ASSERT_TRUE(waitUntil([&] { return !viewable(display, window); }));

        WindowState::shared().restoreMinimized(&window);
        window.show();
        EXPECT_TRUE(waitUntil([&] { return viewable(display, window); }));
    }
}
