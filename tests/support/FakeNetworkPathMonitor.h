#pragma once

#include "NetworkPathMonitor.h"

// Reports the paths the test sends with deliver(); counts starts and cancels.
class FakeNetworkPathMonitor : public NetworkPathMonitor {
    Q_OBJECT
public:
    using NetworkPathMonitor::NetworkPathMonitor;
    void start() override
    {
        ++starts;
        running = true;
    }
    void cancel() override
    {
        ++cancels;
        running = false;
    }
    void deliver(const NetworkPath &path)
    {
        if (running)
            Q_EMIT pathUpdated(path);
    }
    static NetworkPath connected(bool wifi = true)
    {
        NetworkPath path;
        path.isSatisfied = true;
        path.usesWifi = wifi;
        path.usesWiredEthernet = !wifi;
        return path;
    }

    int starts = 0;
    int cancels = 0;
    bool running = false;
};
