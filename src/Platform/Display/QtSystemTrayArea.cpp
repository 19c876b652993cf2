#include "QtSystemTrayArea.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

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

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

QDBusMessage hostRegisteredQuestion()
{
    QDBusMessage question = QDBusMessage::createMethodCall(watcherService, QStringLiteral("/StatusNotifierWatcher"),
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
    question << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    return question;
}

bool saysRegistered(const QDBusMessage &answer)
{
    return answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()
        && answer.arguments().first().value<QDBusVariant>().variant().toBool();
}

class QtTrayItem : public TrayItem {
public:
    QtTrayItem()
        : m_watcher(watcherService, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForRegistration)
    {
        // A StatusNotifierItem is registered with the watcher that was there when it was shown: a
        // watcher that comes back (its panel restarted) learns of the item only when it is shown
        // again.
        QObject::connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, &m_icon, [this] {
            m_showTriesLeft = showTries;
            showToReturnedWatcher();
        });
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
    // A watcher takes its name before it answers at its path (a busy machine shows the gap): an item
    // shown to it then is refused, and Qt does not try again. It is shown once the watcher answers.
    static constexpr int showTries = 40;
    static constexpr int showRetryMs = 250;
    void showToReturnedWatcher()
    {
        if (!m_icon.isVisible())
            return;
        auto *answer = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(hostRegisteredQuestion()),
                                                   &m_icon);
        QObject::connect(answer, &QDBusPendingCallWatcher::finished, &m_icon, [this](QDBusPendingCallWatcher *call) {
            call->deleteLater();
            if (call->reply().type() == QDBusMessage::ReplyMessage) {
                m_icon.hide();
                m_icon.show();
            } else if (--m_showTriesLeft > 0) {
                QTimer::singleShot(showRetryMs, &m_icon, [this] { showToReturnedWatcher(); });
            }
        });
    }

    QSystemTrayIcon m_icon;
    QPointer<QMenu> m_menu;
    QDBusServiceWatcher m_watcher;
    int m_showTriesLeft = 0;
};

} // namespace

QtSystemTrayArea::QtSystemTrayArea()
    : m_answers(std::make_unique<QObject>())
{
}

QtSystemTrayArea::~QtSystemTrayArea() = default;

bool QtSystemTrayArea::isAvailable() const
{
    if (!m_kind) {
        // As Qt decides which kind of icon to make: once, by whether a host is registered now.
        const QDBusMessage answer = QDBusConnection::sessionBus().call(hostRegisteredQuestion(), QDBus::Block, 2000);
        m_hostRegistered = saysRegistered(answer);
        m_kind = m_hostRegistered ? Kind::statusNotifierItem : Kind::xembed;
        if (*m_kind == Kind::xembed)
            return QSystemTrayIcon::isSystemTrayAvailable();
        return m_hostRegistered;
    }
    if (*m_kind == Kind::xembed)
        return QSystemTrayIcon::isSystemTrayAvailable();
    askWatcher();
    return m_hostRegistered;
}

void QtSystemTrayArea::askWatcher() const
{
    // One question at a time: a watcher that does not answer is not asked again meanwhile.
    if (m_asking)
        return;
    m_asking = true;
    auto *answer = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(hostRegisteredQuestion()),
                                               m_answers.get());
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, m_answers.get(), [this](QDBusPendingCallWatcher *call) {
        m_asking = false;
        m_hostRegistered = saysRegistered(call->reply());
        call->deleteLater();
    });
}

bool QtSystemTrayArea::hostShowsMenus() const
{
    if (!m_kind)
        isAvailable();
    return m_kind == Kind::statusNotifierItem;
}

std::unique_ptr<TrayItem> QtSystemTrayArea::addSquareItem()
{
    return std::make_unique<QtTrayItem>();
}
