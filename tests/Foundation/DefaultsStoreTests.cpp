#include "DefaultsStore.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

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
