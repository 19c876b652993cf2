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
    QTemporaryDir dir;
    QString path = dir.filePath(u"notes.txt"_qs);
    ClipboardFixture f;
    XdgDesktopFileChooser chooser;
    QStringList steps;
    ClipboardShelfStore store{{*f.defaults, f.pasteboard, f.scheduler, chooser, f.revealer, [] { return true; }}};
};

} // namespace

// A desktop portal slow to start its chooser (it replies to OpenFile only after a long while): the
// shelf says after two seconds that the chooser is awaited; once the panel left the screen, the
// chooser is called off, and the portal's late reply is met with closing its request, so no
// dialog comes over whatever the user went on to, the island does not step aside for it and
// nothing is added. A chooser that comes while the panel is shown is used as ever.
TEST(ShelfOnFileChooserPortal, aStalledChooserIsAwaitedInWordsAndClosedOnceThePanelLeft)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_FILE_CHOOSER_PORTAL"))
        GTEST_SKIP() << "runs on the private bus of its script, with the file chooser portal";
    ShelfOnPortal shelf;
    auto &[dir, path, f, chooser, steps, store] = shelf;
    control(u"SetStalled"_qs, {true});

    store.addFiles();
    ASSERT_TRUE(waitUntil([] { return callsOf(u"OpenFile"_qs) == 1; }));
    f.clock.advance(ClipboardShelfStore::chooserWaitingDelay);
    EXPECT_EQ(store.fileChooserMessage(), u"Waiting for the desktop's file chooser…"_qs);

    store.shelfPanelLeft();
    EXPECT_EQ(store.fileChooserMessage(), ClipboardShelfStore::chooserCalledOffText());
    control(u"Release"_qs);
    ASSERT_TRUE(waitUntil([] { return callsOf(u"Close"_qs) == 1; })) << "the late request is closed";
    control(u"Answer"_qs);
    // Anything the portal still sent has arrived by the answer to a call made after it.
    control(u"SetStalled"_qs, {false});
    QCoreApplication::processEvents();
    EXPECT_TRUE(steps.isEmpty()) << qPrintable(steps.join(u' '));
    EXPECT_TRUE(store.files().isEmpty());
    EXPECT_FALSE(anyQtPanel());
    EXPECT_EQ(store.fileChooserMessage(), ClipboardShelfStore::chooserCalledOffText());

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
    EXPECT_EQ(callsOf(u"Close"_qs), 1);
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
