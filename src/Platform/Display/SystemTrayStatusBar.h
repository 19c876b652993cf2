#pragma once

#include "StatusBar.h"

// The status area through QSystemTrayIcon: a StatusNotifierItem on current desktops, an XEmbed tray
// icon elsewhere. An icon made while no tray runs still appears once one starts.
class SystemTrayStatusBar : public StatusBar {
public:
    bool isAvailable() const override;
    std::unique_ptr<StatusItem> addSquareItem() override;
};
