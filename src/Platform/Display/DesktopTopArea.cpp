#include "DesktopTopArea.h"

#include "GnomeShellTopArea.h"
#include "PlatformInfo.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>

DesktopTopArea &DesktopTopArea::shared()
{
    static DesktopTopArea *area = []() -> DesktopTopArea * {
        // GNOME Shell's top bar hangs along the primary screen's top.
        if (PlatformInfo::isGnomeDesktop() && qGuiApp) {
            auto *shell = new GnomeShellTopArea(QDBusConnection::sessionBus(), [] {
                const QScreen *screen = QGuiApplication::primaryScreen();
                return screen ? screen->geometry() : QRect();
            }, qApp);
            shell->start();
            return shell;
        }
        return new DesktopTopArea(qApp);
    }();
    return *area;
}
