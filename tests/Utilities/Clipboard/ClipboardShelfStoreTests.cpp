#include "ClipboardFixture.h"

#include "JsonConventions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

struct Step {
    enum Kind { copy, copySecret, copyNonText, replaceSilently, wait } kind;
    QString text;
    Duration duration = 0s;
};

Step copy(const QString &text) { return {Step::copy, text}; }
Step copySecret(const QString &text) { return {Step::copySecret, text}; }
Step copyNonText() { return {Step::copyNonText, {}}; }
Step replaceSilently(const QString &text) { return {Step::replaceSilently, text}; }
Step wait(Duration duration) { return {Step::wait, {}, duration}; }

void run(ClipboardFixture &f, const QList<Step> &steps)
{
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::copy: f.desktopClipboard.copyFromElsewhere(step.text); break;
        case Step::copySecret: f.desktopClipboard.copyFromElsewhere(step.text, true); break;
        case Step::copyNonText: f.desktopClipboard.copyNonText(); break;
        case Step::replaceSilently: f.desktopClipboard.replaceWithoutChange(step.text); break;
        case Step::wait: f.clock.advance(step.duration); break;
        }
    }
}

QString repeated(const QString &unit, int times)
{
    QString text;
    text.reserve(unit.size() * times);
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

QByteArray storedBytes(DefaultsStore &defaults, const QString &key)
{
    return defaults.data(key).value_or(QByteArray());
}

} // namespace

