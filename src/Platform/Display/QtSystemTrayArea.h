#pragma once

#include "TrayArea.h"

#include <QObject>

#include <memory>
#include <optional>

// The status area through QSystemTrayIcon: a StatusNotifierItem where a host is registered with the
// session's watcher when the area is first asked (Qt decides the same, once a process), an XEmbed
// tray icon elsewhere. An icon made while no tray runs still appears once one starts, and appears
// again when its host ends and another starts (a panel restarting). Whether a host runs is asked
// again at every question; a StatusNotifierItem watcher is asked without waiting, the last answer
// standing meanwhile.
class QtSystemTrayArea : public TrayArea {
public:
    QtSystemTrayArea();
    ~QtSystemTrayArea() override;
    bool isAvailable() const override;
    std::unique_ptr<TrayItem> addSquareItem() override;
    // A StatusNotifierItem's host draws its menu, by the same once-a-process choice.
    bool hostShowsMenus() const override;

private:
    enum class Kind { statusNotifierItem, xembed };
    void askWatcher() const;

    mutable std::optional<Kind> m_kind;
    mutable bool m_hostRegistered = false;
    mutable bool m_asking = false;
    // Receives the watcher's answers; goes with the area.
    std::unique_ptr<QObject> m_answers;
};
