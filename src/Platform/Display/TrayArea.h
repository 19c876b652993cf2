#pragma once

#include <QObject>

#include <memory>

class QIcon;
class QMenu;

// One item in the desktop's status area (the tray). Destroying it removes it.
class TrayItem {
public:
    virtual ~TrayItem() = default;
    virtual void setImage(const QIcon &image) = 0;
    // The menu shown when the item is clicked; the caller keeps it.
    virtual void setMenu(QMenu *menu) = 0;
};

// The desktop's status area.
class TrayArea {
public:
    virtual ~TrayArea() = default;
    virtual bool isAvailable() const = 0;
    virtual std::unique_ptr<TrayItem> addSquareItem() = 0;
};
