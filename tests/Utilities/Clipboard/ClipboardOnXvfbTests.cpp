#include "ClipboardShelfStore.h"
#include "DefaultsStore.h"
#include "FakeFileChooser.h"
#include "FakeFileRevealer.h"
#include "ManualClock.h"
#include "DesktopClipboard.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

bool onXvfb()
{
    return qEnvironmentVariable("BRIMLET_XVFB") == u"1" && QGuiApplication::platformName() == u"xcb";
}

// Another X client that owns the clipboard until it is closed.
std::unique_ptr<QProcess> ownClipboard(const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(CLIPBOARD_OWNER), arguments);
    const bool ready = waitUntil([&] { return process->canReadLine() || process->state() == QProcess::NotRunning; });
    EXPECT_TRUE(ready && process->readLine().trimmed() == "ready") << process->readAllStandardError().toStdString();
    return process;
}

void close(std::unique_ptr<QProcess> &process)
{
    process->closeWriteChannel();
    process->waitForFinished(5000);
}

QStringList texts(const ClipboardShelfStore &store)
{
    QStringList result;
    for (const ClipboardShelfEntry &entry : store.clipboardItems())
        result.append(entry.text);
    return result;
}

} // namespace

TEST(XClipboard, recordsTextsOfAnotherClientButNeverSecretOnes)
{
    if (!onXvfb())
        GTEST_SKIP() << "needs the private Xvfb of its test script";
    QtDesktopClipboard desktopClipboard;
    ManualClock clock;
    Scheduler scheduler(clock);
    DefaultsStore defaults;
    FakeFileChooser chooser;
    FakeFileRevealer revealer;
    ClipboardShelfStore store({defaults, desktopClipboard, scheduler, chooser, revealer, [] { return true; }});
    store.setClipboardHistoryEnabled(true);

    auto copyElsewhere = [&](const QStringList &arguments, const QString &text) {
        const qint64 before = desktopClipboard.changeCount();
        auto owner = ownClipboard(arguments);
        EXPECT_TRUE(waitUntil([&] { return desktopClipboard.changeCount() != before && desktopClipboard.text() == text; }));
        clock.advance(2s);
        return owner;
    };

    auto first = copyElsewhere({u"text from another client"_qs}, u"text from another client"_qs);
    EXPECT_EQ(texts(store), QStringList{u"text from another client"_qs});

    auto secret = copyElsewhere({u"--secret"_qs, u"s3cret-pa55word"_qs}, u"s3cret-pa55word"_qs);
    EXPECT_TRUE(desktopClipboard.isMarkedSecret());
    EXPECT_EQ(texts(store), QStringList{u"text from another client"_qs});
    EXPECT_FALSE(defaults.data(ClipboardShelfStore::clipboardItemsKey()).value_or(QByteArray()).contains("s3cret"));

    auto third = copyElsewhere({u"after the secret"_qs}, u"after the secret"_qs);
    EXPECT_FALSE(desktopClipboard.isMarkedSecret());
    EXPECT_EQ(texts(store), (QStringList{u"after the secret"_qs, u"text from another client"_qs}));

    // Our own copy back is not recorded again.
    store.copyToClipboard(store.clipboardItems().at(1));
    EXPECT_TRUE(waitUntil([&] { return third->state() == QProcess::NotRunning || desktopClipboard.text() == u"text from another client"_qs; }));
    QCoreApplication::processEvents();
    clock.advance(2s);
    EXPECT_EQ(texts(store), (QStringList{u"after the secret"_qs, u"text from another client"_qs}));

    close(first);
    close(secret);
    close(third);
}
