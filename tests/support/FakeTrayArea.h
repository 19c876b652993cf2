#pragma once

#include "TrayArea.h"

#include <QIcon>
#include <QMenu>
#include <QPointer>

#include <functional>

// A status area whose items a test inspects; says whether a tray is running, and announces a tray
// that starts or ends (setAvailable).
class FakeTrayArea : public TrayArea {
public:
    struct Item : TrayItem {
        explicit Item(FakeTrayArea &bar) : bar(bar) { ++bar.liveItems; }
        ~Item() override { --bar.liveItems; }
        void setImage(const QIcon &newImage) override { image = newImage; }
        void setMenu(QMenu *newMenu) override { menu = newMenu; }
        FakeTrayArea &bar;
        QIcon image;
        QPointer<QMenu> menu;
    };

    bool isAvailable() override { return available; }
    bool hostShowsMenus() override { return hostShowsMenusItself; }
    void setAvailable(bool runs)
    {
        available = runs;
        Q_EMIT hostChanged();
    }
    std::unique_ptr<TrayItem> addSquareItem() override
    {
        ++itemsMade;
        if (onItemMade)
            onItemMade();
        auto item = std::make_unique<Item>(*this);
        last = item.get();
        return item;
    }

    bool available = true;
    bool hostShowsMenusItself = false;
    int itemsMade = 0;
    int liveItems = 0;
    Item *last = nullptr;
    std::function<void()> onItemMade;
};
