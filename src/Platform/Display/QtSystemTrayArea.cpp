#include "QtSystemTrayArea.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace {

class QtTrayItem : public TrayItem {
public:
    QtTrayItem()
    {
        // A status item opens its menu on any click, not only on the secondary button.
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, &m_icon, [this](QSystemTrayIcon::ActivationReason reason) {
            if (m_menu && (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick))
                m_menu->popup(QCursor::pos());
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
