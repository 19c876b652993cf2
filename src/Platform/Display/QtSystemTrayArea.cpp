#include "QtSystemTrayArea.h"

#include "X11Connection.h"
#include "X11SelectionOwnerWatch.h"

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
#include <utility>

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

QtSystemTrayArea::QtSystemTrayArea(QObject *parent)
    : TrayArea(parent)
{
}

QtSystemTrayArea::~QtSystemTrayArea() = default;

bool QtSystemTrayArea::isAvailable()
{
    if (m_kind)
        return m_hostRuns;
    // As Qt decides which kind of icon to make: once, by whether a host is registered now.
    const QDBusMessage answer = QDBusConnection::sessionBus().call(hostRegisteredQuestion(), QDBus::Block, 2000);
    m_hostRuns = saysRegistered(answer);
    m_kind = m_hostRuns ? Kind::statusNotifierItem : Kind::xembed;
    if (*m_kind == Kind::statusNotifierItem)
        followStatusNotifierHosts();
    else
        followXEmbedTray();
    return m_hostRuns;
}

void QtSystemTrayArea::followStatusNotifierHosts()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // At any path: some watchers announce from their root object.
    bus.connect(watcherService, QString(), watcherService, QStringLiteral("StatusNotifierHostRegistered"), this,
                SLOT(askWatcher()));
    bus.connect(watcherService, QString(), watcherService, QStringLiteral("StatusNotifierHostUnregistered"), this,
                SLOT(askWatcher()));
    // The watcher ends with its panel (its hosts with it), and a new one learns of its hosts anew.
    m_watcherName = std::make_unique<QDBusServiceWatcher>(watcherService, bus, QDBusServiceWatcher::WatchForOwnerChange);
    connect(m_watcherName.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                if (newOwner.isEmpty())
                    setHostRuns(false);
                else
                    askWatcher();
            });
    // A host that came or went between the first question and these watches.
    askWatcher();
}

void QtSystemTrayArea::followXEmbedTray()
{
    const std::optional<X11Connection> x = X11Connection::application();
    if (!x) {
        m_hostRuns = QSystemTrayIcon::isSystemTrayAvailable();
        return;
    }
    m_xembedTray = std::make_unique<X11SelectionOwnerWatch>(*x, QByteArrayLiteral("_NET_SYSTEM_TRAY_S"));
    connect(m_xembedTray.get(), &X11SelectionOwnerWatch::ownedChanged, this,
            [this] { setHostRuns(m_xembedTray->isOwned()); });
    m_hostRuns = m_xembedTray->isOwned();
}

void QtSystemTrayArea::askWatcher()
{
    // One question at a time: news meanwhile asks once more when its answer is in.
    if (m_asking) {
        m_askAgain = true;
        return;
    }
    m_asking = true;
    auto *answer = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(hostRegisteredQuestion()), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        m_asking = false;
        if (std::exchange(m_askAgain, false)) {
            askWatcher();
            return;
        }
        setHostRuns(saysRegistered(call->reply()));
    });
}

void QtSystemTrayArea::setHostRuns(bool runs)
{
    if (m_hostRuns == runs)
        return;
    m_hostRuns = runs;
    Q_EMIT hostChanged();
}

bool QtSystemTrayArea::hostShowsMenus()
{
    if (!m_kind)
        isAvailable();
    return m_kind == Kind::statusNotifierItem;
}

std::unique_ptr<TrayItem> QtSystemTrayArea::addSquareItem()
{
    return std::make_unique<QtTrayItem>();
}
