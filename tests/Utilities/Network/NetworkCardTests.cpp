#include "NetworkFixture.h"

#include "ClipboardShelfStore.h"
#include "DefaultsStore.h"
#include "FakeFileChooser.h"
#include "FakeFileRevealer.h"
#include "FakeDesktopClipboard.h"
#include "NetworkCardModel.h"
#include "TestWait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

struct CardFixture : NetworkFixture {
    FakeDesktopClipboard desktopClipboard;
    NetworkCardModel model;
    CardFixture()
    {
        model.setStore(store.get());
        model.setDesktopClipboard(desktopClipboard);
        model.setScheduler(scheduler);
    }
    void connect(const QByteArray &publicAddress)
    {
        answerPublicAddress(publicAddress);
        store->startMonitoring();
        pathMonitor.deliver(FakeNetworkPathMonitor::connected());
        ASSERT_TRUE(waitUntil([&] { return !store->isFetchingPublicIP(); }));
    }
};

} // namespace

TEST(NetworkCardModel, beforeTheFirstPathUpdate)
{
    CardFixture f;
    f.store->startMonitoring();
    EXPECT_EQ(f.model.statusTitle(), u"Checking network… · "_qs);
    EXPECT_EQ(f.model.statusSymbol(), u"wifi.slash"_qs);
    EXPECT_FALSE(f.model.isConnected());
    EXPECT_EQ(f.model.downloadValue(), u"—"_qs);
    EXPECT_EQ(f.model.uploadValue(), u"—"_qs);
    EXPECT_EQ(f.model.downloadTotal(), u"1 MB total"_qs);
    EXPECT_EQ(f.model.uploadTotal(), u"200 KB total"_qs);
}

// A wired connection shows the wired glyph, not Wi-Fi's.
TEST(NetworkCardModel, aWiredConnectionShowsTheWiredGlyph)
{
    CardFixture f;
    f.answerPublicAddress("203.0.113.9");
    f.store->startMonitoring();
    NetworkPath wired = FakeNetworkPathMonitor::connected();
    wired.usesWifi = false;
    wired.usesWiredEthernet = true;
    f.pathMonitor.deliver(wired);
    EXPECT_EQ(f.model.statusTitle(), u"Connected · Ethernet"_qs);
    EXPECT_EQ(f.model.statusSymbol(), u"network"_qs);
    f.pathMonitor.deliver(NetworkPath{});
    EXPECT_EQ(f.model.statusSymbol(), u"wifi.slash"_qs);
}

