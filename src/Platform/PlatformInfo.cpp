#include "PlatformInfo.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

#include <X11/Xlib.h>

namespace PlatformInfo {

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

namespace {

bool waylandSocketExists()
{
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    const QString path = name.startsWith(u'/') ? name : qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + name;
    return QFileInfo(path).exists();
}

bool x11DisplayAnswers()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

} // namespace

bool canReachDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Platforms that need no display server (offscreen, minimal, vnc) always start.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    if (!platform.startsWith("xcb") && waylandSocketExists())
        return true;
    return !platform.startsWith("wayland") && x11DisplayAnswers();
}

} // namespace PlatformInfo
