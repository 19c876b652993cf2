#include "PlatformInfo.h"

#include <QtGlobal>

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

} // namespace PlatformInfo