TEST(NetworkCardModel, whichPillsShow)
{
    using F = FakeNetworkInterfaceSource;
    struct Row {
        const char *tag;
        QList<NetworkInterfaceEntry> entries;
        QByteArray publicAddress;
        bool local;
        bool publicPill;
    };
    const Row rows[] = {
        {"both addresses", {F::ipv4(u"wlan0"_qs, u"192.168.1.23"_qs)}, "203.0.113.9", true, true},
        {"no local address", {F::ipv4(u"tun0"_qs, u"10.8.0.2"_qs)}, "203.0.113.9", false, true},
        {"public equals local", {F::ipv4(u"eth0"_qs, u"203.0.113.9"_qs)}, "203.0.113.9", true, false},
        {"no public address", {F::ipv4(u"wlan0"_qs, u"192.168.1.23"_qs)}, "nothing", true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        CardFixture f;
        f.interfaces.entries = row.entries;
        f.connect(row.publicAddress);
        EXPECT_EQ(f.model.showsLocalPill(), row.local);
        EXPECT_EQ(f.model.showsPublicPill(), row.publicPill);
        EXPECT_EQ(f.model.statusTitle(), u"Connected · Wi-Fi"_qs);
        EXPECT_EQ(f.model.statusSymbol(), u"wifi"_qs);
    }
}

TEST(NetworkCardModel, copiedFeedbackLastsTwoSecondsAfterTheLastClick)
{
    CardFixture f;
    f.connect("203.0.113.9");
    f.model.copyLocalAddress();
    EXPECT_EQ(f.desktopClipboard.writes, QStringList{u"192.168.1.23"_qs});
    EXPECT_EQ(f.model.localPillText(), u"Copied!"_qs);
    EXPECT_EQ(f.model.localPillSymbol(), u"checkmark"_qs);
    f.clock.advance(1500ms);
    f.model.copyLocalAddress();
    f.clock.advance(1900ms);
    EXPECT_TRUE(f.model.isLocalCopied());  // 2 s counted from the second click
    f.clock.advance(100ms);
    EXPECT_FALSE(f.model.isLocalCopied());
    EXPECT_EQ(f.model.localPillText(), u"192.168.1.23"_qs);
    EXPECT_EQ(f.model.localPillSymbol(), u"doc.on.doc"_qs);

    f.model.copyLocalAddress();
    f.clock.advance(1s);
    f.model.copyPublicAddress();  // the feedback moves at once
    EXPECT_FALSE(f.model.isLocalCopied());
    EXPECT_TRUE(f.model.isPublicCopied());
    EXPECT_EQ(f.model.publicPillText(), u"Public IP: 203.0.113.9"_qs);
    EXPECT_EQ(f.model.publicPillSymbol(), u"checkmark"_qs);
    f.clock.advance(1500ms);
    EXPECT_TRUE(f.model.isPublicCopied());
    f.clock.advance(500ms);
    EXPECT_FALSE(f.model.isPublicCopied());
    EXPECT_EQ(f.desktopClipboard.writes.last(), u"203.0.113.9"_qs);
}

TEST(NetworkCardModel, aCopiedAddressIsCapturedByTheClipboardHistory)
{
    CardFixture f;
    f.connect("203.0.113.9");
    DefaultsStore defaults;
    FakeFileChooser chooser;
    FakeFileRevealer revealer;
    ClipboardShelfStore shelf({defaults, f.desktopClipboard, f.scheduler, chooser, revealer, [] { return true; }});
    shelf.setClipboardHistoryEnabled(true);
    f.model.copyPublicAddress();
    f.clock.advance(2s);
    ASSERT_EQ(shelf.clipboardItems().size(), 1);
    EXPECT_EQ(shelf.clipboardItems().first().text, u"203.0.113.9"_qs);
}

TEST(NetworkCardView, bindsItsModel)
{
    CardFixture f;
    f.connect("203.0.113.9");
    f.interfaces.setCounters(u"wlp2s0"_qs, 6000000, 205000);
    f.clock.advance(5s);

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_qs);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Network/IslandNetworkCardView.qml"_qs));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *model = root->property("model").value<NetworkCardModel *>();
    ASSERT_TRUE(model);
    model->setStore(f.store.get());
    model->setDesktopClipboard(f.desktopClipboard);
    model->setScheduler(f.scheduler);
    auto text = [&](const char *name) {
        QObject *item = root->findChild<QObject *>(QLatin1String(name));
        return item ? item->property("text").toString() : u"<missing>"_qs;
    };
    EXPECT_EQ(text("statusTitle"), u"Connected · Wi-Fi"_qs);
    EXPECT_EQ(text("localPillText"), u"192.168.1.23"_qs);
    EXPECT_EQ(text("publicPillText"), u"Public IP: 203.0.113.9"_qs);
    EXPECT_EQ(text("downloadValue"), u"1 MB/s"_qs);
    EXPECT_EQ(text("downloadTotal"), u"6 MB total"_qs);
    EXPECT_EQ(text("uploadValue"), u"1 KB/s"_qs);
    EXPECT_EQ(text("uploadTotal"), u"205 KB total"_qs);
    QObject *pill = root->findChild<QObject *>(u"localPill"_qs);
    ASSERT_TRUE(pill);
    QMetaObject::invokeMethod(pill, "clicked");
    EXPECT_EQ(text("localPillText"), u"Copied!"_qs);
    EXPECT_FALSE(root->findChild<QObject *>(u"publicCopied"_qs)->property("visible").toBool());
}
