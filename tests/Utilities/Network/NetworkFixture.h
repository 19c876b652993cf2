#pragma once

#include "FakeNetworkInterfaceSource.h"
#include "FakeNetworkPathMonitor.h"
#include "HttpClient.h"
#include "LoopbackHttpServer.h"
#include "ManualClock.h"
#include "NetworkMonitorStore.h"
#include "Scheduler.h"

#include <memory>

// A store over fake interfaces and path monitor, asking a loopback echo server for the public
// address, on the manual clock.
struct NetworkFixture {
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeNetworkPathMonitor pathMonitor;
    FakeNetworkInterfaceSource interfaces;
    LoopbackHttpServer echo;
    NetworkHttpClient http{scheduler};
    std::unique_ptr<NetworkMonitorStore> store;

    NetworkFixture()
    {
        echo.listen();
        interfaces.entries = {
            FakeNetworkInterfaceSource::link(u"lo"_qs, 5000, 5000),
            FakeNetworkInterfaceSource::ipv4(u"lo"_qs, u"127.0.0.1"_qs),
            FakeNetworkInterfaceSource::link(u"wlp2s0"_qs, 1000000, 200000),
            FakeNetworkInterfaceSource::ipv4(u"wlp2s0"_qs, u"192.168.1.23"_qs),
        };
        store = std::make_unique<NetworkMonitorStore>(
            NetworkMonitorStore::Services{scheduler, pathMonitor, interfaces, http, echo.url(u"/"_qs)});
    }
    void answerPublicAddress(const QByteArray &body, int status = 200)
    {
        LoopbackHttpServer::Reply reply;
        reply.status = status;
        reply.body = body;
        reply.contentType = "text/plain";
        echo.route(u"/"_qs, reply);
    }
};
