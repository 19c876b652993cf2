#pragma once

#include <QObject>

class NetworkInterfaceSource;

// The current network path: whether it is usable and which kinds of interface it goes over.
struct NetworkPath {
    bool isSatisfied = false;
    bool usesWifi = false;
    bool usesWiredEthernet = false;
    bool usesOther = false;
    bool isExpensive = false;
};

// Watches the network path. After start() it reports the current path once, on the main thread
// and after start() has returned, then every change until cancel().
class NetworkPathMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void cancel() = 0;

    static NetworkPathMonitor &shared();

Q_SIGNALS:
    void pathUpdated(const NetworkPath &path);
};

// QNetworkInformation (reachability, transport medium, metered). Where Qt has no backend (no
// NetworkManager), the path is judged once per start from the interface list: usable when a
// running, non-loopback interface has an IPv4 address; Wi-Fi for "wl*" names, wired for
// "en*"/"eth*".
class SystemNetworkPathMonitor final : public NetworkPathMonitor {
    Q_OBJECT
public:
    explicit SystemNetworkPathMonitor(NetworkInterfaceSource &interfaces, QObject *parent = nullptr);
    void start() override;
    void cancel() override;

    static NetworkPath pathFromInterfaces(NetworkInterfaceSource &interfaces);

private:
    void report();

    NetworkInterfaceSource &m_interfaces;
    bool m_running = false;
    quint64 m_generation = 0;
    QList<QMetaObject::Connection> m_connections;
};
