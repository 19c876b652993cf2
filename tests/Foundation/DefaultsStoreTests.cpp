#include "DefaultsStore.h"
#include "FileSizeLimit.h"
#include "JsonConventions.h"
#include "ManualClock.h"
#include "SafeFileWriter.h"
#include "Scheduler.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(DefaultsStore, everyTypeSurvivesAReloadWithItsType)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Brimlet/defaults.json"));
    {
        DefaultsStore store(path);
        store.setBool(QStringLiteral("b"), true);
        store.setInteger(QStringLiteral("i"), 9007199254740993LL);
        store.setFloat(QStringLiteral("f"), 0.66f);
        store.setDouble(QStringLiteral("d"), 1.0 / 3.0);
        store.setString(QStringLiteral("s"), QStringLiteral("Zürich ☀"));
        store.setData(QStringLiteral("data"), QByteArray("\x00\xff\x10", 3));
        store.setArray(QStringLiteral("a"), {QStringLiteral("onWake"), true, 3});
        store.setDictionary(QStringLiteral("m"), {{QStringLiteral("k"), 1.5}});
    }
    DefaultsStore reloaded(path);
    EXPECT_EQ(reloaded.object(QStringLiteral("b")).typeId(), QMetaType::Bool);
    EXPECT_EQ(reloaded.integer(QStringLiteral("i")), 9007199254740993LL);
    EXPECT_EQ(reloaded.object(QStringLiteral("f")).typeId(), QMetaType::Float);
    EXPECT_EQ(reloaded.floatValue(QStringLiteral("f")), 0.66f);
    EXPECT_EQ(reloaded.doubleValue(QStringLiteral("d")), 1.0 / 3.0);
    EXPECT_EQ(reloaded.string(QStringLiteral("s")), QStringLiteral("Zürich ☀"));
    EXPECT_EQ(reloaded.data(QStringLiteral("data")), QByteArray("\x00\xff\x10", 3));
    const auto array = reloaded.array(QStringLiteral("a"));
    ASSERT_TRUE(array);
    EXPECT_EQ(array->at(0).typeId(), QMetaType::QString);
    EXPECT_EQ(array->at(1).typeId(), QMetaType::Bool);
    EXPECT_EQ(array->at(2).typeId(), QMetaType::LongLong);
    EXPECT_EQ(reloaded.dictionary(QStringLiteral("m"))->value(QStringLiteral("k")).toDouble(), 1.5);
}

