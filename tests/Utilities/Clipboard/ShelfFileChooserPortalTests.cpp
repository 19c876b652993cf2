#include "ClipboardFixture.h"

#include "FileChooser.h"
#include "FileChooserPortalStandIn.h"
#include "TestWait.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using namespace FileChooserPortalStandIn;

bool anyQtPanel()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QFileDialog *>(widget))
            return true;
    return false;
}

// A shelf whose "Add files…" asks the stand-in portal, which offers one file.
struct ShelfOnPortal {
    ShelfOnPortal()
    {
        QFile(path).open(QIODevice::WriteOnly);
        control(u"SetOpenFiles"_qs, {QStringList{path}});
        recordStepsAside(chooser, steps);
    }
    // A test that stopped half-way leaves the stand-in as the next one expects it.
    ~ShelfOnPortal()
    {
        control(u"SetStalled"_qs, {false});
        control(u"SetKeepDialogOnClose"_qs, {false});
        control(u"SetAnswerFirst"_qs, {false});
        control(u"Release"_qs);
        control(u"Answer"_qs);
    }
    QTemporaryDir dir;
    QString path = dir.filePath(u"notes.txt"_qs);
    ClipboardFixture f;
    XdgDesktopFileChooser chooser;
    QStringList steps;
    ClipboardShelfStore store{{*f.defaults, f.desktopClipboard, f.scheduler, chooser, f.revealer, [] { return true; }}};
};

} // namespace

// A desktop portal slow to start its chooser (it replies to OpenFile only after a long while), and
// a backend that shows its dialog even when the request is closed first, as GNOME's does: the shelf
// says after two seconds that the chooser is awaited; the panel leaving the screen calls nothing
// off, so the dialog that comes later is answered to the shelf: the file is added and the panel's
// line says so the next time it shows, never that the chooser had not opened. A chooser that comes
// while the panel is shown is used as ever.
TEST(ShelfOnFileChooserPortal, aChooserThatOpensAfterThePanelLeftAddsItsFilesAndSaysSo)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_FILE_CHOOSER_PORTAL"))
        GTEST_SKIP() << "runs on the private bus of its script, with the file chooser portal";
    ShelfOnPortal shelf;
    auto &[dir, path, f, chooser, steps, store] = shelf;
    control(u"SetStalled"_qs, {true});
    control(u"SetKeepDialogOnClose"_qs, {true});
    QStringList said;
    QObject::connect(&store, &ClipboardShelfStore::fileChooserMessageChanged, [&] { said.append(store.fileChooserMessage()); });

    store.addFiles();
    ASSERT_TRUE(waitUntil([] { return callsOf(u"OpenFile"_qs) == 1; }));
    f.clock.advance(ClipboardShelfStore::chooserWaitingDelay);
    EXPECT_EQ(store.fileChooserMessage(), u"Waiting for the desktop's file chooser…"_qs);

    store.shelfPanelLeft();
    control(u"Release"_qs);
    EXPECT_TRUE(waitUntil([&steps] { return steps.contains(u"aside"_qs); })) << "the chooser is taken";
    control(u"Answer"_qs);
    ASSERT_TRUE(waitUntil([&store] { return !store.files().isEmpty(); })) << "the file picked in the late chooser";
    EXPECT_EQ(store.files().first().path, path);
    EXPECT_EQ(store.fileChooserMessage(),
              u"notes.txt, picked in the desktop's file chooser after the panel closed, is on the shelf."_qs);
    EXPECT_EQ(callsOf(u"Lost"_qs), 0) << "no dialog answered into nothing";
    EXPECT_FALSE(anyQtPanel());
    for (const QString &line : std::as_const(said))
        EXPECT_FALSE(line.contains(u"not open"_qs)) << qPrintable(line);
    control(u"SetKeepDialogOnClose"_qs, {false});
    store.removeFile(store.files().first());
    steps.clear();

    // Slow again, but the panel stays: the chooser comes, the island steps aside, the file is added.
    control(u"SetStalled"_qs, {true});
    store.addFiles();
    ASSERT_TRUE(waitUntil([] { return callsOf(u"OpenFile"_qs) == 2; }));
    f.clock.advance(ClipboardShelfStore::chooserWaitingDelay);
    EXPECT_EQ(store.fileChooserMessage(), u"Waiting for the desktop's file chooser…"_qs);
    control(u"Release"_qs);
    ASSERT_TRUE(waitUntil([&steps] { return steps.contains(u"aside"_qs); }));
    EXPECT_EQ(store.fileChooserMessage(), QString());
    store.shelfPanelLeft();  // the island stepped aside
    control(u"Answer"_qs);
    ASSERT_TRUE(waitUntil([&store] { return !store.files().isEmpty(); }));
    EXPECT_EQ(store.files().first().path, path);
    EXPECT_EQ(steps, (QStringList{u"aside"_qs, u"back"_qs}));
    EXPECT_EQ(store.fileChooserMessage(), QString());
    control(u"SetStalled"_qs, {false});
}

// A chooser whose answer is handled before its reply to OpenFile (Qt handles a reply that came in
// before it watched for it after the signals behind it): the chosen file is added, with no word of
// a failure, and the island steps aside and back.
TEST(ShelfOnFileChooserPortal, anAnswerHandledBeforeTheReplyAddsTheChosenFile)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_FILE_CHOOSER_PORTAL"))
        GTEST_SKIP() << "runs on the private bus of its script, with the file chooser portal";
    ShelfOnPortal shelf;
    auto &[dir, path, f, chooser, steps, store] = shelf;
    control(u"SetAnswerFirst"_qs, {true});

    store.addFiles();
    ASSERT_TRUE(waitUntil([&store] { return !store.files().isEmpty() || !store.fileChooserMessage().isEmpty(); }));
    EXPECT_EQ(store.fileChooserMessage(), QString());
    ASSERT_EQ(store.files().size(), 1);
    EXPECT_EQ(store.files().first().path, path);
    EXPECT_EQ(steps, (QStringList{u"aside"_qs, u"back"_qs}));
    control(u"SetAnswerFirst"_qs, {false});
}
