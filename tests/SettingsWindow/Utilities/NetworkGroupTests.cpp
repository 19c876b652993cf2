#include "NetworkGroupModel.h"

#include "NetworkFixture.h"

#include "FakeDesktopClipboard.h"
#include "TestWait.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(NetworkGroup, statusSubtitleNamesMeteredConnections)
{
    EXPECT_EQ(NetworkGroupModel::statusSubtitle(u"Wi-Fi"_s, false), u"Wi-Fi"_s);
    EXPECT_EQ(NetworkGroupModel::statusSubtitle(u"Wi-Fi"_s, true), u"Wi-Fi · Metered or costly connection"_s);
    const struct {
        QString address;
        bool copyable;
    } rows[] = {{u"—"_s, false}, {u""_s, true}, {u"192.168.1.20"_s, true}, {u"-"_s, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.address.toStdString());
        EXPECT_EQ(NetworkGroupModel::canCopy(row.address), row.copyable);
    }
}

TEST(NetworkGroup, copiesOnlyAddressesTheStoreHasFound)
{
    NetworkFixture f;
    FakeDesktopClipboard desktopClipboard;
    desktopClipboard.copyFromElsewhere(u"before"_s);
    NetworkGroupModel model;
    model.bind(f.store.get(), &desktopClipboard);

    f.store->startMonitoring();
    EXPECT_FALSE(model.isConnected());
    EXPECT_FALSE(model.canCopyPublic());
    model.copyPublic();
    EXPECT_EQ(desktopClipboard.text(), u"before"_s) << "the dash is never copied";

    f.answerPublicAddress("203.0.113.9");
    f.pathMonitor.deliver(FakeNetworkPathMonitor::connected());
    ASSERT_TRUE(waitUntil([&] { return !f.store->isFetchingPublicIP(); }));
    EXPECT_TRUE(model.isConnected());
    ASSERT_TRUE(model.canCopyPublic());
    model.copyPublic();
    EXPECT_EQ(desktopClipboard.text(), u"203.0.113.9"_s);
}
