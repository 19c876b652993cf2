#include "QtScreenCatalog.h"

#include <QGuiApplication>
#include <QScreen>

QtScreenCatalog::QtScreenCatalog(DesktopTopArea &topArea, QObject *parent)
    : ScreenCatalog(parent)
    , m_topArea(topArea)
{
    connect(&m_topArea, &DesktopTopArea::topPanelChanged, this, &ScreenCatalog::screensChanged);
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        Q_EMIT screensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenCatalog::screensChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenCatalog::screensChanged);
    m_desktopSwitches = DesktopSwitchWatcher::createForSession();
    if (m_desktopSwitches)
        connect(m_desktopSwitches.get(), &DesktopSwitchWatcher::activeDesktopChanged, this,
                &ScreenCatalog::activeSpaceChanged);
}

QtScreenCatalog *QtScreenCatalog::shared()
{
    static auto *catalog = new QtScreenCatalog;
    return catalog;
}

void QtScreenCatalog::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenCatalog::screensChanged);
    // A panel that comes or goes along the top changes where the notch hangs.
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenCatalog::screensChanged);
}

QList<ScreenInfo> QtScreenCatalog::screens() const
{
    QList<ScreenInfo> result;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return result;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary) {
        result.append(info(*primary));
        if (m_topArea.isTopPanelHidden())
            result.last().topPanelHeight = 0;
    }
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            result.append(info(*screen));
    }
    return result;
}

ScreenInfo QtScreenCatalog::info(const QScreen &screen)
{
    ScreenInfo info;
    info.displayID = stableDisplayID(screen.manufacturer(), screen.model(), screen.serialNumber(), screen.name());
    info.name = screen.name();
    info.frame = QRectF(screen.geometry());
    // The available geometry leaves out what the desktop's panels reserve (_NET_WORKAREA on X11).
    const QRect available = screen.availableGeometry();
    if (available.isValid() && available.top() > screen.geometry().top() && available.top() < screen.geometry().bottom())
        info.topPanelHeight = available.top() - screen.geometry().top();
    info.devicePixelRatio = screen.devicePixelRatio();
    info.isBuiltIn = isBuiltInConnector(screen.name());
    return info;
}

QString QtScreenCatalog::stableDisplayID(const QString &manufacturer, const QString &model,
                                         const QString &serialNumber, const QString &connectorName)
{
    // FNV-1a: stable across runs and Qt versions, unlike qHash.
    const QByteArray bytes = QStringList{manufacturer, model, serialNumber, connectorName}
                                 .join(QChar(0x1f))
                                 .toUtf8();
    quint32 hash = 2166136261u;
    for (const char byte : bytes) {
        hash ^= static_cast<quint8>(byte);
        hash *= 16777619u;
    }
    return QString::number(hash);
}

bool QtScreenCatalog::isBuiltInConnector(const QString &connectorName)
{
    for (const auto prefix : {QLatin1String("eDP"), QLatin1String("LVDS"), QLatin1String("DSI")}) {
        if (connectorName.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
