#include "QtSystemTrayArea.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QPointer>
#include <QSystemTrayIcon>

#include <algorithm>

namespace {

// Below the icon, its left edge at the icon's; above it when the icon sits at the bottom of the
// screen; kept on the screen.
QPoint menuPosition(const QRect &icon, const QSize &menu)
{
    const QScreen *screen = QGuiApplication::screenAt(icon.center());
    const QRect area = screen ? screen->availableGeometry() : QRect(icon.topLeft(), menu);
    QPoint position(icon.left(), icon.bottom() + 1);
    if (position.y() + menu.height() > area.bottom() + 1 && icon.top() - menu.height() >= area.top())
        position.setY(icon.top() - menu.height());
    position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() + 1 - menu.width())));
    return position;
}

class QtTrayItem : public TrayItem {
public:
    QtTrayItem()
    {
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, &m_icon, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
                return;
            // An embedded (XEmbed) icon has a place on screen: a status item opens its menu on any
            // click, there. A StatusNotifierItem has none that Qt knows: its host shows the menu
            // itself, and its left click (Activate) asks for the application. A menu of ours at
            // the pointer would open where the pointer last crossed one of our windows (under
            // Xwayland), and the host's grab would keep it from closing.
            const QRect icon = m_icon.geometry();
            if (!icon.isEmpty()) {
                if (m_menu)
                    m_menu->popup(menuPosition(icon, m_menu->sizeHint()));
            } else if (onActivated) {
                onActivated();
            }
        });
    }

    // Shown with its first image: a tray icon without one is refused.
    void setImage(const QIcon &image) override
    {
        m_icon.setIcon(image);
        m_icon.show();
    }
    void setMenu(QMenu *menu) override
    {
        m_menu = menu;
        m_icon.setContextMenu(menu);
    }

private:
    QSystemTrayIcon m_icon;
    QPointer<QMenu> m_menu;
};

} // namespace

bool QtSystemTrayArea::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

std::unique_ptr<TrayItem> QtSystemTrayArea::addSquareItem()
{
    return std::make_unique<QtTrayItem>();
}