TEST(ClipboardShelfStore, capturesCopiedTextsByPolling)
{
    struct Row {
        const char *tag;
        QList<Step> steps;  // after the history is switched on
        QStringList expected;  // newest first
    };
    const Row rows[] = {
        {"nothing before the first poll at 2 s", {copy(u"A"_qs), wait(1999ms)}, {}},
        {"first poll at 2 s", {copy(u"A"_qs), wait(2s)}, {u"A"_qs}},
        {"two copies within one interval keep the later", {copy(u"A"_qs), copy(u"B"_qs), wait(2s)}, {u"B"_qs}},
        {"same text twice in a row is one entry", {copy(u"A"_qs), wait(2s), copy(u"A"_qs), wait(2s)}, {u"A"_qs}},
        {"only the newest entry is compared",
         {copy(u"A"_qs), wait(2s), copy(u"B"_qs), wait(2s), copy(u"A"_qs), wait(2s)},
         {u"A"_qs, u"B"_qs, u"A"_qs}},
        {"white space is kept untrimmed", {copy(u"  \n\t "_qs), wait(2s)}, {u"  \n\t "_qs}},
        {"padding around text is kept", {copy(u"  padded\n"_qs), wait(2s)}, {u"  padded\n"_qs}},
        {"empty text adds nothing", {copy(QString()), wait(2s)}, {}},
        {"an image adds nothing", {copyNonText(), wait(2s)}, {}},
        {"a consumed change without text is not looked at again",
         {copyNonText(), wait(2s), replaceSilently(u"late"_qs), wait(4s)},
         {}},
        {"a secret-marked copy is never recorded", {copySecret(u"hunter2"_qs), wait(2s)}, {}},
        {"a consumed secret is not picked up later",
         {copySecret(u"hunter2"_qs), wait(2s), replaceSilently(u"hunter2"_qs), wait(2s), copy(u"B"_qs), wait(2s)},
         {u"B"_qs}},
        {"polling goes on every 2 s",
         {wait(10s), copy(u"A"_qs), wait(2s), copy(u"B"_qs), wait(2s)},
         {u"B"_qs, u"A"_qs}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ClipboardFixture f;
        auto store = f.makeMonitoring();
        run(f, row.steps);
        EXPECT_EQ(ClipboardFixture::texts(*store), row.expected);
    }
}

TEST(ClipboardShelfStore, theMarkIsCheckedOnTheTextThatIsKept)
{
    struct Row {
        const char *tag;
        FakeDesktopClipboard::Owner first;
        FakeDesktopClipboard::Owner next;  // takes the desktopClipboard right after the first read
        QStringList expected;
    };
    const Row rows[] = {
        {"a password copied between the reads is not recorded", {u"plain"_qs, false}, {u"hunter2"_qs, true}, {u"plain"_qs}},
        {"a password replaced between the reads is not recorded", {u"hunter2"_qs, true}, {u"plain"_qs, false}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ClipboardFixture f;
        auto store = f.makeMonitoring();
        f.desktopClipboard.copyFromElsewhere(row.first.text, row.first.secret);
        f.desktopClipboard.ownersAfterReads = {row.next};
        f.clock.advance(2s);
        EXPECT_EQ(ClipboardFixture::texts(*store), row.expected);
        EXPECT_FALSE(storedBytes(f.memoryDefaults, ClipboardShelfStore::clipboardItemsKey()).contains("hunter2"));
    }
}

// The cap is what the text costs to keep: 100,000 UTF-8 bytes, cut between characters.
TEST(ClipboardShelfStore, keepsAtMostAHundredThousandBytesEndingBetweenCharacters)
{
    const QString combining = u"e\u0301"_qs;  // one character, 3 bytes
    const QString flag = u"\U0001F1E9\U0001F1EA"_qs;  // one character, 8 bytes
    const QString thumb = u"\U0001F44D"_qs;  // 4 bytes, two code units
    struct Row {
        const char *tag;
        QString text;
        QString expected;
    };
    const Row rows[] = {
        {"short text unchanged", u"hello"_qs, u"hello"_qs},
        {"exactly at the limit unchanged", repeated(u"a"_qs, 100000), repeated(u"a"_qs, 100000)},
        {"150,000 letters cut to 100,000", repeated(u"a"_qs, 150000), repeated(u"a"_qs, 100000)},
        {"two-byte letters count twice", repeated(u"\u00e9"_qs, 60000), repeated(u"\u00e9"_qs, 50000)},
        {"a combining mark stays with its letter", repeated(combining, 40000), repeated(combining, 33333)},
        {"a flag is not split", u"a"_qs + repeated(flag, 13000), u"a"_qs + repeated(flag, 12499)},
        {"a surrogate pair is not split", u"ab"_qs + repeated(thumb, 30000), u"ab"_qs + repeated(thumb, 24999)},
        {"one character longer than the limit is cut between code points",
         u"e"_qs + repeated(u"\u0301"_qs, 60000), u"e"_qs + repeated(u"\u0301"_qs, 49999)},
        {"33,333 three-byte characters are under the limit", repeated(combining, 33333), repeated(combining, 33333)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const QString kept = ClipboardShelfStore::keptText(row.text);
        EXPECT_EQ(kept.size(), row.expected.size());
        EXPECT_TRUE(kept == row.expected);
        EXPECT_LE(kept.toUtf8().size(), ClipboardShelfStore::textByteLimit);
    }
    // One character of 50 million code units: only the start of it is ever looked at.
    const QString huge = u"e"_qs + QString(50000000, QChar(0x0301));
    EXPECT_EQ(ClipboardShelfStore::keptText(huge).size(), 50000);
}

// Where earlier versions kept it, in the settings file, the history is moved to its own file; a
// change of a setting then never rewrites it.
TEST(ClipboardShelfStore, historyMovesFromTheSettingsFileToItsOwn)
{
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(u"Brimlet/defaults.json"_qs);
    const QString historyPath = dir.filePath(u"Brimlet/clipboard-history.json"_qs);
    const ClipboardShelfEntry entry{QUuid::createUuid(), u"copied before"_qs,
                                    QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC)};
    {
        DefaultsStore settings(settingsPath);
        settings.setBool(ClipboardShelfStore::clipboardKey(), true);
        ClipboardShelfStore::writeClipboardItems(settings, {entry});
    }
    {
        ClipboardFixture f;
        DefaultsStore settings(settingsPath);
        DefaultsStore history(historyPath);
        f.defaults = &settings;
        f.history = &history;
        auto store = f.makeMonitoring();
        ASSERT_EQ(store->clipboardItems().size(), 1);
        EXPECT_EQ(store->clipboardItems().first().text, entry.text);
        EXPECT_EQ(store->clipboardItems().first().copiedAt, entry.copiedAt);
        EXPECT_TRUE(store->isClipboardHistoryEnabled());
        EXPECT_FALSE(settings.contains(ClipboardShelfStore::clipboardItemsKey()));

        f.desktopClipboard.copyFromElsewhere(u"copied after"_qs, false);
        f.clock.advance(2s);
        EXPECT_EQ(ClipboardFixture::texts(*store), (QStringList{u"copied after"_qs, u"copied before"_qs}));
    }
    EXPECT_FALSE(DefaultsStore(settingsPath).contains(ClipboardShelfStore::clipboardItemsKey()));
    DefaultsStore history(historyPath);
    const auto kept = ClipboardShelfStore::readClipboardItems(history);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept.at(1).text, entry.text);
}

TEST(ClipboardShelfStore, longTextCopiedAgainAddsNothing)
{
    ClipboardFixture f;
    auto store = f.makeMonitoring();
    const QString longText = repeated(u"x"_qs, 150000);
    run(f, {copy(longText), wait(2s), copy(longText + u"tail"_qs), wait(2s)});
    ASSERT_EQ(store->clipboardItems().size(), 1);
    EXPECT_EQ(store->clipboardItems().first().text.size(), ClipboardShelfStore::textByteLimit);
}

TEST(ClipboardShelfStore, historyHoldsTheNewestTwenty)
{
    ClipboardFixture f;
    auto store = f.makeMonitoring();
    for (int i = 1; i <= 25; ++i)
        run(f, {copy(QString::number(i)), wait(2s)});
    QStringList expected;
    for (int i = 25; i > 5; --i)
        expected.append(QString::number(i));
    EXPECT_EQ(ClipboardFixture::texts(*store), expected);
}

TEST(ClipboardShelfStore, onlyTextsCopiedAfterABaselineAreCaptured)
{
    struct Row {
        const char *tag;
        std::function<std::unique_ptr<ClipboardShelfStore>(ClipboardFixture &)> scenario;
        QStringList expected;
    };
    const Row rows[] = {
        {"text present when the store is created",
         [](ClipboardFixture &f) {
             f.defaults->setBool(ClipboardShelfStore::clipboardKey(), true);
             f.desktopClipboard.copyFromElsewhere(u"before launch"_qs);
             auto store = f.make();
             store->startMonitoring();
             f.clock.advance(2s);
             return store;
         },
         {}},
        {"text present when the history is switched on",
         [](ClipboardFixture &f) {
             auto store = f.make();
             f.desktopClipboard.copyFromElsewhere(u"already there"_qs);
             store->setClipboardHistoryEnabled(true);
             f.clock.advance(2s);
             return store;
         },
         {}},
        {"switched off and on again",
         [](ClipboardFixture &f) {
             auto store = f.makeMonitoring();
             store->setClipboardHistoryEnabled(false);
             f.desktopClipboard.copyFromElsewhere(u"while off"_qs);
             store->setClipboardHistoryEnabled(true);
             f.clock.advance(2s);
             return store;
         },
         {}},
        {"text copied while the section was disabled",
         [](ClipboardFixture &f) {
             f.sectionEnabled = false;
             auto store = f.makeMonitoring();
             f.desktopClipboard.copyFromElsewhere(u"while disabled"_qs);
             f.clock.advance(4s);
             f.sectionEnabled = true;
             store->startMonitoring();
             f.clock.advance(2s);
             f.desktopClipboard.copyFromElsewhere(u"after enabling"_qs);
             f.clock.advance(2s);
             return store;
         },
         {u"after enabling"_qs}},
        {"text copied while stopped",
         [](ClipboardFixture &f) {
             auto store = f.makeMonitoring();
             store->stopMonitoring();
             f.desktopClipboard.copyFromElsewhere(u"while stopped"_qs);
             store->startMonitoring();
             f.clock.advance(2s);
             return store;
         },
         {}},
        {"a second start does not re-read the change count",
         [](ClipboardFixture &f) {
             auto store = f.makeMonitoring();
             f.desktopClipboard.copyFromElsewhere(u"between starts"_qs);
             store->startMonitoring();
             f.clock.advance(2s);
             return store;
         },
         {u"between starts"_qs}},
        {"our own copy of an older entry is not captured and not reordered",
         [](ClipboardFixture &f) {
             auto store = f.makeMonitoring();
             f.desktopClipboard.copyFromElsewhere(u"old"_qs);
             f.clock.advance(2s);
             f.desktopClipboard.copyFromElsewhere(u"new"_qs);
             f.clock.advance(2s);
             store->copyToClipboard(store->clipboardItems().at(1));
             f.clock.advance(2s);
             EXPECT_EQ(f.desktopClipboard.writes, QStringList{u"old"_qs});
             return store;
         },
         {u"new"_qs, u"old"_qs}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ClipboardFixture f;
        auto store = row.scenario(f);
        EXPECT_EQ(ClipboardFixture::texts(*store), row.expected);
    }
}

TEST(ClipboardShelfStore, monitoringRunsOnlyWithTheSectionEnabledAndTheHistoryOn)
{
    struct Row {
        const char *tag;
        bool sectionEnabled;
        bool historyOn;
        bool monitoring;
    };
    const Row rows[] = {
        {"both", true, true, true},
        {"section disabled", false, true, false},
        {"history off", true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ClipboardFixture f;
        f.sectionEnabled = row.sectionEnabled;
        f.defaults->setBool(ClipboardShelfStore::clipboardKey(), row.historyOn);
        auto store = f.make();
        EXPECT_FALSE(store->isMonitoring());  // creating starts nothing
        store->startMonitoring();
        EXPECT_EQ(store->isMonitoring(), row.monitoring);
        EXPECT_EQ(f.scheduler.pendingCount(), row.monitoring ? 1 : 0);
        store->startMonitoring();
        EXPECT_EQ(f.scheduler.pendingCount(), row.monitoring ? 1 : 0);
    }
}

TEST(ClipboardShelfStore, switchingOffKeepsTheHistoryAndStopsPolling)
{
    ClipboardFixture f;
    auto store = f.makeMonitoring();
    run(f, {copy(u"kept"_qs), wait(2s)});
    store->setClipboardHistoryEnabled(false);
    EXPECT_FALSE(store->isMonitoring());
    EXPECT_EQ(f.defaults->boolean(ClipboardShelfStore::clipboardKey()), false);
    run(f, {copy(u"ignored"_qs), wait(4s)});
    EXPECT_EQ(ClipboardFixture::texts(*store), QStringList{u"kept"_qs});

    // stopMonitoring leaves the switch as it is.
    store->setClipboardHistoryEnabled(true);
    store->stopMonitoring();
    EXPECT_TRUE(store->isClipboardHistoryEnabled());
    EXPECT_EQ(f.defaults->boolean(ClipboardShelfStore::clipboardKey()), true);
}

TEST(ClipboardShelfStore, storesEachListAsAJsonArrayInItsOwnOrder)
{
    ClipboardFixture f;
    f.clock.setWallTime(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1, 500), Qt::UTC));
    auto store = f.makeMonitoring();
    run(f, {copy(u"first \"quoted\""_qs), wait(2s)});
    const QByteArray bytes = storedBytes(*f.defaults, ClipboardShelfStore::clipboardItemsKey());
    const auto json = nlohmann::json::parse(bytes.toStdString());
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 1u);
    const QUuid id = store->clipboardItems().first().id;
    const QString expected = u"[{\"id\":\"%1\",\"text\":\"first \\\"quoted\\\"\",\"copiedAt\":86403.5}]"_qs.arg(
        id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(QString::fromUtf8(bytes), expected);

    // A new store reads both lists back.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"a.txt"_qs);
    QFile(file).open(QIODevice::WriteOnly);
    store->addFiles({QUrl::fromLocalFile(file)});
    auto reread = f.make();
    EXPECT_EQ(reread->clipboardItems(), store->clipboardItems());
    EXPECT_EQ(reread->files(), store->files());
    EXPECT_TRUE(reread->isClipboardHistoryEnabled());
}

TEST(ClipboardShelfStore, unreadableStoredListsReadAsEmptyAndAreKeptAside)
{
    struct Row {
        const char *tag;
        QByteArray stored;
    };
    const Row rows[] = {
        {"not JSON", "{not json"},
        {"not an array", R"({"id":"x"})"},
        {"an entry without copiedAt", R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"a"}])"},
        {"an entry with a bad id", R"([{"id":"nope","text":"a","copiedAt":1}])"},
        {"an entry that is not an object", R"([1])"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ClipboardFixture f;
        f.defaults->setData(ClipboardShelfStore::clipboardItemsKey(), row.stored);
        f.defaults->setData(ClipboardShelfStore::filesKey(), row.stored);
        auto store = f.makeMonitoring();
        EXPECT_TRUE(store->clipboardItems().isEmpty());
        EXPECT_TRUE(store->files().isEmpty());
        // Left untouched until the store writes that list.
        EXPECT_EQ(storedBytes(*f.defaults, ClipboardShelfStore::clipboardItemsKey()), row.stored);
        run(f, {copy(u"new"_qs), wait(2s)});
        EXPECT_EQ(ClipboardFixture::texts(*store), QStringList{u"new"_qs});
        EXPECT_NE(storedBytes(*f.defaults, ClipboardShelfStore::clipboardItemsKey()), row.stored);
        EXPECT_EQ(storedBytes(*f.defaults, ClipboardShelfStore::clipboardItemsKey() + u".unreadable"_qs), row.stored);
        EXPECT_EQ(storedBytes(*f.defaults, ClipboardShelfStore::filesKey() + u".unreadable"_qs), row.stored);
    }
}

