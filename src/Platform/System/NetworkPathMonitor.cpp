#include "NetworkPathMonitor.h"

#include "NetworkInterfaceSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QTimer>

NetworkPathMonitor &NetworkPathMonitor::shared()
{
    static SystemNetworkPathMonitor monitor(NetworkInterfaceSource::shared());
    return monitor;
}

SystemNetworkPathMonitor::SystemNetworkPathMonitor(NetworkInterfaceSource &interfaces, QString sysfsRoot,
                                                   QObject *parent)
    : NetworkPathMonitor(parent)
    , m_interfaces(interfaces)
    , m_sysfsRoot(std::move(sysfsRoot))
{
}

void SystemNetworkPathMonitor::start()
{
    if (m_running)
        return;
    m_running = true;
    using Feature = QNetworkInformation::Feature;
    if (QNetworkInformation::loadBackendByFeatures(Feature::Reachability)) {
        QNetworkInformation *info = QNetworkInformation::instance();
        m_connections = {
            connect(info, &QNetworkInformation::reachabilityChanged, this, &SystemNetworkPathMonitor::report),
            connect(info, &QNetworkInformation::transportMediumChanged, this, &SystemNetworkPathMonitor::report),
            connect(info, &QNetworkInformation::isMeteredChanged, this, &SystemNetworkPathMonitor::report),
        };
    }
    // The first report comes after start() returns, as a real monitor's would.
    const quint64 generation = ++m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (m_running && generation == m_generation)
            report();
    });
}

void SystemNetworkPathMonitor::cancel()
{
    m_running = false;
    ++m_generation;
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

void SystemNetworkPathMonitor::report()
{
    if (!m_running)
        return;
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability)) {
        Q_EMIT pathUpdated(pathFromInterfaces(m_interfaces, m_sysfsRoot));
        return;
    }
    NetworkPath path;
    const auto reachability = info->reachability();
    path.isSatisfied = reachability == QNetworkInformation::Reachability::Online
        || reachability == QNetworkInformation::Reachability::Site
        || reachability == QNetworkInformation::Reachability::Local;
    if (info->supports(QNetworkInformation::Feature::TransportMedium)) {
        switch (info->transportMedium()) {
        case QNetworkInformation::TransportMedium::WiFi:
            path.usesWifi = true;
            break;
        case QNetworkInformation::TransportMedium::Ethernet:
            path.usesWiredEthernet = true;
            break;
        case QNetworkInformation::TransportMedium::Bluetooth:
            path.usesOther = true;
            break;
        default:
            break;
        }
    }
    if (path.isSatisfied && !path.usesWifi && !path.usesWiredEthernet && !path.usesOther) {
        // The backend names no medium: the interfaces tell.
        const NetworkPath judged = pathFromInterfaces(m_interfaces, m_sysfsRoot);
        path.usesWifi = judged.usesWifi;
        path.usesWiredEthernet = judged.usesWiredEthernet;
    }
    if (info->supports(QNetworkInformation::Feature::Metered))
        path.isExpensive = info->isMetered();
    Q_EMIT pathUpdated(path);
}

SystemNetworkPathMonitor::InterfaceKind SystemNetworkPathMonitor::interfaceKind(const QString &name,
                                                                                 const QString &sysfsRoot)
{
    const QDir folder(sysfsRoot + QLatin1Char('/') + name);
    if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && folder.exists()) {
        if (folder.exists(QStringLiteral("wireless")) || folder.exists(QStringLiteral("phy80211")))
            return InterfaceKind::wifi;
        QFile type(folder.filePath(QStringLiteral("type")));
        if (type.open(QIODevice::ReadOnly) && type.read(16).trimmed() == "1"
            && QFileInfo(folder.filePath(QStringLiteral("device"))).exists())
            return InterfaceKind::wired;
    }
    if (name.startsWith(u"wl"))
        return InterfaceKind::wifi;
    if (name.startsWith(u"en") || name.startsWith(u"eth"))
        return InterfaceKind::wired;
    return InterfaceKind::other;
}

NetworkPath SystemNetworkPathMonitor::pathFromInterfaces(NetworkInterfaceSource &interfaces, const QString &sysfsRoot)
{
    NetworkPath path;
    const auto entries = interfaces.read();
    if (!entries)
        return path;
    for (const NetworkInterfaceEntry &entry : *entries) {
        if (entry.family != NetworkInterfaceEntry::Family::ipv4 || entry.isLoopback || !entry.isUp || !entry.isRunning
            || entry.address.isEmpty())
            continue;
        path.isSatisfied = true;
        switch (interfaceKind(entry.name, sysfsRoot)) {
        case InterfaceKind::wifi:
            path.usesWifi = true;
            break;
        case InterfaceKind::wired:
            path.usesWiredEthernet = true;
            break;
        case InterfaceKind::other:
            break;
        }
    }
    return path;
}
