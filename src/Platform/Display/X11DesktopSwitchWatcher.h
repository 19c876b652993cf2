#pragma once

#include "DesktopSwitchWatcher.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

class QSocketNotifier;
struct xcb_connection_t;

// The window manager announces the current desktop in the root window's _NET_CURRENT_DESKTOP
// (EWMH). A connection of its own selects property changes on the root window, so Qt's own event
// mask is left alone.
class X11DesktopSwitchWatcher final : public DesktopSwitchWatcher {
    Q_OBJECT
public:
    // None when the display cannot be reached.
    static std::unique_ptr<X11DesktopSwitchWatcher> create(const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11DesktopSwitchWatcher() override;

    // The desktop shown now; none without a window manager that announces it.
    std::optional<uint32_t> currentDesktop() const { return m_current; }

private:
    X11DesktopSwitchWatcher(xcb_connection_t *connection, QObject *parent);
    bool setUp();
    void readEvents();
    std::optional<uint32_t> readCurrentDesktop() const;

    xcb_connection_t *m_connection;
    QSocketNotifier *m_notifier = nullptr;
    uint32_t m_root = 0;
    uint32_t m_currentDesktopAtom = 0;
    std::optional<uint32_t> m_current;
};
