#include "QtAppWindowSystem.h"

#include <QCoreApplication>
#include <QWindow>

#include <gtest/gtest.h>

TEST(QtAppWindowSystem, policyMapsOntoTheTaskbarEntryOfMainWindows)
{
    QtAppWindowSystem windows;
    QWindow settings;
    QWindow unregistered;
    windows.registerMainWindow(&settings);
    // Accessory at start: a registered window gets no taskbar entry.
    EXPECT_EQ(windows.taskbarPresence(), TaskbarPresence::trayOnly);
    EXPECT_TRUE(settings.flags().testFlag(Qt::Tool));

    windows.setTaskbarPresence(TaskbarPresence::withEntry);
    EXPECT_FALSE(settings.flags().testFlag(Qt::Tool));
    EXPECT_FALSE(unregistered.flags().testFlag(Qt::Tool));

    // A shown window keeps showing while its type changes.
    settings.show();
    windows.setTaskbarPresence(TaskbarPresence::trayOnly);
    EXPECT_TRUE(settings.flags().testFlag(Qt::Tool));
    EXPECT_TRUE(settings.isVisible());
    EXPECT_TRUE(windows.hasVisibleMainWindow());
    EXPECT_FALSE(windows.hasVisibleMainWindow(&settings));
}

TEST(QtAppWindowSystem, closingAMainWindowIsAnnouncedAndOthersAreNot)
{
    QtAppWindowSystem windows;
    QWindow settings;
    QWindow other;
    windows.registerMainWindow(&settings);
    QList<QObject *> closed;
    QObject::connect(&windows, &AppWindowSystem::mainWindowClosing, [&closed](QObject *window) { closed << window; });
    settings.show();
    other.show();
    other.close();
    EXPECT_TRUE(closed.isEmpty());
    settings.close();
    EXPECT_EQ(closed, QList<QObject *>{&settings});

    windows.raiseFirstMainWindow();
    EXPECT_TRUE(settings.isVisible());
    windows.closeMainWindows();
    EXPECT_FALSE(settings.isVisible());
}
