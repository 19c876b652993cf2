#include "X11InputIdleSource.h"

#include "XErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

InputIdleSource &InputIdleSource::shared()
{
    static X11InputIdleSource source;
    return source;
}

X11InputIdleSource::X11InputIdleSource(QByteArray displayName) : m_displayName(std::move(displayName)) {}

X11InputIdleSource::~X11InputIdleSource()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool X11InputIdleSource::open()
{
    if (m_triedOpen)
        return m_display && m_hasExtension;
    m_triedOpen = true;
    m_display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!m_display)
        return false;
    XErrorTrap::endOnConnectionLoss();
    int eventBase = 0;
    int errorBase = 0;
    m_hasExtension = XScreenSaverQueryExtension(m_display, &eventBase, &errorBase);
    return m_hasExtension;
}

std::optional<double> X11InputIdleSource::secondsSinceLastInput()
{
    if (!open())
        return std::nullopt;
    XScreenSaverInfo info{};
    if (!XScreenSaverQueryInfo(m_display, DefaultRootWindow(m_display), &info))
        return std::nullopt;
    return double(info.idle) / 1000.0;
}
