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
// running, non-loopback interface has an IPv4 address. The kind of interface comes from the
// backend's transport medium, or, where it names none (Qt's GLib backend never does), from the
// interfaces themselves (interfaceKind).
class SystemNetworkPathMonitor final : public NetworkPathMonitor {
    Q_OBJECT
public:
    explicit SystemNetworkPathMonitor(NetworkInterfaceSource &interfaces,
                                      QString sysfsRoot = QStringLiteral("/sys/class/net"), QObject *parent = nullptr);
    void start() override;
    void cancel() override;

    enum class InterfaceKind { wifi, wired, other };
    // Wi-Fi when <sysfsRoot>/<name> has a "wireless" or "phy80211" entry; wired when its "type" is
    // Ethernet (1) and it sits on a device (bridges and virtual pairs do not); without those
    // entries, by the Linux name: "wl*" Wi-Fi, "en*" and "eth*" wired.
    static InterfaceKind interfaceKind(const QString &name, const QString &sysfsRoot);
    static NetworkPath pathFromInterfaces(NetworkInterfaceSource &interfaces,
                                          const QString &sysfsRoot = QStringLiteral("/sys/class/net"));

private:
    void report();

    NetworkInterfaceSource &m_interfaces;
    QString m_sysfsRoot;
    bool m_running = false;
    quint64 m_generation = 0;
    QList<QMetaObject::Connection> m_connections;
};
