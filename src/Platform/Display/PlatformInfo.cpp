#include "PlatformInfo.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>
#include <QtGlobal>

#include <X11/Xlib.h>

#include <algorithm>
#include <optional>

namespace PlatformInfo {

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

bool isWaylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE").compare(u"wayland", Qt::CaseInsensitive) == 0
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

WaylandDesktop waylandDesktop()
{
    if (!isWaylandSession())
        return WaylandDesktop::none;
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    const auto names = [&](const char *name) { return desktops.contains(QLatin1StringView(name), Qt::CaseInsensitive); };
    if (names("GNOME"))
        return WaylandDesktop::gnome;
    if (names("KDE"))
        return WaylandDesktop::kde;
    if (names("sway") || qEnvironmentVariableIsSet("SWAYSOCK"))
        return WaylandDesktop::sway;
    return WaylandDesktop::other;
}

bool isGnomeDesktop()
{
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    return desktops.contains(QLatin1StringView("GNOME"), Qt::CaseInsensitive);
}

QtPlatformChoice qtPlatformForSession(bool hasWaylandPlugin)
{
    const QByteArray requested = qgetenv("QT_QPA_PLATFORM");
    const bool hasX11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const QString missingPlugin = QStringLiteral("Qt's Wayland platform plugin (package qt6-wayland) is not installed");
    if (!requested.isEmpty()) {
        if (!requested.startsWith("wayland") || hasWaylandPlugin)
            return {};
        if (hasX11)
            return {"xcb", missingPlugin + QStringLiteral(": Brimlet opens through Xwayland instead.")};
        return {{}, missingPlugin + QStringLiteral(" and this session has no Xwayland (DISPLAY is not set)."), true};
    }
    if (!isWaylandSession())
        return {};
    if (hasX11)
        return {"xcb", {}};
    if (hasWaylandPlugin)
        return {"wayland", {}};
    return {{}, missingPlugin + QStringLiteral(" and this session has no Xwayland (DISPLAY is not set)."), true};
}

bool hasQtWaylandPlugin()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty();
}

namespace {

bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The display number of a local display name; the screen number does not matter.
std::optional<uint> localDisplayNumber(QStringView name)
{
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QStringView host = name.first(colon);
    if (!host.isEmpty() && host != u"unix")
        return std::nullopt;
    const QStringView rest = name.sliced(colon + 1);
    const qsizetype dot = rest.indexOf(u'.');
    const QStringView number = dot < 0 ? rest : rest.first(dot);
    if (!isDigits(number) || (dot >= 0 && !isDigits(rest.sliced(dot + 1))))
        return std::nullopt;
    bool ok = false;
    const uint value = number.toUInt(&ok);
    return ok ? std::optional<uint>(value) : std::nullopt;
}

} // namespace

bool isSameLocalX11Display(QStringView first, QStringView second)
{
    const std::optional<uint> a = localDisplayNumber(first);
    return a && a == localDisplayNumber(second);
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
