#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QIcon;
class QMenu;

// One item in the desktop's status area (the tray). Destroying it removes it.
class TrayItem {
public:
    virtual ~TrayItem() = default;
    virtual void setImage(const QIcon &image) = 0;
    // The menu shown when the item is clicked; the caller keeps it. Where the tray host shows the
    // menu itself (a StatusNotifierItem host), a click it does not answer with the menu asks for
    // the application instead: `onActivated`.
    virtual void setMenu(QMenu *menu) = 0;

    std::function<void()> onActivated;
};

// The desktop's status area.
class TrayArea : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether a tray host runs; from the first call on, hostChanged tells when that changes.
    virtual bool isAvailable() = 0;
    virtual std::unique_ptr<TrayItem> addSquareItem() = 0;
    // Whether the tray host draws the items' menus itself (a StatusNotifierItem host): keys pressed
    // there never reach the application, so a menu entry's shortcut would do nothing.
    virtual bool hostShowsMenus() { return false; }

Q_SIGNALS:
    // A tray host started or ended (isAvailable).
    void hostChanged();
};