TEST(DefaultsStore, typedReadsFollowThePlatformsBridging)
{
    DefaultsStore store;
    store.setInteger(QStringLiteral("one"), 1);
    store.setInteger(QStringLiteral("two"), 2);
    store.setDouble(QStringLiteral("integral"), 7.0);
    store.setDouble(QStringLiteral("fraction"), 7.5);
    store.setString(QStringLiteral("text"), QStringLiteral("true"));

    struct Row { const char *key; std::optional<bool> boolean; std::optional<qint64> integer; std::optional<double> number; };
    const Row rows[] = {
        {"one", true, 1, 1.0},
        {"two", std::nullopt, 2, 2.0},
        {"integral", std::nullopt, 7, 7.0},
        {"fraction", std::nullopt, std::nullopt, 7.5},
        {"text", std::nullopt, std::nullopt, std::nullopt},
        {"absent", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        const QString key = QString::fromLatin1(row.key);
        EXPECT_EQ(store.boolean(key), row.boolean);
        EXPECT_EQ(store.integer(key), row.integer);
        EXPECT_EQ(store.doubleValue(key), row.number);
    }
    EXPECT_FALSE(store.string(QStringLiteral("one")));
}

TEST(DefaultsStore, fileIsPrivateAndEveryChangeIsWrittenAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Brimlet/defaults.json"));
    DefaultsStore store(path);
    EXPECT_FALSE(QFile::exists(path));  // nothing written until something changes
    store.setBool(QStringLiteral("x"), true);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Brimlet"))).entryList(QDir::Files).size(), 1);
    store.remove(QStringLiteral("x"));
    EXPECT_FALSE(DefaultsStore(path).contains(QStringLiteral("x")));
}

TEST(DefaultsStore, corruptFileIsKeptAsideAndNeverOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Brimlet/defaults.json"));
    writeAll(path, "{ this is not json");
    DefaultsStore store(path);
    EXPECT_TRUE(store.keys().isEmpty());
    ASSERT_FALSE(store.corruptCopyPath().isEmpty());
    EXPECT_EQ(readAll(store.corruptCopyPath()), QByteArray("{ this is not json"));
    store.setBool(QStringLiteral("fresh"), true);
    EXPECT_EQ(readAll(store.corruptCopyPath()), QByteArray("{ this is not json"));
    EXPECT_EQ(DefaultsStore(path).boolean(QStringLiteral("fresh")), true);
}

// A settings file damaged in each way seen (cut short, emptied, overwritten with random bytes, in
// part or whole, a folder in its place) is kept aside as it was, and every entry that can still be
// read on its own (the quick note among them) is kept and written to a new file; a store opened on
// that file afterwards finds it whole.
TEST(DefaultsStore, aDamagedFileIsKeptAsideAndWhatCanBeReadOfItIsKept)
{
    QTemporaryDir source;
    const QString wholePath = source.filePath(QStringLiteral("defaults.json"));
    {
        DefaultsStore whole(wholePath);
        whole.setBool(QStringLiteral("BrimletSettings.hasCompletedOnboarding"), true);
        whole.setBool(QStringLiteral("BrimletSettings.showsInMenuBar"), false);
        whole.setString(QStringLiteral("utilities.quickNote"), QStringLiteral("buy milk\n\"and\" {bread}"));
        whole.setString(QStringLiteral("utilities.weatherLocation"), QStringLiteral("Lisbon"));
    }
    const QByteArray file = readAll(wholePath);
    const qsizetype weather = file.indexOf("    \"utilities.weatherLocation\"");
    const qsizetype menuBar = file.indexOf("    \"BrimletSettings.showsInMenuBar\"");
    ASSERT_GT(weather, 0);
    ASSERT_GT(menuBar, 0);
    QByteArray overwritten = file;
    for (qsizetype i = menuBar + 10; i < menuBar + 40; ++i)
        overwritten[i] = char(0x80 + i % 100);
    QByteArray random(4096, '\0');
    for (qsizetype i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    const QStringList all{"BrimletSettings.hasCompletedOnboarding", "BrimletSettings.showsInMenuBar",
                          "utilities.quickNote", "utilities.weatherLocation"};

    struct Row {
        const char *tag;
        QByteArray bytes;  // written in the file's place
        bool folder;       // a folder in its place instead
        QStringList kept;
    };
    const Row rows[] = {
        {"cut short in the last entry", file.left(weather + 30), false, all.mid(0, 3)},
        {"empty", "", false, {}},
        {"random bytes", random, false, {}},
        {"random bytes over one entry", overwritten, false,
         {"BrimletSettings.hasCompletedOnboarding", "utilities.quickNote", "utilities.weatherLocation"}},
        {"a folder in its place", "", true, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Brimlet/defaults.json"));
        if (row.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
            writeAll(path + QStringLiteral("/inside"), "kept");
        } else {
            writeAll(path, row.bytes);
        }
        {
            DefaultsStore store(path);
            ASSERT_FALSE(store.corruptCopyPath().isEmpty());
            EXPECT_TRUE(store.corruptCopyPath().startsWith(path + QStringLiteral(".corrupt-")));
            const QString copy = row.folder ? store.corruptCopyPath() + QStringLiteral("/inside") : store.corruptCopyPath();
            EXPECT_EQ(readAll(copy), row.folder ? QByteArray("kept") : row.bytes);
            EXPECT_EQ(store.salvagedEntryCount(), row.kept.size());
            QStringList keys = store.keys();
            keys.sort();
            EXPECT_EQ(keys, row.kept);
            if (row.kept.contains(QStringLiteral("utilities.quickNote"))) {
                EXPECT_EQ(store.string(QStringLiteral("utilities.quickNote")), QStringLiteral("buy milk\n\"and\" {bread}"));
            }
            EXPECT_EQ(QFileInfo(path).isFile(), !row.kept.isEmpty()) << "what was kept is written anew";
            EXPECT_TRUE(store.lastWriteError().isEmpty());
            // The store goes on as usual.
            store.setString(QStringLiteral("fresh"), QStringLiteral("value"));
        }
        DefaultsStore reopened(path);
        EXPECT_TRUE(reopened.corruptCopyPath().isEmpty());
        EXPECT_EQ(reopened.keys().size(), row.kept.size() + 1);
        EXPECT_EQ(reopened.string(QStringLiteral("fresh")), QStringLiteral("value"));
        if (row.kept.contains(QStringLiteral("BrimletSettings.showsInMenuBar"))) {
            EXPECT_EQ(reopened.boolean(QStringLiteral("BrimletSettings.showsInMenuBar")), false);
        }
    }
}

TEST(DefaultsStore, entriesOfAnUnknownKindAreWrittenBackUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    writeAll(path, R"({"format":1,"values":{"future":{"type":"date","value":12},"b":{"type":"bool","value":true}}})");
    {
        DefaultsStore store(path);
        EXPECT_FALSE(store.contains(QStringLiteral("future")));
        EXPECT_EQ(store.boolean(QStringLiteral("b")), true);
        store.setBool(QStringLiteral("b"), false);
    }
    EXPECT_TRUE(readAll(path).contains(R"("type": "date")"));
}

TEST(DefaultsStore, notifiesChangedKeysAndRefusesUnsupportedValues)
{
    DefaultsStore store;
    QStringList changed;
    QObject::connect(&store, &DefaultsStore::changed, [&](const QString &key) { changed.append(key); });
    store.setString(QStringLiteral("a"), QStringLiteral("x"));
    store.remove(QStringLiteral("a"));
    store.remove(QStringLiteral("never-stored"));
    EXPECT_FALSE(store.setObject(QStringLiteral("bad"), QVariant::fromValue(QPointF(1, 2))));
    EXPECT_EQ(changed, (QStringList{QStringLiteral("a"), QStringLiteral("a")}));
}

namespace {

// A socket inode: it exists, but open() fails with ENXIO even for root.
void makeSocketAt(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
}

const QByteArray keptFile = R"({"format":1,"values":{"kept":{"type":"string","value":"mine"}}})";

} // namespace

TEST(DefaultsStore, aFileThatCannotBeReadIsNeverReplaced)
{
    struct Row {
        const char *tag;
        bool needsNonRoot;
        std::function<void(const QString &)> spoil;
        std::function<void(const QString &)> heal;
    };
    const Row rows[] = {
        {"cannot be opened at all", false, [](const QString &path) { makeSocketAt(path); },
         [](const QString &path) {
             QFile::remove(path);
             writeAll(path, keptFile);
         }},
        {"no permission to read", true,
         [](const QString &path) {
             writeAll(path, keptFile);
             QFile::setPermissions(path, QFileDevice::WriteOwner);
         },
         [](const QString &path) { QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        if (row.needsNonRoot && ::geteuid() == 0)
            continue;  // root reads any file
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Brimlet/defaults.json"));
        row.spoil(path);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);

        DefaultsStore store(path);
        store.setBool(QStringLiteral("fresh"), true);
        EXPECT_EQ(store.boolean(QStringLiteral("fresh")), true);  // kept in memory
        EXPECT_FALSE(store.lastWriteError().isEmpty());
        EXPECT_TRUE(store.hasUnsavedChanges());
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, not a replacement

        // Once the file can be read again the next change is merged into it.
        row.heal(path);
        store.setBool(QStringLiteral("later"), true);
        EXPECT_TRUE(store.lastWriteError().isEmpty());
        EXPECT_FALSE(store.hasUnsavedChanges());
        DefaultsStore reloaded(path);
        EXPECT_EQ(reloaded.string(QStringLiteral("kept")), QStringLiteral("mine"));
        EXPECT_EQ(reloaded.boolean(QStringLiteral("fresh")), true);
        EXPECT_EQ(reloaded.boolean(QStringLiteral("later")), true);
    }
}

TEST(DefaultsStore, twoStoresOnOneFileKeepEachOthersChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    DefaultsStore first(path);
    DefaultsStore second(path);
    QStringList seenBySecond;
    QObject::connect(&second, &DefaultsStore::changed, [&](const QString &key) { seenBySecond.append(key); });

    first.setString(QStringLiteral("a"), QStringLiteral("from first"));
    first.setString(QStringLiteral("shared"), QStringLiteral("first"));
    second.setString(QStringLiteral("b"), QStringLiteral("from second"));
    // The second store picked up the first one's keys while saving and said so.
    EXPECT_EQ(second.string(QStringLiteral("a")), QStringLiteral("from first"));
    EXPECT_TRUE(seenBySecond.contains(QStringLiteral("a")));
    first.remove(QStringLiteral("a"));
    second.setString(QStringLiteral("shared"), QStringLiteral("second"));

    DefaultsStore reloaded(path);
    EXPECT_FALSE(reloaded.contains(QStringLiteral("a")));  // a removal elsewhere is not undone
    EXPECT_EQ(reloaded.string(QStringLiteral("b")), QStringLiteral("from second"));
    EXPECT_EQ(reloaded.string(QStringLiteral("shared")), QStringLiteral("second"));  // the last writer wins
}

TEST(DefaultsStore, oneStorePerFileInAProcess)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    DefaultsStore *store = DefaultsStore::forFile(path);
    EXPECT_EQ(DefaultsStore::forFile(dir.path() + QStringLiteral("/./defaults.json")), store);
    delete store;
    {
        // The deleted store left the registry: the next one opened on the file is the one found.
        DefaultsStore direct(path);
        EXPECT_EQ(DefaultsStore::forFile(path), &direct);
    }
    DefaultsStore *again = DefaultsStore::forFile(path);
    EXPECT_NE(again, nullptr);
    delete again;
}

TEST(DefaultsStore, twoProcessesWritingAtOnceLoseNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    constexpr int writes = 60;
    auto writeKeys = [&](const char *prefix) {
        DefaultsStore store(path);
        for (int i = 0; i < writes; ++i)
            store.setInteger(QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(i), i);
        return store.lastWriteError().isEmpty();
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(writeKeys("child") ? 0 : 1);
    EXPECT_TRUE(writeKeys("parent"));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const DefaultsStore reloaded(path);
    EXPECT_EQ(reloaded.keys().size(), 2 * writes);
}

TEST(DefaultsStore, aFullDiskKeepsTheFileAndReportsTheFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Brimlet/defaults.json"));
    {
        DefaultsStore store(path);
        store.setString(QStringLiteral("notes"), QString(7000, u'n'));
    }
    const QByteArray before = readAll(path);
    ASSERT_GT(before.size(), 7000);

    DefaultsStore store(path);
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.isActive());
        store.setBool(QStringLiteral("fresh"), true);
    }
    EXPECT_FALSE(store.lastWriteError().isEmpty());
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(DefaultsStore(path).string(QStringLiteral("notes")), QString(7000, u'n'));

    // With room again, the next change writes the pending one too.
    store.setBool(QStringLiteral("later"), true);
    EXPECT_TRUE(store.lastWriteError().isEmpty());
    EXPECT_FALSE(store.hasUnsavedChanges());
    DefaultsStore reloaded(path);
    EXPECT_EQ(reloaded.boolean(QStringLiteral("fresh")), true);
    EXPECT_EQ(reloaded.string(QStringLiteral("notes")), QString(7000, u'n'));
}

TEST(DefaultsStore, aFileNestedTooDeeplyIsKeptAsideAsCorrupt)
{
    const auto nested = [](int levels) {
        QByteArray value = R"({"type":"int","value":1})";
        for (int i = 0; i < levels; ++i)
            value = R"({"type":"array","value":[)" + value + "]}";
        return R"({"format":1,"values":{"deep":)" + value + "}}";
    };
    const QByteArray hostile = R"({"format":1,"values":{"deep":)" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}}";
    struct Row { const char *tag; QByteArray file; bool loads; };
    const Row rows[] = {
        {"100000 bare levels", hostile, false},
        // Each array is two levels (the tagged object and its array), plus three around them.
        {"one level past the limit", nested(JsonConventions::maximumNestingDepth / 2 - 1), false},
        {"within the limit", nested(JsonConventions::maximumNestingDepth / 2 - 2), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Brimlet/defaults.json"));
        writeAll(path, row.file);
        DefaultsStore store(path);
        EXPECT_EQ(store.contains(QStringLiteral("deep")), row.loads);
        EXPECT_EQ(store.corruptCopyPath().isEmpty(), row.loads);
        if (!row.loads) {
            EXPECT_EQ(readAll(store.corruptCopyPath()), row.file);
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

namespace {

bool writeText(const char *path, const QByteArray &text)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// In a child process: a private mount of a 64 KB tmpfs (as root, or through a user namespace).
// Exit 77 when this machine allows neither.
bool mountSmallFileSystem(const QString &folder)
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        writeText("/proc/self/setgroups", "deny");
        if (!writeText("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !writeText("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k,mode=0700") == 0;
}

} // namespace

TEST(DefaultsStore, aFullFileSystemKeepsTheFile)
{
    // The disk really full: a 64 KB tmpfs, filled up. Where no private mount can be made the
    // file-size limit of the test above stands in for it.
    QTemporaryDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!mountSmallFileSystem(dir.path()))
            ::_exit(77);
        const QString path = dir.filePath(QStringLiteral("defaults.json"));
        bool ok = true;
        {
            DefaultsStore store(path);
            store.setString(QStringLiteral("notes"), QString(7000, u'n'));
            ok = ok && store.lastWriteError().isEmpty();
        }
        QFile kept(path);
        ok = ok && kept.open(QIODevice::ReadOnly);
        const QByteArray before = kept.readAll();
        kept.close();
        // Fill what is left.
        QFile filler(dir.filePath(QStringLiteral("filler")));
        ok = ok && filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(1024, 'f');
        while (filler.write(block) == block.size()) {
        }
        filler.close();

        DefaultsStore store(path);
        store.setString(QStringLiteral("fresh"), QStringLiteral("value"));
        ok = ok && !store.lastWriteError().isEmpty() && store.hasUnsavedChanges();
        ok = ok && kept.open(QIODevice::ReadOnly) && kept.readAll() == before && before.size() > 7000;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no private mount can be made here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the full file system lost or replaced the settings file";
}

// After an uninstall removed the settings, a store that changes a value must not bring the file,
// or its folder, back.
TEST(DefaultsStore, storesStoppedFromWritingLeaveRemovedFilesRemoved)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("Brimlet/defaults.json"));
    const QString second = dir.filePath(QStringLiteral("Other/defaults.json"));
    DefaultsStore one(first);
    DefaultsStore two(second);
    DefaultsStore memory;
    one.setString(QStringLiteral("clipboard.history"), QStringLiteral("secret text"));
    two.setBool(QStringLiteral("flag"), true);
    ASSERT_TRUE(QFileInfo::exists(first));

    DefaultsStore::stopWritingAll();
    QDir(dir.filePath(QStringLiteral("Brimlet"))).removeRecursively();
    const QByteArray secondBefore = readAll(second);
    one.setString(QStringLiteral("clipboard.history"), QStringLiteral("more secret text"));
    two.setBool(QStringLiteral("flag"), false);
    memory.setBool(QStringLiteral("flag"), true);

    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Brimlet"))));
    EXPECT_EQ(readAll(second), secondBefore);
    // The values still read back in this process.
    EXPECT_EQ(one.string(QStringLiteral("clipboard.history")), QStringLiteral("more secret text"));
    EXPECT_EQ(memory.boolean(QStringLiteral("flag")), true);
    // A store opened afterwards writes as before.
    DefaultsStore later(dir.filePath(QStringLiteral("Later/defaults.json")));
    later.setBool(QStringLiteral("flag"), true);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Later/defaults.json"))));
}

namespace {

struct BatchedStore {
    ManualClock clock;
    Scheduler scheduler{clock};
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Brimlet/defaults.json"));
    std::unique_ptr<DefaultsStore> store;
    int errorChanges = 0;

    BatchedStore()
    {
        store = std::make_unique<DefaultsStore>(path);
        store->useScheduler(scheduler, 400ms, 10s);
        QObject::connect(store.get(), &DefaultsStore::saveErrorChanged, [this] { ++errorChanges; });
    }
    std::optional<QString> onDisk(const QString &key) const
    {
        const QByteArray bytes = readAll(path);
        if (bytes.isEmpty())
            return std::nullopt;
        const auto document = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
        const auto values = document.find("values");
        if (values == document.end() || !values->contains(key.toStdString()))
            return std::nullopt;
        const auto decoded = DefaultsStore::decode((*values)[key.toStdString()]);
        return decoded ? std::optional<QString>(decoded->toString()) : std::nullopt;
    }
};

} // namespace

TEST(DefaultsStore, aBurstOfChangesIsOneWriteAfterTheDelay)
{
    BatchedStore b;
    QString typed;
    for (const QChar c : QStringLiteral("hello there")) {
        typed += c;
        b.store->setString(QStringLiteral("note"), typed);
        b.clock.advance(20ms);
    }
    // Read back at once from memory; on disk after the first change's delay, not per key.
    EXPECT_EQ(b.store->string(QStringLiteral("note")), typed);
    EXPECT_FALSE(QFile::exists(b.path));
    EXPECT_TRUE(b.store->hasUnsavedChanges());
    b.clock.advance(400ms - 11 * 20ms);
    EXPECT_EQ(b.onDisk(QStringLiteral("note")), typed);
    EXPECT_FALSE(b.store->hasUnsavedChanges());
    EXPECT_EQ(b.errorChanges, 0);

    // Written at quit without waiting.
    b.store->setString(QStringLiteral("note"), QStringLiteral("last words"));
    EXPECT_TRUE(b.store->flush());
    EXPECT_EQ(b.onDisk(QStringLiteral("note")), QStringLiteral("last words"));
    EXPECT_EQ(b.scheduler.pendingCount(), 0);
}

TEST(DefaultsStore, aFailedWriteIsReportedAndRetriedOnATimerUntilItSucceeds)
{
    BatchedStore b;
    b.store->setString(QStringLiteral("note"), QStringLiteral("kept"));
    b.clock.advance(400ms);
    const QByteArray before = readAll(b.path);
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.isActive());
        b.store->setString(QStringLiteral("note"), QStringLiteral("typed while full"));
        b.clock.advance(400ms);
        EXPECT_FALSE(b.store->saveError().isEmpty());
        EXPECT_EQ(b.errorChanges, 1);
        EXPECT_EQ(readAll(b.path), before);
        // Still full at the first retry: still reported, still pending.
        b.clock.advance(10s);
        EXPECT_FALSE(b.store->saveError().isEmpty());
        EXPECT_EQ(b.scheduler.pendingCount(), 1);
    }
    // Room again: no further change is needed, the timer writes it.
    b.clock.advance(10s);
    EXPECT_TRUE(b.store->saveError().isEmpty());
    EXPECT_EQ(b.errorChanges, 2);
    EXPECT_EQ(b.onDisk(QStringLiteral("note")), QStringLiteral("typed while full"));
    EXPECT_EQ(b.scheduler.pendingCount(), 0);
}

