#include "FileRevealer.h"

#include "FakeUrlOpener.h"
#include "TestWait.h"

#include <QDBusConnection>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// These run only on the private session bus that dbus-run-session starts; never on a real bus.

namespace {

// A file manager's org.freedesktop.FileManager1, as Nautilus, Dolphin or Nemo offer it.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &) { shown.append(uris); }
    void ShowFolders(const QStringList &, const QString &) {}
};

struct FileManagerBus : ::testing::Test {
    void SetUp() override
    {
        if (qEnvironmentVariable("BRIMLET_PRIVATE_SESSION_BUS") != u"1")
            GTEST_SKIP() << "needs the private session bus of dbus-run-session";
        service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-file-manager"_s);
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"brimlet-revealer"_s);
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(u"fake-file-manager"_s);
        QDBusConnection::disconnectFromBus(u"brimlet-revealer"_s);
    }

    QDBusConnection service{u"unset"_s};
    QDBusConnection client{u"unset"_s};
};

} // namespace

TEST_F(FileManagerBus, aFileManagerSelectsTheFileAndNothingElseOpens)
{
    FakeFileManager manager;
    ASSERT_TRUE(service.registerObject(u"/org/freedesktop/FileManager1"_s, &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(u"org.freedesktop.FileManager1"_s));
    FakeUrlOpener opener;
    FileManagerRevealer revealer(opener, client);
    QSignalSpy revealed(&revealer, &FileManagerRevealer::revealed);

    revealer.reveal(u"/home/ada/Pictures/Screen Shot 1.png"_s);

    ASSERT_TRUE(waitUntil([&] { return !revealed.isEmpty(); }));
    EXPECT_TRUE(revealed.first().at(1).toBool());
    ASSERT_EQ(manager.shown.size(), 1);
    EXPECT_EQ(manager.shown.first(), QStringList{u"file:///home/ada/Pictures/Screen%20Shot%201.png"_s});
    EXPECT_TRUE(opener.opened().isEmpty());
    service.unregisterService(u"org.freedesktop.FileManager1"_s);
}

TEST_F(FileManagerBus, withoutAFileManagerItsFolderOpensNeverTheFile)
{
    FakeUrlOpener opener;
    FileManagerRevealer revealer(opener, client);
    QSignalSpy revealed(&revealer, &FileManagerRevealer::revealed);

    // A file that would run or open something if handed to the desktop.
    revealer.reveal(u"/home/ada/Downloads/install.desktop"_s);

    ASSERT_TRUE(waitUntil([&] { return !revealed.isEmpty(); }));
    EXPECT_FALSE(revealed.first().at(1).toBool());
    EXPECT_EQ(opener.opened(), QList<QUrl>{QUrl::fromLocalFile(u"/home/ada/Downloads"_s)});
}

#include "FileRevealerSessionBusTests.moc"
