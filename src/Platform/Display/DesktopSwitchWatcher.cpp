#include "DesktopSwitchWatcher.h"

#include "KWinDesktopSwitchWatcher.h"
#include "PlatformInfo.h"
#include "X11DesktopSwitchWatcher.h"

#include <QGuiApplication>

std::unique_ptr<DesktopSwitchWatcher> DesktopSwitchWatcher::createForSession(QObject *parent)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb")
        return X11DesktopSwitchWatcher::create({}, parent);
    if (platform.startsWith(u"wayland") && qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(u"KDE"))
        return std::make_unique<KWinDesktopSwitchWatcher>(QDBusConnection::sessionBus(), parent);
    return nullptr;
}