TEST(DefaultsStore, unsavedChangesAreWrittenAtQuitAndWhenTheStoreGoes)
{
    BatchedStore b;
    b.store->setString(QStringLiteral("note"), QStringLiteral("at quit"));
    EXPECT_EQ(DefaultsStore::flushAll(), QStringList());
    EXPECT_EQ(b.onDisk(QStringLiteral("note")), QStringLiteral("at quit"));

    // A full disk at quit: the write fails and the store's file is named with the reason, once;
    // a store stopped from writing (an uninstall) keeps its changes in memory without a word.
    {
        DefaultsStore stopped(b.path + QStringLiteral(".other"));
        stopped.stopWriting();
        stopped.setString(QStringLiteral("kept"), QStringLiteral("in memory"));
        FileSizeLimit full(0);
        ASSERT_TRUE(full.isActive());
        b.store->setString(QStringLiteral("note"), QStringLiteral("typed just before Quit"));
        const QStringList unsaved = DefaultsStore::flushAll();
        ASSERT_EQ(unsaved.size(), 1);
        EXPECT_TRUE(unsaved.first().startsWith(b.path + QStringLiteral(": "))) << unsaved.first().toStdString();
        EXPECT_GT(unsaved.first().size(), b.path.size() + 2);
    }
    EXPECT_EQ(b.onDisk(QStringLiteral("note")), QStringLiteral("at quit"));
    EXPECT_EQ(DefaultsStore::flushAll(), QStringList());
    EXPECT_EQ(b.onDisk(QStringLiteral("note")), QStringLiteral("typed just before Quit"));

    b.store->setString(QStringLiteral("note"), QStringLiteral("at the end"));
    b.store.reset();
    EXPECT_EQ(b.onDisk(QStringLiteral("note")), QStringLiteral("at the end"));
}

