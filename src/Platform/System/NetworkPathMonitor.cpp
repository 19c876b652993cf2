#include "NetworkPathMonitor.h"

#include "NetworkInterfaceSource.h"

#include <QNetworkInformation>
#include <QTimer>

NetworkPathMonitor &NetworkPathMonitor::shared()
{
    static SystemNetworkPathMonitor monitor(NetworkInterfaceSource::shared());
    return monitor;
}

SystemNetworkPathMonitor::SystemNetworkPathMonitor(NetworkInterfaceSource &interfaces, QObject *parent)
    : NetworkPathMonitor(parent)
    , m_interfaces(interfaces)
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
        Q_EMIT pathUpdated(pathFromInterfaces(m_interfaces));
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
    if (info->supports(QNetworkInformation::Feature::Metered))
        path.isExpensive = info->isMetered();
    Q_EMIT pathUpdated(path);
}

NetworkPath SystemNetworkPathMonitor::pathFromInterfaces(NetworkInterfaceSource &interfaces)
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
        if (entry.name.startsWith(u"wl"))
            path.usesWifi = true;
        else if (entry.name.startsWith(u"en") || entry.name.startsWith(u"eth"))
            path.usesWiredEthernet = true;
    }
    return path;
}
