#pragma once

#include "TrayArea.h"

// The status area through QSystemTrayIcon: a StatusNotifierItem on current desktops, an XEmbed tray
// icon elsewhere. An icon made while no tray runs still appears once one starts.
class QtSystemTrayArea : public TrayArea {
public:
    bool isAvailable() const override;
    std::unique_ptr<TrayItem> addSquareItem() override;
};
