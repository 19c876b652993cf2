#pragma once

#include "FrontmostApplicationSource.h"

#include <QByteArray>

class QSocketNotifier;
struct xcb_connection_t;

// Reads the root window's _NET_ACTIVE_WINDOW, then that window's WM_CLASS and _NET_WM_PID, over
// a connection of its own; a property change on the root window announces a possible change.
class X11FrontmostApplicationSource final : public FrontmostApplicationSource {
    Q_OBJECT
public:
    // Null when no X display can be opened.
    static X11FrontmostApplicationSource *create(const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11FrontmostApplicationSource() override;

    std::optional<FrontmostApplication> frontmost() const override;
    // Under Xwayland the Wayland windows are not X windows.
    bool seesEveryWindow() const override { return !m_waylandSession; }

private:
    X11FrontmostApplicationSource(xcb_connection_t *connection, quint32 root, quint32 activeAtom, quint32 pidAtom,
                                  QObject *parent);
    void drainEvents();

    xcb_connection_t *m_connection;
    quint32 m_root;
    quint32 m_activeAtom;
    quint32 m_pidAtom;
    QSocketNotifier *m_notifier = nullptr;
    bool m_waylandSession = false;
};