TEST(ClipboardShelfStore, aLongStoredHistoryIsLoadedWholeAndCutAtTheNextCapture)
{
    ClipboardFixture f;
    {
        auto writer = f.makeMonitoring();
        for (int i = 0; i < 20; ++i)
            run(f, {copy(QString::number(i)), wait(2s)});
    }
    // Append five more entries to the stored list by hand.
    auto json = nlohmann::json::parse(storedBytes(*f.defaults, ClipboardShelfStore::clipboardItemsKey()).toStdString());
    for (int i = 0; i < 5; ++i)
        json.push_back({{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString()}, {"text", "extra"}, {"copiedAt", 1.0}});
    const std::string text = json.dump();
    f.defaults->setData(ClipboardShelfStore::clipboardItemsKey(), QByteArray::fromStdString(text));
    auto store = f.makeMonitoring();
    EXPECT_EQ(store->clipboardItems().size(), 25);
    store->removeClipboardItem(store->clipboardItems().at(3));
    EXPECT_EQ(store->clipboardItems().size(), 24);  // removing never trims
    run(f, {copy(u"newest"_qs), wait(2s)});
    EXPECT_EQ(store->clipboardItems().size(), 20);
    EXPECT_EQ(store->clipboardItems().first().text, u"newest"_qs);
}

