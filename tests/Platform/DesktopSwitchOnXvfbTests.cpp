#include "QtScreenCatalog.h"
#include "X11DesktopSwitchWatcher.h"

#include "TestWait.h"

#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A real window manager (openbox) switches desktops as `wmctrl -s` asks, as a pager or a key would.
namespace {

bool underWindowManager()
{
    return qEnvironmentVariable("BRIMLET_WINDOW_MANAGER") == u"openbox";
}

void switchTo(int desktop)
{
    ASSERT_EQ(QProcess::execute(u"wmctrl"_s, {u"-s"_s, QString::number(desktop)}), 0);
}

} // namespace

TEST(DesktopSwitchOnXvfb, theWindowManagersSwitchesAreAnnouncedOnce)
{
    if (!underWindowManager())
        GTEST_SKIP() << "runs only under the window manager of its own CTest entry";
    auto watcher = X11DesktopSwitchWatcher::create();
    ASSERT_TRUE(watcher);
    ASSERT_EQ(watcher->currentDesktop(), 0u);
    QSignalSpy switches(watcher.get(), &DesktopSwitchWatcher::activeDesktopChanged);

    switchTo(2);
    ASSERT_TRUE(waitUntil([&] { return switches.size() == 1; }));
    EXPECT_EQ(watcher->currentDesktop(), 2u);

    // Asking for the desktop already shown is no switch; the next real one is.
    switchTo(2);
    switchTo(1);
    ASSERT_TRUE(waitUntil([&] { return watcher->currentDesktop() == 1u; }));
    EXPECT_EQ(switches.size(), 2);
    switchTo(0);
    ASSERT_TRUE(waitUntil([&] { return switches.size() == 3; }));
}

TEST(DesktopSwitchOnXvfb, theScreenCatalogOfTheSessionReportsThem)
{
    if (!underWindowManager())
        GTEST_SKIP() << "runs only under the window manager of its own CTest entry";
    QtScreenCatalog catalog;
    QSignalSpy switches(&catalog, &ScreenCatalog::activeSpaceChanged);
    switchTo(3);
    EXPECT_TRUE(waitUntil([&] { return switches.size() == 1; }));
    switchTo(0);
    EXPECT_TRUE(waitUntil([&] { return switches.size() == 2; }));
}
