#include "NetworkFixture.h"

#include "NetworkInterfaceSource.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace std::chrono_literals;

TEST(NetworkMonitorStore, byteCountTexts)
{
    struct Row {
        qint64 bytes;
        const char *expected;
    };
    const Row rows[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {15300, "15 KB"},
        {999499, "999 KB"},
        {999500, "1 MB"},
        {1000000, "1 MB"},
        {1500000, "1.5 MB"},
        {1234567, "1.2 MB"},
        {2250000000, "2.25 GB"},
        {3000000000000, "3 TB"},
        {std::numeric_limits<qint64>::max(), "9.22 EB"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(NetworkMonitorStore::byteCountText(row.bytes), QString::fromUtf8(row.expected));
    }
}

TEST(NetworkMonitorStore, rateTextsTruncateTowardZero)
{
    struct Row {
        double rate;
        const char *expected;
    };
    const Row rows[] = {
        {0.0, "Zero KB/s"},
        {0.9, "Zero KB/s"},
        {999.99, "999 bytes/s"},
        {1000.0, "1 KB/s"},
        {1500000.0, "1.5 MB/s"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.rate);
        EXPECT_EQ(NetworkMonitorStore::rateText(row.rate), QString::fromUtf8(row.expected));
    }
}

TEST(NetworkMonitorStore, interfaceNames)
{
    struct Row {
        const char *tag;
        NetworkPath path;
        const char *expected;
    };
    auto path = [](bool satisfied, bool wifi, bool wired, bool other) {
        NetworkPath p;
        p.isSatisfied = satisfied;
        p.usesWifi = wifi;
        p.usesWiredEthernet = wired;
        p.usesOther = other;
        return p;
    };
    const Row rows[] = {
        {"Wi-Fi wins over Ethernet", path(true, true, true, false), "Wi-Fi"},
        {"wired", path(true, false, true, false), "Ethernet"},
        {"other", path(true, false, false, true), "Other"},
        {"satisfied over nothing tested", path(true, false, false, false), "Network"},
        {"not satisfied over nothing", path(false, false, false, false), "No active interface"},
        {"offline keeps the kind", path(false, true, false, false), "Wi-Fi"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(NetworkMonitorStore::interfaceName(row.path), QString::fromUtf8(row.expected));
    }
}

TEST(NetworkMonitorStore, ratesAreTheMeanOverEachFiveSecondPeriod)
{
    NetworkFixture f;
    f.store->startMonitoring();
    EXPECT_EQ(f.store->downloadSpeedText(), u"—"_qs);
    EXPECT_EQ(f.store->uploadSpeedText(), u"—"_qs);
    EXPECT_EQ(f.store->receivedText(), u"1 MB"_qs);  // totals show at once; loopback not counted
    EXPECT_EQ(f.store->sentText(), u"200 KB"_qs);

    struct Row {
        const char *tag;
        quint64 received;
        quint64 sent;
        const char *download;
        const char *upload;
        const char *receivedText;
    };
    const Row rows[] = {
        {"5 MB in 5 s", 6000000, 205000, "1 MB/s", "1 KB/s", "6 MB"},
        {"no traffic", 6000000, 205000, "Zero KB/s", "Zero KB/s", "6 MB"},
        {"a falling counter gives 0", 1000, 205000, "Zero KB/s", "Zero KB/s", "1 KB"},
        {"and becomes the baseline", 7501000, 210000, "1.5 MB/s", "1 KB/s", "7.5 MB"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        f.interfaces.setCounters(u"wlp2s0"_qs, row.received, row.sent);
        f.clock.advance(5s);
        EXPECT_EQ(f.store->downloadSpeedText(), QString::fromUtf8(row.download));
        EXPECT_EQ(f.store->uploadSpeedText(), QString::fromUtf8(row.upload));
        EXPECT_EQ(f.store->receivedText(), QString::fromUtf8(row.receivedText));
    }
}

TEST(NetworkMonitorStore, onlyWiredAndWirelessInterfacesThatAreUpCount)
{
    NetworkFixture f;
    f.interfaces.entries = {
        FakeNetworkInterfaceSource::link(u"lo"_qs, 1000000000, 1000000000),
        FakeNetworkInterfaceSource::link(u"tun0"_qs, 1000000000, 1000000000),
        FakeNetworkInterfaceSource::link(u"docker0"_qs, 1000000000, 1000000000),
        FakeNetworkInterfaceSource::link(u"enp3s0"_qs, 1000, 2000),
        FakeNetworkInterfaceSource::link(u"eth1"_qs, 10000, 20000),
        FakeNetworkInterfaceSource::link(u"wlan0"_qs, 100000, 200000),
        FakeNetworkInterfaceSource::link(u"wlp2s0"_qs, 5000000, 5000000, /*up*/ false),
    };
    NetworkInterfaceEntry noCounters = FakeNetworkInterfaceSource::link(u"en9"_qs, 0, 0);
    noCounters.receivedBytes.reset();
    noCounters.sentBytes.reset();
    f.interfaces.entries.append(noCounters);
    f.store->startMonitoring();
    EXPECT_EQ(f.store->receivedText(), u"111 KB"_qs);
    EXPECT_EQ(f.store->sentText(), u"222 KB"_qs);
}

TEST(NetworkMonitorStore, anUnreadableInterfaceListChangesNothing)
{
    NetworkFixture f;
    f.store->startMonitoring();
    f.interfaces.setCounters(u"wlp2s0"_qs, 6000000, 200000);
    f.interfaces.unreadable = true;
    f.clock.advance(5s);
    EXPECT_EQ(f.store->receivedText(), u"1 MB"_qs);
    EXPECT_EQ(f.store->downloadSpeedText(), u"—"_qs);
    f.interfaces.unreadable = false;
    f.clock.advance(5s);  // the mean over the 10 s since the last good sample
    EXPECT_EQ(f.store->downloadSpeedText(), u"500 KB/s"_qs);
}

TEST(NetworkMonitorStore, localAddressIsTheFirstActiveWiredOrWirelessIPv4Address)
{
    struct Row {
        const char *tag;
        QList<NetworkInterfaceEntry> entries;
        const char *expected;
    };
    using F = FakeNetworkInterfaceSource;
    NetworkInterfaceEntry unconverted = F::ipv4(u"eth0"_qs, QString());
    const Row rows[] = {
        {"loopback and tunnel skipped",
         {F::ipv4(u"lo"_qs, u"127.0.0.1"_qs), F::ipv4(u"tun0"_qs, u"10.8.0.2"_qs), F::ipv4(u"enp3s0"_qs, u"192.168.1.5"_qs)},
         "192.168.1.5"},
        {"first in list order", {F::ipv4(u"wlan0"_qs, u"10.0.0.7"_qs), F::ipv4(u"eth0"_qs, u"10.0.0.8"_qs)}, "10.0.0.7"},
        {"down interface skipped", {F::ipv4(u"eth0"_qs, u"10.0.0.8"_qs, false), F::ipv4(u"wlan0"_qs, u"10.0.0.9"_qs)}, "10.0.0.9"},
        {"address that could not be converted skipped", {unconverted, F::ipv4(u"wlan0"_qs, u"10.0.0.9"_qs)}, "10.0.0.9"},
        {"none qualifies", {F::ipv4(u"tun0"_qs, u"10.8.0.2"_qs)}, "—"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        NetworkFixture f;
        f.interfaces.entries = row.entries;
        f.store->startMonitoring();
        EXPECT_EQ(f.store->localIPAddress(), QString::fromUtf8(row.expected));
    }
}

TEST(NetworkMonitorStore, pathUpdatesSetStatusInterfaceAndKeepAddressesWhenOffline)
{
    NetworkFixture f;
    f.answerPublicAddress("203.0.113.9");
    EXPECT_EQ(f.store->status(), u"Checking network…"_qs);
    EXPECT_EQ(f.store->interface(), QString());
    f.store->startMonitoring();
    EXPECT_EQ(f.pathMonitor.starts, 1);
    EXPECT_EQ(f.store->status(), u"Checking network…"_qs);
    EXPECT_TRUE(f.echo.requests().isEmpty());  // no public request before "Connected"

    NetworkPath wired = FakeNetworkPathMonitor::connected(false);
    wired.isExpensive = true;
    f.pathMonitor.deliver(wired);
    EXPECT_EQ(f.store->status(), u"Connected"_qs);
    EXPECT_EQ(f.store->interface(), u"Ethernet"_qs);
    EXPECT_TRUE(f.store->isExpensive());
    ASSERT_TRUE(waitUntil([&] { return f.store->publicIPAddress() == u"203.0.113.9"_qs; }));

    f.interfaces.entries.clear();
    f.pathMonitor.deliver(NetworkPath{});
    EXPECT_EQ(f.store->status(), u"Offline"_qs);
    EXPECT_EQ(f.store->interface(), u"No active interface"_qs);
    EXPECT_EQ(f.store->localIPAddress(), u"192.168.1.23"_qs);
    EXPECT_EQ(f.store->publicIPAddress(), u"203.0.113.9"_qs);
}

TEST(NetworkMonitorStore, publicAddressIsAcceptedOnlyWhenItIsAnAddress)
{
    struct Row {
        const char *tag;
        QByteArray body;
        int status;
        const char *expected;
    };
    const Row rows[] = {
        {"trailing line break trimmed", "203.0.113.7\n", 200, "203.0.113.7"},
        {"IPv6", "2001:db8::1", 200, "2001:db8::1"},
        {"only white space", " \n\t", 200, "—"},
        {"a web page", "<html>blocked</html>", 200, "—"},
        {"a message", "rate limited, try later", 200, "—"},
        {"not 200", "203.0.113.7", 500, "—"},
        {"no content", "203.0.113.7", 204, "—"},
        {"not UTF-8", "\xff\xfe" "1.2.3.4", 200, "—"},
        {"too long", QByteArray(60, '1'), 200, "—"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        NetworkFixture f;
        f.answerPublicAddress(row.body, row.status);
        f.store->startMonitoring();
        f.pathMonitor.deliver(FakeNetworkPathMonitor::connected());
        ASSERT_TRUE(f.store->isFetchingPublicIP());
        ASSERT_TRUE(waitUntil([&] { return !f.store->isFetchingPublicIP(); }));
        EXPECT_EQ(f.echo.requests().size(), 1);
        f.answerPublicAddress("198.51.100.4");
        f.clock.advance(5s);
        if (QString::fromUtf8(row.expected) == u"—"_qs) {
            ASSERT_TRUE(waitUntil([&] { return f.store->publicIPAddress() == u"198.51.100.4"_qs; }));
            EXPECT_EQ(f.echo.requests().size(), 2);  // a refused answer is asked for again
        } else {
            ASSERT_TRUE(waitUntil([&] { return f.store->publicIPAddress() != u"—"_qs; }));
            EXPECT_EQ(f.store->publicIPAddress(), QString::fromUtf8(row.expected));
        }
        EXPECT_EQ(f.echo.requests().first(), QByteArray("/"));
    }
}

TEST(NetworkMonitorStore, stopKeepsTextsAndAStartResetsOnlyTheRates)
{
    NetworkFixture f;
    f.answerPublicAddress("203.0.113.9");
    f.store->startMonitoring();
    f.pathMonitor.deliver(FakeNetworkPathMonitor::connected());
    ASSERT_TRUE(waitUntil([&] { return f.store->publicIPAddress() == u"203.0.113.9"_qs; }));
    f.interfaces.setCounters(u"wlp2s0"_qs, 6000000, 200000);
    f.clock.advance(5s);
    EXPECT_EQ(f.store->downloadSpeedText(), u"1 MB/s"_qs);

    f.store->stopMonitoring();
    EXPECT_EQ(f.pathMonitor.cancels, 1);
    EXPECT_EQ(f.scheduler.pendingCount(), 0);
    EXPECT_EQ(f.store->downloadSpeedText(), u"1 MB/s"_qs);
    EXPECT_EQ(f.store->status(), u"Connected"_qs);
    const int reads = f.interfaces.reads;
    f.clock.advance(60s);
    EXPECT_EQ(f.interfaces.reads, reads);  // nothing sampled while stopped

    f.store->startMonitoring();
    f.store->startMonitoring();  // a second start does nothing
    EXPECT_EQ(f.pathMonitor.starts, 2);
    EXPECT_EQ(f.store->downloadSpeedText(), u"—"_qs);
    EXPECT_EQ(f.store->receivedText(), u"6 MB"_qs);
    f.pathMonitor.deliver(FakeNetworkPathMonitor::connected());
    f.clock.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.echo.requests().size(), 1);  // the public address is not asked for again
}

TEST(LinuxNetworkInterfaceSource, readsTheRealInterfaceListWithCountersFromTheStatisticsFolder)
{
    // The machine's own list: loopback is always there with its IPv4 address.
    LinuxNetworkInterfaceSource system;
    const auto entries = system.read();
    ASSERT_TRUE(entries);
    bool loopbackAddress = false;
    for (const NetworkInterfaceEntry &entry : *entries)
        loopbackAddress |= entry.family == NetworkInterfaceEntry::Family::ipv4 && entry.isLoopback && entry.address == u"127.0.0.1"_qs;
    EXPECT_TRUE(loopbackAddress);

    // Counters come from <root>/<name>/statistics.
    QTemporaryDir root;
    QList<QString> linkNames;
    for (const NetworkInterfaceEntry &entry : *entries) {
        if (entry.family == NetworkInterfaceEntry::Family::link)
            linkNames.append(entry.name);
    }
    ASSERT_FALSE(linkNames.isEmpty());
    const QString name = linkNames.first();
    QDir().mkpath(root.filePath(name + u"/statistics"_qs));
    auto write = [&](const char *file, const QByteArray &value) {
        QFile out(root.filePath(name + u"/statistics/"_qs + QLatin1String(file)));
        out.open(QIODevice::WriteOnly);
        out.write(value);
    };
    write("rx_bytes", "123456789012\n");
    write("tx_bytes", "42\n");
    LinuxNetworkInterfaceSource rooted(root.path());
    const auto withCounters = rooted.read();
    ASSERT_TRUE(withCounters);
    bool found = false;
    for (const NetworkInterfaceEntry &entry : *withCounters) {
        if (entry.family == NetworkInterfaceEntry::Family::link && entry.name == name) {
            found = true;
            EXPECT_EQ(entry.receivedBytes, std::optional<quint64>(123456789012ull));
            EXPECT_EQ(entry.sentBytes, std::optional<quint64>(42));
        } else if (entry.family == NetworkInterfaceEntry::Family::link) {
            EXPECT_FALSE(entry.receivedBytes);  // no statistics folder, no counters
        }
    }
    EXPECT_TRUE(found);
}

TEST(SystemNetworkPathMonitor, judgesThePathFromTheInterfacesWithoutABackend)
{
    using F = FakeNetworkInterfaceSource;
    struct Row {
        const char *tag;
        QList<NetworkInterfaceEntry> entries;
        bool satisfied;
        const char *interfaceText;
    };
    const Row rows[] = {
        {"loopback only", {F::ipv4(u"lo"_qs, u"127.0.0.1"_qs)}, false, "No active interface"},
        {"wireless", {F::ipv4(u"lo"_qs, u"127.0.0.1"_qs), F::ipv4(u"wlp2s0"_qs, u"10.0.0.2"_qs)}, true, "Wi-Fi"},
        {"wired", {F::ipv4(u"enp3s0"_qs, u"10.0.0.3"_qs)}, true, "Ethernet"},
        {"a tunnel alone", {F::ipv4(u"tun0"_qs, u"10.8.0.2"_qs)}, true, "Network"},
        {"interface down", {F::ipv4(u"eth0"_qs, u"10.0.0.3"_qs, false)}, false, "No active interface"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeNetworkInterfaceSource source;
        source.entries = row.entries;
        const NetworkPath path = SystemNetworkPathMonitor::pathFromInterfaces(source);
        EXPECT_EQ(path.isSatisfied, row.satisfied);
        EXPECT_EQ(NetworkMonitorStore::interfaceName(path), QString::fromUtf8(row.interfaceText));
    }
}

// Without NetworkManager the kind comes from the interface's sysfs entries, whatever its name;
// without entries, from its name. Bridges and virtual pairs (Ethernet type, no device) are neither.
TEST(SystemNetworkPathMonitor, judgesTheKindOfInterfaceFromSysfs)
{
    QTemporaryDir sysfs;
    ASSERT_TRUE(sysfs.isValid());
    const auto make = [&](const QString &name, const QByteArray &type, bool wireless, bool device) {
        QDir root(sysfs.path());
        root.mkpath(name + (wireless ? u"/wireless"_qs : QString()));
        if (device)
            root.mkpath(name + u"/device"_qs);
        QFile file(root.filePath(name + u"/type"_qs));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(type + "\n");
    };
    make(u"wlan-renamed"_qs, "1", true, true);
    make(u"uplink"_qs, "1", false, true);
    make(u"docker0"_qs, "1", false, false);
    make(u"wg0"_qs, "65534", false, false);
    using Kind = SystemNetworkPathMonitor::InterfaceKind;
    const struct {
        QString name;
        Kind kind;
    } rows[] = {
        {u"wlan-renamed"_qs, Kind::wifi}, {u"uplink"_qs, Kind::wired},  {u"docker0"_qs, Kind::other},
        {u"wg0"_qs, Kind::other},         {u"wlp2s0"_qs, Kind::wifi},   {u"enp3s0"_qs, Kind::wired},
        {u"eth0"_qs, Kind::wired},        {u"tun0"_qs, Kind::other},    {u"../uplink"_qs, Kind::other},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(SystemNetworkPathMonitor::interfaceKind(row.name, sysfs.path()), row.kind);
    }
    FakeNetworkInterfaceSource source;
    source.entries = {FakeNetworkInterfaceSource::ipv4(u"uplink"_qs, u"10.0.0.3"_qs)};
    EXPECT_EQ(NetworkMonitorStore::interfaceName(SystemNetworkPathMonitor::pathFromInterfaces(source, sysfs.path())),
              u"Ethernet"_qs);
}

TEST(SystemNetworkPathMonitor, reportsOnceAfterStartAndNothingAfterCancel)
{
    FakeNetworkInterfaceSource source;
    source.entries = {FakeNetworkInterfaceSource::ipv4(u"eth0"_qs, u"10.0.0.3"_qs)};
    SystemNetworkPathMonitor monitor(source);
    int reports = 0;
    QObject::connect(&monitor, &NetworkPathMonitor::pathUpdated, [&](const NetworkPath &) { ++reports; });
    monitor.start();
    EXPECT_EQ(reports, 0);  // not during start()
    ASSERT_TRUE(waitUntil([&] { return reports >= 1; }));
    monitor.cancel();
    const int seen = reports;
    monitor.start();
    monitor.cancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, seen);
}
