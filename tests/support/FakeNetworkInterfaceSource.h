#pragma once

#include "NetworkInterfaceSource.h"

// An interface list the test sets; `unreadable` makes read() fail. Helpers build the entries an
// interface carries.
class FakeNetworkInterfaceSource : public NetworkInterfaceSource {
public:
    std::optional<QList<NetworkInterfaceEntry>> read() const override
    {
        ++reads;
        if (unreadable)
            return std::nullopt;
        return entries;
    }

    static NetworkInterfaceEntry link(const QString &name, quint64 received, quint64 sent, bool up = true)
    {
        NetworkInterfaceEntry entry;
        entry.name = name;
        entry.isUp = up;
        entry.isRunning = up;
        entry.isLoopback = name == u"lo";
        entry.family = NetworkInterfaceEntry::Family::link;
        entry.receivedBytes = received;
        entry.sentBytes = sent;
        return entry;
    }
    static NetworkInterfaceEntry ipv4(const QString &name, const QString &address, bool up = true)
    {
        NetworkInterfaceEntry entry;
        entry.name = name;
        entry.isUp = up;
        entry.isRunning = up;
        entry.isLoopback = name == u"lo";
        entry.family = NetworkInterfaceEntry::Family::ipv4;
        entry.address = address;
        return entry;
    }
    // Sets the counters of every link entry of that name.
    void setCounters(const QString &name, quint64 received, quint64 sent)
    {
        for (NetworkInterfaceEntry &entry : entries) {
            if (entry.name == name && entry.family == NetworkInterfaceEntry::Family::link) {
                entry.receivedBytes = received;
                entry.sentBytes = sent;
            }
        }
    }

    QList<NetworkInterfaceEntry> entries;
    bool unreadable = false;
    mutable int reads = 0;
};