TEST(ClipboardShelfStore, theDefaultsFileHoldingTheHistoryIsPrivate)
{
    QTemporaryDir dir;
    DefaultsStore fileDefaults(dir.filePath(u"defaults.json"_qs));
    ClipboardFixture f;
    f.defaults = &fileDefaults;
    auto store = f.makeMonitoring();
    run(f, {copy(u"private text"_qs), wait(2s)});
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fileDefaults.filePath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(ClipboardShelfStore, removingAndClearingEntries)
{
    ClipboardFixture f;
    auto store = f.makeMonitoring();
    run(f, {copy(u"a"_qs), wait(2s), copy(u"b"_qs), wait(2s), copy(u"c"_qs), wait(2s)});
    store->removeClipboardItem(store->clipboardItems().at(1));
    EXPECT_EQ(ClipboardFixture::texts(*store), (QStringList{u"c"_qs, u"a"_qs}));
    auto reread = f.make();
    EXPECT_EQ(ClipboardFixture::texts(*reread), (QStringList{u"c"_qs, u"a"_qs}));
    store->clearClipboardHistory();
    EXPECT_TRUE(store->clipboardItems().isEmpty());
    EXPECT_EQ(storedBytes(*f.defaults, ClipboardShelfStore::clipboardItemsKey()), QByteArray("[]"));
}

TEST(ClipboardShelfStore, addingFilesToTheShelf)
{
    QTemporaryDir dir;
    auto makeFile = [&](const QString &name) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return QUrl::fromLocalFile(path);
    };
    const QUrl a = makeFile(u"a.txt"_qs);
    const QUrl b = makeFile(u"b c%20.pdf"_qs);
    QDir(dir.path()).mkdir(u"folder"_qs);
    const QUrl folder = QUrl::fromLocalFile(dir.filePath(u"folder"_qs));
    const QUrl missing = QUrl::fromLocalFile(dir.filePath(u"missing.txt"_qs));
    const QUrl web(u"https://example.org/a.txt"_qs);

    struct Row {
        const char *tag;
        QList<QList<QUrl>> calls;
        QStringList expectedPaths;  // newest first
    };
    const Row rows[] = {
        {"one file", {{a}}, {a.toLocalFile()}},
        {"several files, the last given first", {{a, b}}, {b.toLocalFile(), a.toLocalFile()}},
        {"a folder is accepted", {{folder}}, {folder.toLocalFile()}},
        {"a path with spaces and percent signs is stored plain", {{b}}, {dir.filePath(u"b c%20.pdf"_qs)}},
        {"missing files and web addresses are skipped", {{missing, web, a}}, {a.toLocalFile()}},
        {"a path already on the shelf is not moved", {{a}, {b}, {a}}, {b.toLocalFile(), a.toLocalFile()}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ClipboardFixture f;
        auto store = f.make();
        for (const auto &call : row.calls)
            store->addFiles(call);
        QStringList paths;
        for (const ShelfFileEntry &file : store->files())
            paths.append(file.path);
        EXPECT_EQ(paths, row.expectedPaths);
    }
}

TEST(ClipboardShelfStore, addingMoreThanTwentyFilesKeepsTheLastTwentyGiven)
{
    QTemporaryDir dir;
    QList<QUrl> urls;
    for (int i = 1; i <= 25; ++i) {
        const QString path = dir.filePath(u"f%1"_qs.arg(i));
        QFile(path).open(QIODevice::WriteOnly);
        urls.append(QUrl::fromLocalFile(path));
    }
    ClipboardFixture f;
    auto store = f.make();
    store->addFiles(urls);
    ASSERT_EQ(store->files().size(), 20);
    EXPECT_EQ(store->files().first().path, dir.filePath(u"f25"_qs));
    EXPECT_EQ(store->files().last().path, dir.filePath(u"f6"_qs));
}

TEST(ClipboardShelfStore, everyAddWritesTheShelfAndTheOpenPanelAsksOnce)
{
    ClipboardFixture f;
    auto store = f.make();
    store->addFiles(QList<QUrl>{});
    EXPECT_EQ(storedBytes(*f.defaults, ClipboardShelfStore::filesKey()), QByteArray("[]"));

    f.defaults->remove(ClipboardShelfStore::filesKey());
    store->addFiles();
    f.chooser.answerAll();  // cancelled
    ASSERT_EQ(f.chooser.requests.size(), 1);
    EXPECT_EQ(f.chooser.requests.first().first, u"Add files to shelf"_qs);
    EXPECT_EQ(f.chooser.requests.first().second, u"Add to Shelf"_qs);
    EXPECT_FALSE(f.defaults->contains(ClipboardShelfStore::filesKey()));

    QTemporaryDir dir;
    const QString path = dir.filePath(u"chosen.txt"_qs);
    QFile(path).open(QIODevice::WriteOnly);
    f.chooser.answer = {QUrl::fromLocalFile(path)};
    store->addFiles();
    // The panel stays open after the call: nothing is added while the button's handler runs.
    EXPECT_EQ(f.chooser.openPanels(), 1);
    EXPECT_TRUE(store->files().isEmpty());
    f.chooser.answerAll();
    ASSERT_EQ(store->files().size(), 1);
    EXPECT_EQ(store->files().first().path, path);
}

// A desktop whose chooser is slow to come: after two seconds the panel says it is awaited; the
// panel leaving the screen before it came calls nothing off (a desktop may show it anyway), so the
// files picked in it once it came are added and the line says so for the panel's next showing. A
// chooser that came is never called off by the island stepping aside for it, and one that answers
// without having come failed.
TEST(ClipboardShelfStore, aChooserSlowToOpenIsAwaitedInWordsAndAddsWhatIsPickedAfterThePanelLeft)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"chosen.txt"_qs);
    QFile(path).open(QIODevice::WriteOnly);
    const QString other = dir.filePath(u"other.txt"_qs);
    QFile(other).open(QIODevice::WriteOnly);
    ClipboardFixture f;
    f.chooser.opensAtOnce = false;
    f.chooser.answer = {QUrl::fromLocalFile(path), QUrl::fromLocalFile(other), QUrl::fromLocalFile(dir.filePath(u"gone.txt"_qs))};
    auto store = f.make();
    int messages = 0;
    QObject::connect(store.get(), &ClipboardShelfStore::fileChooserMessageChanged, [&] { ++messages; });

    store->addFiles();
    f.clock.advance(1900ms);
    EXPECT_EQ(store->fileChooserMessage(), QString());
    f.clock.advance(100ms);
    EXPECT_EQ(store->fileChooserMessage(), u"Waiting for the desktop's file chooser…"_qs);
    store->addFiles();
    EXPECT_EQ(f.chooser.requests.size(), 1) << "no second chooser while one is awaited";

    store->shelfPanelLeft();
    EXPECT_EQ(store->fileChooserMessage(), u"Waiting for the desktop's file chooser…"_qs);
    f.chooser.openLatePanels();
    f.chooser.answerAll();
    EXPECT_EQ(store->files().size(), 2) << "what was picked after the user left is added";
    EXPECT_EQ(store->fileChooserMessage(),
              u"2 files picked in the desktop's file chooser after the panel closed are on the shelf."_qs);
    EXPECT_EQ(messages, 3);
    const QList<ShelfFileEntry> added = store->files();
    for (const ShelfFileEntry &file : added)
        store->removeFile(file);
    f.chooser.answer = {QUrl::fromLocalFile(path)};

    // Pressed again: the chooser comes within the two seconds; the island closing for it calls
    // nothing off, and its answer is added.
    store->addFiles();
    EXPECT_EQ(store->fileChooserMessage(), QString());
    f.clock.advance(1s);
    f.chooser.openLatePanels();
    f.clock.advance(5s);
    EXPECT_EQ(store->fileChooserMessage(), QString());
    store->shelfPanelLeft();
    f.chooser.answerAll();
    ASSERT_EQ(store->files().size(), 1);
    EXPECT_EQ(store->files().first().path, path);
    EXPECT_EQ(store->fileChooserMessage(), QString());

    // Answered without ever coming: the desktop's chooser failed.
    store->addFiles();
    f.chooser.answerAll();
    EXPECT_EQ(store->fileChooserMessage(), u"The desktop's file chooser did not open. Press Add files… to try again."_qs);
    EXPECT_EQ(f.scheduler.pendingCount(), 0);
}

TEST(ClipboardShelfStore, revealShowsOnlyFilesThatStillExist)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"report.pdf"_qs);
    QFile(path).open(QIODevice::WriteOnly);
    ClipboardFixture f;
    auto store = f.make();
    store->addFiles({QUrl::fromLocalFile(path)});
    const ShelfFileEntry entry = store->files().first();
    store->reveal(entry);
    EXPECT_EQ(f.revealer.revealed, QStringList{path});
    QFile::remove(path);
    store->reveal(entry);
    EXPECT_EQ(f.revealer.revealed, QStringList{path});
    EXPECT_EQ(store->files().size(), 1);
    store->removeFile(entry);
    EXPECT_TRUE(store->files().isEmpty());
}
