#include "ClipboardFixture.h"

#include "FileChooser.h"
#include "TestWait.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The stand-in portal of the script: its record of each call, and its controls.
QList<QJsonObject> portalCalls()
{
    QFile file(qEnvironmentVariable("BRIMLET_FILE_CHOOSER_LOG"));
    QList<QJsonObject> calls;
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            calls.append(QJsonDocument::fromJson(line).object());
    return calls;
}

qsizetype callsOf(const QString &method)
{
    const QList<QJsonObject> calls = portalCalls();
    return std::count_if(calls.cbegin(), calls.cend(),
                         [&method](const QJsonObject &call) { return call[u"method"_qs].toString() == method; });
}

void control(const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.portal.Desktop"_qs,
                                                       u"/org/freedesktop/portal/desktop"_qs,
                                                       u"app.fenwold.brimlet.test.FileChooser"_qs, method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

bool anyQtPanel()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QFileDialog *>(widget))
            return true;
    return false;
}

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
    QTemporaryDir dir;
    const QString path = dir.filePath(u"notes.txt"_qs);
    QFile(path).open(QIODevice::WriteOnly);
    control(u"SetOpenFiles"_qs, {QStringList{path}});
    control(u"SetStalled"_qs, {true});

    ClipboardFixture f;
    XdgDesktopFileChooser chooser;
    QStringList steps;
    chooser.stepAsideForDesktopDialog = [&steps] {
        steps.append(u"aside"_qs);
        return std::function<void()>([&steps] { steps.append(u"back"_qs); });
    };
    ClipboardShelfStore store({*f.defaults, f.pasteboard, f.scheduler, chooser, f.revealer, [] { return true; }});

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
