#include "ClipboardFixture.h"

#include "KeyedListModel.h"
#include "ShelfPanelModel.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

struct PanelFixture : ClipboardFixture {
    QTemporaryDir dir;
    std::unique_ptr<ClipboardShelfStore> store = makeMonitoring();
    ShelfPanelModel model;

    PanelFixture() { model.setStore(store.get()); }
    void copyClips(const QStringList &texts)
    {
        for (const QString &text : texts) {
            desktopClipboard.copyFromElsewhere(text);
            clock.advance(2s);
        }
    }
    QString shelve(const QString &relativePath)
    {
        const QString path = dir.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile(path).open(QIODevice::WriteOnly);
        store->addFiles({QUrl::fromLocalFile(path)});
        return path;
    }
    static QStringList column(const KeyedListModel &rows, const QString &role)
    {
        QStringList values;
        for (int i = 0; i < rows.rowCount(); ++i)
            values.append(rows.value(i, role).toString());
        return values;
    }
};

// Repeater rows are visual children only, so the item tree is walked.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += itemsNamed(child, name);
    return found;
}

} // namespace

TEST(ShelfPanelModel, aNewPanelOverEmptyStores)
{
    ClipboardFixture f;
    auto store = f.make();
    ShelfPanelModel model;
    model.setStore(store.get());
    EXPECT_FALSE(model.filesSelected());
    EXPECT_EQ(model.clipboardSegmentTitle(), u"Clipboard · 0"_qs);
    EXPECT_EQ(model.filesSegmentTitle(), u"Files · 0"_qs);
    EXPECT_EQ(model.searchPlaceholder(), u"Search copied text"_qs);
    EXPECT_EQ(model.emptyText(), u"New copied text appears here when history is enabled."_qs);
    EXPECT_FALSE(model.showsClearButton());
    model.setFilesSelected(true);
    EXPECT_EQ(model.searchPlaceholder(), u"Find a file"_qs);
    EXPECT_EQ(model.emptyText(), u"Keep files close while you work. Drag them in, then drag them into another app."_qs);
}

