#include "ClipboardGroupModel.h"
#include "WeatherSearchRules.h"

#include "ClipboardFixture.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

TEST(WeatherGroup, searchNeedsTwoCharactersBesidesWhiteSpace)
{
    const struct {
        const char *query;
        bool loading;
        bool enabled;
    } rows[] = {
        {"", false, false},     {"L", false, false},      {"   ", false, false}, {" L \n", false, false},
        {"Li", false, true},    {"  Li  ", false, true},  {"Lisbon", false, true}, {"Lisbon", true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(WeatherSearchRules::canSearch(QString::fromLatin1(row.query), row.loading), row.enabled);
    }
}

struct ClipboardGroupTest : testing::Test {
    ClipboardFixture fixture;
    std::unique_ptr<ClipboardShelfStore> store = fixture.makeMonitoring();
    ClipboardGroupModel model;

    ClipboardGroupTest() { model.bind(store.get()); }

    void copy(const QString &text)
    {
        fixture.desktopClipboard.copyFromElsewhere(text);
        fixture.clock.advance(ClipboardShelfStore::pollInterval);
    }
};

TEST_F(ClipboardGroupTest, listsOnlyTheFiveNewestCopies)
{
    for (int i = 1; i <= 7; ++i)
        copy(u"copy %1"_s.arg(i));
    ASSERT_EQ(store->clipboardItems().size(), 7);
    QStringList shown;
    for (const QVariantMap &clip : model.clips()->rows())
        shown << clip[u"text"_s].toString();
    EXPECT_EQ(shown, (QStringList{u"copy 7"_s, u"copy 6"_s, u"copy 5"_s, u"copy 4"_s, u"copy 3"_s}));
    EXPECT_TRUE(model.showsClear());

    model.clearHistory();
    EXPECT_TRUE(store->clipboardItems().isEmpty());
    EXPECT_FALSE(model.showsClear());
    EXPECT_EQ(model.clipsEmptyText(), u"Copied text will appear here."_s);
    model.setHistoryEnabled(false);
    EXPECT_EQ(model.clipsEmptyText(), u"Turn on Clipboard History to save copied text."_s);
}

TEST_F(ClipboardGroupTest, rowActionsReachTheRightEntry)
{
    copy(u"first"_s);
    copy(u"second"_s);
    const QString secondId = model.clips()->value(0, u"clipId"_s).toString();
    model.removeClip(secondId);
    ASSERT_EQ(store->clipboardItems().size(), 1);
    EXPECT_EQ(store->clipboardItems().first().text, u"first"_s);
    model.removeClip(u"{00000000-0000-0000-0000-000000000000}"_s);
    EXPECT_EQ(store->clipboardItems().size(), 1) << "an unknown id changes nothing";
}

TEST_F(ClipboardGroupTest, listsOnlyTheEightNewestFilesAndMarksMissingOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int i = 1; i <= 9; ++i) {
        const QString path = dir.filePath(u"file-%1.txt"_s.arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        store->addFiles({QUrl::fromLocalFile(path)});
    }
    ASSERT_EQ(store->files().size(), 9);
    QList<QVariantMap> files = model.files()->rows();
    ASSERT_EQ(files.size(), 8);
    EXPECT_EQ(files.first()[u"name"_s].toString(), u"file-9.txt"_s);
    EXPECT_EQ(files.last()[u"name"_s].toString(), u"file-2.txt"_s);

    // Coming on screen looks again: the gone file's row says so in place.
    ASSERT_TRUE(QFile::remove(dir.filePath(u"file-9.txt"_s)));
    QSignalSpy changes(model.files(), &QAbstractItemModel::dataChanged);
    QSignalSpy removals(model.files(), &QAbstractItemModel::rowsRemoved);
    model.setShown(true);
    files = model.files()->rows();
    EXPECT_TRUE(files.first()[u"missing"_s].toBool());
    EXPECT_EQ(files.first()[u"name"_s].toString(), u"file-9.txt"_s);
    EXPECT_FALSE(files.last()[u"missing"_s].toBool());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(removals.count(), 0);
}

namespace {

// Repeater rows are visual children only, so the item tree is walked.
QQuickItem *visualChild(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = visualChild(child, name))
            return found;
    return nullptr;
}

} // namespace

// The settings window stays open behind the file manager: coming back to it looks at the files again.
TEST_F(ClipboardGroupTest, aFileDeletedWhileThePageWasAwayShowsAsMissingWhenItIsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"notes.txt"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    store->addFiles({QUrl::fromLocalFile(path)});

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/SettingsWindow/Utilities/ClipboardShelfGroup.qml"_s));
    std::unique_ptr<QQuickItem> group(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(group) << qPrintable(component.errorString());
    auto *groupModel = group->findChild<ClipboardGroupModel *>();
    ASSERT_TRUE(groupModel);
    groupModel->bind(store.get());
    QQuickWindow window;
    window.resize(520, 600);
    group->setParentItem(window.contentItem());
    group->setWidth(520);
    const auto bringBack = [&] {
        window.show();
        window.requestActivate();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    };
    bringBack();
    ASSERT_TRUE(groupModel->shown());
    QQuickItem *mark = visualChild(group.get(), u"missingMark"_s);
    ASSERT_TRUE(mark);
    EXPECT_FALSE(mark->isVisible());

    window.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(groupModel->shown());
    ASSERT_TRUE(QFile::remove(path));
    bringBack();
    mark = visualChild(group.get(), u"missingMark"_s);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isVisible());
    group.reset();
}
