#include "NetworkInterfaceSource.h"

#include <QFile>

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

std::optional<quint64> readCounter(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const quint64 value = file.read(32).trimmed().toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

} // namespace

NetworkInterfaceSource &NetworkInterfaceSource::shared()
{
    static LinuxNetworkInterfaceSource source;
    return source;
}

bool NetworkInterfaceSource::isCountedInterfaceName(const QString &name)
{
    return name.startsWith(u"en") || name.startsWith(u"eth") || name.startsWith(u"wl");
}

LinuxNetworkInterfaceSource::LinuxNetworkInterfaceSource(QString statisticsRoot)
    : m_statisticsRoot(std::move(statisticsRoot))
{
}

std::optional<QList<NetworkInterfaceEntry>> LinuxNetworkInterfaceSource::read() const
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    QList<NetworkInterfaceEntry> entries;
    for (ifaddrs *item = list; item; item = item->ifa_next) {
        NetworkInterfaceEntry entry;
        entry.name = item->ifa_name ? QString::fromLocal8Bit(item->ifa_name) : QString();
        entry.isUp = item->ifa_flags & IFF_UP;
        entry.isRunning = item->ifa_flags & IFF_RUNNING;
        entry.isLoopback = item->ifa_flags & IFF_LOOPBACK;
        const int family = item->ifa_addr ? item->ifa_addr->sa_family : AF_UNSPEC;
        if (family == AF_PACKET) {
            entry.family = NetworkInterfaceEntry::Family::link;
            // Names come from the kernel; a name with a path separator is never looked up.
            if (!entry.name.isEmpty() && !entry.name.contains(u'/') && entry.name != u".." && entry.name != u".") {
                const QString folder = m_statisticsRoot + u'/' + entry.name + QStringLiteral("/statistics/");
                entry.receivedBytes = readCounter(folder + QStringLiteral("rx_bytes"));
                entry.sentBytes = readCounter(folder + QStringLiteral("tx_bytes"));
                if (!entry.receivedBytes || !entry.sentBytes) {
                    entry.receivedBytes.reset();
                    entry.sentBytes.reset();
                }
            }
        } else if (family == AF_INET) {
            entry.family = NetworkInterfaceEntry::Family::ipv4;
            char host[1025] = {};
            if (getnameinfo(item->ifa_addr, sizeof(sockaddr_in), host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0)
                entry.address = QString::fromLatin1(host);
        }
        entries.append(entry);
    }
    freeifaddrs(list);
    return entries;
}