TEST(ShelfPanelModel, searchFiltersFileNamesAndClipTextsCaseInsensitively)
{
    PanelFixture f;
    f.copyClips({u"Quarterly Report draft"_qs, u"lunch at noon"_qs, u"see the report"_qs});
    f.shelve(u"q3-report.pdf"_qs);
    f.shelve(u"reports/summary.txt"_qs);  // the folder matches, the name does not
    f.shelve(u"photo.png"_qs);
    struct Row {
        const char *tag;
        QString query;
        bool files;
        QStringList expected;
        const char *emptyText;
    };
    const Row rows[] = {
        {"capitals find a file", u"REPORT"_qs, true, {u"q3-report.pdf"_qs}, ""},
        {"capitals find clips, newest first", u"REPORT"_qs, false, {u"see the report"_qs, u"Quarterly Report draft"_qs}, ""},
        {"empty query shows all files", QString(), true, {u"photo.png"_qs, u"summary.txt"_qs, u"q3-report.pdf"_qs}, ""},
        {"the query is not trimmed", u" noon"_qs, false, {u"lunch at noon"_qs}, ""},
        {"a leading space that matches nothing", u" report"_qs, true, {}, "No matching files."},
        {"no matching clip", u"zebra"_qs, false, {}, "No matching clips."},
        {"an extension", u".PNG"_qs, true, {u"photo.png"_qs}, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        f.model.setFilesSelected(row.files);
        f.model.setQuery(row.query);
        const QStringList shown = row.files ? PanelFixture::column(*f.model.fileRows(), u"name"_qs)
                                            : PanelFixture::column(*f.model.clipRows(), u"text"_qs);
        EXPECT_EQ(shown, row.expected);
        EXPECT_EQ(f.model.emptyText(), QString::fromUtf8(row.emptyText));
        // The counts are those of the whole lists.
        EXPECT_EQ(f.model.clipboardSegmentTitle(), u"Clipboard · 3"_qs);
        EXPECT_EQ(f.model.filesSegmentTitle(), u"Files · 3"_qs);
        EXPECT_TRUE(f.model.showsClearButton());
    }
}

TEST(ShelfPanelModel, rowActionsReachTheEntryShownInThatRow)
{
    PanelFixture f;
    f.copyClips({u"alpha"_qs, u"beta"_qs, u"gamma"_qs});
    f.model.setQuery(u"a"_qs);  // all three; then narrow to one
    f.model.setQuery(u"alp"_qs);
    f.model.copyClip(0);
    EXPECT_EQ(f.desktopClipboard.writes, QStringList{u"alpha"_qs});
    f.model.removeClip(0);
    EXPECT_EQ(ClipboardFixture::texts(*f.store), (QStringList{u"gamma"_qs, u"beta"_qs}));
    EXPECT_EQ(f.model.emptyText(), u"No matching clips."_qs);
    f.model.clearHistory();
    EXPECT_TRUE(f.store->clipboardItems().isEmpty());
    EXPECT_FALSE(f.model.showsClearButton());

    const QString kept = f.shelve(u"keep.txt"_qs);
    const QString gone = f.shelve(u"gone.txt"_qs);
    QFile::remove(gone);
    f.model.setQuery(QString());
    f.model.setFilesSelected(true);
    f.model.refresh();
    EXPECT_EQ(PanelFixture::column(*f.model.fileRows(), u"detail"_qs),
              (QStringList{u"File moved or unavailable"_qs, f.dir.path()}));
    EXPECT_EQ(PanelFixture::column(*f.model.fileRows(), u"exists"_qs), (QStringList{u"false"_qs, u"true"_qs}));
    f.model.revealFile(0);  // moved: nothing
    f.model.revealFile(1);
    EXPECT_EQ(f.revealer.revealed, QStringList{kept});
    f.model.removeFile(0);
    EXPECT_EQ(PanelFixture::column(*f.model.fileRows(), u"path"_qs), QStringList{kept});
}

TEST(ShelfPanelModel, droppingFilesShowsTheShelf)
{
    PanelFixture f;
    const QString existing = f.shelve(u"already.txt"_qs);
    const QString fresh = f.dir.filePath(u"fresh.txt"_qs);
    QFile(fresh).open(QIODevice::WriteOnly);
    struct Row {
        const char *tag;
        QList<QUrl> urls;
        bool accepted;
        QStringList expectedNames;
    };
    const Row rows[] = {
        {"a file already on the shelf changes nothing", {QUrl::fromLocalFile(existing)}, true, {u"already.txt"_qs}},
        {"a new file goes to the top", {QUrl::fromLocalFile(fresh)}, true, {u"fresh.txt"_qs, u"already.txt"_qs}},
        {"an empty drop is refused", {}, false, {u"fresh.txt"_qs, u"already.txt"_qs}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        f.model.setFilesSelected(false);
        EXPECT_EQ(f.model.dropUrls(row.urls), row.accepted);
        EXPECT_TRUE(f.model.filesSelected());
        EXPECT_EQ(PanelFixture::column(*f.model.fileRows(), u"name"_qs), row.expectedNames);
    }
}

// The island closes while the desktop's file panel is open and its page is made anew after: the new
// panel shows the segment the old one showed, and both follow a change made in either.
TEST(ShelfPanelModel, aPanelMadeAnewShowsTheSegmentShownBefore)
{
    PanelFixture f;
    f.model.setFilesSelected(true);
    ShelfPanelModel reopened;
    reopened.setStore(f.store.get());
    EXPECT_TRUE(reopened.filesSelected());
    EXPECT_EQ(reopened.searchPlaceholder(), u"Find a file"_qs);

    reopened.setFilesSelected(false);
    EXPECT_FALSE(f.model.filesSelected());
    ShelfPanelModel third;
    third.setStore(f.store.get());
    EXPECT_FALSE(third.filesSelected());
}

TEST(ShelfPanelView, bindsItsModel)
{
    PanelFixture f;
    f.copyClips({u"line 1\nline 2\nline 3\nline 4\nline 5"_qs, u"second clip"_qs});

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_qs);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Clipboard/IslandShelfView.qml"_qs));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *model = root->property("model").value<ShelfPanelModel *>();
    ASSERT_TRUE(model);
    model->setStore(f.store.get());
    auto child = [&](const char *name) -> QObject * {
        const auto items = itemsNamed(qobject_cast<QQuickItem *>(root.get()), QLatin1String(name));
        return items.isEmpty() ? root->findChild<QObject *>(QLatin1String(name)) : items.first();
    };

    EXPECT_EQ(child("clipboardSegment")->property("text").toString(), u"Clipboard · 2"_qs);
    EXPECT_EQ(child("filesSegment")->property("text").toString(), u"Files · 0"_qs);
    EXPECT_EQ(child("searchField")->property("placeholderText").toString(), u"Search copied text"_qs);
    EXPECT_TRUE(child("historySwitch")->property("checked").toBool());
    EXPECT_TRUE(child("clearButton")->property("visible").toBool());
    const auto clipTexts = itemsNamed(qobject_cast<QQuickItem *>(root.get()), u"clipText"_qs);
    ASSERT_EQ(clipTexts.size(), 2);
    EXPECT_EQ(clipTexts.first()->property("text").toString(), u"second clip"_qs);
    EXPECT_EQ(clipTexts.last()->property("maximumLineCount").toInt(), 3);
    EXPECT_EQ(clipTexts.last()->property("lineCount").toInt(), 3);  // a five-line clip shows three lines

    // Switching the history off through the view.
    QObject *historySwitch = child("historySwitch");
    historySwitch->setProperty("checked", false);
    QMetaObject::invokeMethod(historySwitch, "toggled");
    EXPECT_FALSE(f.store->isClipboardHistoryEnabled());
    EXPECT_EQ(f.store->clipboardItems().size(), 2);

    QMetaObject::invokeMethod(child("filesSegment"), "clicked");
    EXPECT_TRUE(model->filesSelected());
    EXPECT_EQ(child("searchField")->property("placeholderText").toString(), u"Find a file"_qs);
    EXPECT_EQ(child("filesEmptyText")->property("text").toString(),
              u"Keep files close while you work. Drag them in, then drag them into another app."_qs);
    const QString path = f.shelve(u"q3-report.pdf"_qs);
    EXPECT_EQ(itemsNamed(qobject_cast<QQuickItem *>(root.get()), u"revealButton"_qs).size(), 1);
    EXPECT_TRUE(itemsNamed(qobject_cast<QQuickItem *>(root.get()), u"revealButton"_qs).first()->property("enabled").toBool());
    QFile::remove(path);
    model->refresh();
    EXPECT_FALSE(itemsNamed(qobject_cast<QQuickItem *>(root.get()), u"revealButton"_qs).first()->property("enabled").toBool());

    // "Add files…" whose chooser is slow to come: the line under it says so.
    EXPECT_FALSE(child("fileChooserMessage")->property("visible").toBool());
    f.chooser.opensAtOnce = false;
    QMetaObject::invokeMethod(child("addFilesButton"), "clicked");
    f.clock.advance(ClipboardShelfStore::chooserWaitingDelay);
    EXPECT_TRUE(child("fileChooserMessage")->property("visible").toBool());
    EXPECT_EQ(child("fileChooserMessage")->property("text").toString(), u"Waiting for the desktop's file chooser…"_qs);
}

// The panel leaving the screen, or going while on it, tells the store: a chooser not open by then
// is still awaited, and the file picked in it once it came shows on the panel's line when the
// panel is shown again.
TEST(ShelfPanelModel, aChooserThatOpensAfterThePanelLeftIsToldOnItsNextShowing)
{
    for (const bool unloaded : {false, true}) {
        SCOPED_TRACE(unloaded ? "unloaded while shown" : "hidden");
        PanelFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(u"late.txt"_qs);
        QFile(path).open(QIODevice::WriteOnly);
        f.chooser.opensAtOnce = false;
        f.chooser.answer = {QUrl::fromLocalFile(path)};
        auto model = std::make_unique<ShelfPanelModel>();
        model->setStore(f.store.get());
        model->setShown(true);
        model->addFilesFromPanel();
        EXPECT_EQ(model->fileChooserMessage(), QString());
        if (unloaded)
            model.reset();
        else
            model->setShown(false);
        f.chooser.openLatePanels();
        f.chooser.answerAll();
        if (!model) {
            model = std::make_unique<ShelfPanelModel>();
            model->setStore(f.store.get());
        }
        model->setShown(true);
        EXPECT_EQ(model->fileChooserMessage(),
                  u"late.txt, picked in the desktop's file chooser after the panel closed, is on the shelf."_qs);
        EXPECT_EQ(f.store->files().size(), 1);
    }
}

TEST(ShelfPanelModel, clipTimesShowHoursAndMinutesOnly)
{
    PanelFixture f;
    f.clock.setWallTime(QDateTime(QDate(2026, 3, 4), QTime(9, 41, 27), Qt::LocalTime).toUTC());
    f.desktopClipboard.copyFromElsewhere(u"timed"_qs);
    f.clock.advance(2s);  // captured at 09:41:29 local time
    const QString shown = f.model.clipRows()->value(0, u"timeText"_qs).toString();
    EXPECT_TRUE(shown.contains(u"41"_qs)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"29"_qs)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"2026"_qs)) << shown.toStdString();
}

// The rows are looked at again each time the panel comes on screen.
TEST(ShelfPanelModel, comingOnScreenLooksAtTheShelvedFilesAgain)
{
    PanelFixture f;
    const QString path = f.shelve(u"draft.txt"_qs);
    f.model.setShown(true);
    ASSERT_EQ(f.model.fileRows()->rowCount(), 1);
    EXPECT_TRUE(f.model.fileRows()->value(0, u"exists"_qs).toBool());
    f.model.setShown(false);
    QFile::remove(path);
    EXPECT_TRUE(f.model.fileRows()->value(0, u"exists"_qs).toBool()) << "nothing looks while it is away";
    f.model.setShown(true);
    EXPECT_FALSE(f.model.fileRows()->value(0, u"exists"_qs).toBool());
    EXPECT_EQ(f.model.fileRows()->value(0, u"detail"_qs).toString(), u"File moved or unavailable"_qs);
}
