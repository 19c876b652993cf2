#pragma once

#include <QList>
#include <QString>

#include <optional>

// One entry of the system's interface list, in the list's order: an interface appears once per
// address it carries (a link-level entry, IPv4 entries, others).
struct NetworkInterfaceEntry {
    enum class Family { link, ipv4, other };
    QString name;
    bool isUp = false;
    bool isRunning = false;
    bool isLoopback = false;
    Family family = Family::other;
    // IPv4 entries: the numeric host text; empty when it could not be converted.
    QString address;
    // Link-level entries: the interface's byte counters, when it has them.
    std::optional<quint64> receivedBytes;
    std::optional<quint64> sentBytes;
};

// The interface list (getifaddrs) with traffic counters.
class NetworkInterfaceSource {
public:
    virtual ~NetworkInterfaceSource() = default;
    // Absent when the list cannot be read.
    virtual std::optional<QList<NetworkInterfaceEntry>> read() const = 0;

    static NetworkInterfaceSource &shared();
    // Wired and wireless interfaces by their Linux names ("en*", "eth*", "wl*"): the ones whose
    // traffic and address the network card shows.
    static bool isCountedInterfaceName(const QString &name);
};

// getifaddrs/getnameinfo; link-level entries (AF_PACKET) take their counters from
// <statisticsRoot>/<name>/statistics/{rx_bytes,tx_bytes}.
class LinuxNetworkInterfaceSource final : public NetworkInterfaceSource {
public:
    explicit LinuxNetworkInterfaceSource(QString statisticsRoot = QStringLiteral("/sys/class/net"));
    std::optional<QList<NetworkInterfaceEntry>> read() const override;

private:
    QString m_statisticsRoot;
};