// Under a file-size limit the kernel ends a process with SIGXFSZ unless it is ignored: the program
// ignores it, so a save past the limit fails, is reported, and the program carries on.
TEST(DefaultsStore, aFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram)
{
    QTemporaryDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SafeFileWriter::reportFileSizeLimitAsFailure();
        const struct rlimit limit {16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        DefaultsStore store(dir.filePath(QStringLiteral("defaults.json")));
        store.setString(QStringLiteral("note"), QString(100, u'n'));
        ::_exit(!store.saveError().isEmpty() && store.hasUnsavedChanges() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DefaultsStore, aFullFileSystemIsRetriedUntilThereIsRoom)
{
    QTemporaryDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!mountSmallFileSystem(dir.path()))
            ::_exit(77);
        ManualClock clock;
        Scheduler scheduler(clock);
        const QString path = dir.filePath(QStringLiteral("defaults.json"));
        DefaultsStore store(path);
        store.useScheduler(scheduler, 400ms, 10s);
        QFile filler(dir.filePath(QStringLiteral("filler")));
        bool ok = filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(1024, 'f');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        store.setString(QStringLiteral("note"), QString(2000, u'n'));
        clock.advance(400ms);
        ok = ok && !store.saveError().isEmpty() && !QFile::exists(path);
        QFile::remove(filler.fileName());
        clock.advance(10s);
        ok = ok && store.saveError().isEmpty() && !store.hasUnsavedChanges();
        ok = ok && DefaultsStore(path).string(QStringLiteral("note")) == QString(2000, u'n');
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no private mount can be made here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was not retried once the file system had room";
}

TEST(DefaultsStore, keysMoveToAFileOfTheirOwnWithoutLoss)
{
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("Brimlet/defaults.json"));
    const QString listPath = dir.filePath(QStringLiteral("Brimlet/list.json"));
    {
        DefaultsStore settings(settingsPath);
        settings.setData(QStringLiteral("list"), QByteArray("[1,2,3]"));
        settings.setBool(QStringLiteral("switch"), true);
    }
    {
        DefaultsStore settings(settingsPath);
        DefaultsStore list(listPath);
        list.adoptFrom(settings, {QStringLiteral("list"), QStringLiteral("absent")});
        EXPECT_EQ(list.data(QStringLiteral("list")), QByteArray("[1,2,3]"));
        EXPECT_FALSE(settings.contains(QStringLiteral("list")));
        EXPECT_EQ(settings.boolean(QStringLiteral("switch")), true);
    }
    EXPECT_FALSE(DefaultsStore(settingsPath).contains(QStringLiteral("list")));
    EXPECT_EQ(DefaultsStore(listPath).data(QStringLiteral("list")), QByteArray("[1,2,3]"));

    // The new file cannot be written (its folder is a file): the old place keeps the list, which is
    // still read, and the next start moves it again.
    const QString blockedPath = dir.filePath(QStringLiteral("blocked/list.json"));
    writeAll(dir.filePath(QStringLiteral("blocked")), "not a folder");
    {
        DefaultsStore settings(settingsPath);
        settings.setData(QStringLiteral("other"), QByteArray("[4]"));
        DefaultsStore blocked(blockedPath);
        blocked.adoptFrom(settings, {QStringLiteral("other")});
        EXPECT_EQ(blocked.data(QStringLiteral("other")), QByteArray("[4]"));
        EXPECT_EQ(settings.data(QStringLiteral("other")), QByteArray("[4]"));
        blocked.stopWriting();
    }
    EXPECT_EQ(DefaultsStore(settingsPath).data(QStringLiteral("other")), QByteArray("[4]"));
}
