#pragma once

#include "TrayArea.h"

#include <QObject>

#include <memory>
#include <optional>

class QDBusServiceWatcher;
class X11SelectionOwnerWatch;

// The status area through QSystemTrayIcon: a StatusNotifierItem where a host is registered with the
// session's watcher when the area is first asked (Qt decides the same, once a process), an XEmbed
// tray icon elsewhere. An icon made while no tray runs still appears once one starts, and appears
// again when its host ends and another starts (a panel restarting). From the first question on,
// hosts are followed as they are announced, never polled: for a StatusNotifierItem, the watcher's
// signals that a host registered or unregistered and its name's comings and goings, each answered
// by asking the watcher without waiting (the last answer standing meanwhile); for an XEmbed tray
// on X11, the owner of the tray's selection (_NET_SYSTEM_TRAY_S<screen>) through XFixes.
class QtSystemTrayArea : public TrayArea {
    Q_OBJECT
public:
    explicit QtSystemTrayArea(QObject *parent = nullptr);
    ~QtSystemTrayArea() override;
    bool isAvailable() override;
    std::unique_ptr<TrayItem> addSquareItem() override;
    // A StatusNotifierItem's host draws its menu, by the same once-a-process choice.
    bool hostShowsMenus() override;

private Q_SLOTS:
    // The watcher said a host registered or unregistered, or its name got a new owner.
    void askWatcher();

private:
    enum class Kind { statusNotifierItem, xembed };
    void followStatusNotifierHosts();
    void followXEmbedTray();
    void setHostRuns(bool runs);

    std::optional<Kind> m_kind;
    bool m_hostRuns = false;
    bool m_asking = false;
    // An announcement came while a question was out: its answer may be older than the news.
    bool m_askAgain = false;
    std::unique_ptr<QDBusServiceWatcher> m_watcherName;
    // Absent off X11, where nothing announces an XEmbed tray.
    std::unique_ptr<X11SelectionOwnerWatch> m_xembedTray;
};
