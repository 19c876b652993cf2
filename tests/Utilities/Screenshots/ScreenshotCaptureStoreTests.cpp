#include "ScreenshotCaptureStore.h"
#include "XdgDesktopScreenshotPortal.h"

#include "BrimletProcessSettings.h"
#include "FakeDesktopClipboard.h"
#include "FakeProcessRunner.h"
#include "FakeScreenshotPortal.h"
#include "FileChooser.h"
#include "FileRevealer.h"
#include "ManualClock.h"
#include "DesktopClipboard.h"
#include "ProcessRunner.h"
#include "Scheduler.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRasterWindow>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstring>

using namespace std::chrono_literals;

namespace {

class RecordingRevealer : public FileRevealer {
public:
    void reveal(const QString &path) override { revealed << path; }
    QStringList revealed;
};

struct ScreenshotFixture : ::testing::Test {
    ManualClock clock{QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9), Qt::UTC)};
    Scheduler scheduler{clock};
    FakeProcessRunner runner;
    FakeDesktopClipboard desktopClipboard;
    RecordingRevealer revealer;
    QTemporaryDir folder;
    std::optional<QString> chosen;
    QStringList proposed;
    // The save panel stays open until answerPanel() answers it with `chosen`.
    std::function<void(const QString &)> openPanel;
    QStringList calls;
    std::unique_ptr<ScreenshotCaptureStore> store;
    // Set for a Wayland session.
    ScreenshotPortal *portal = nullptr;

    ScreenshotCaptureStore &make()
    {
        ScreenshotCaptureStore::Environment environment{
            runner,
            scheduler,
            desktopClipboard,
            revealer,
            [this](const QString &name, std::function<void(const QString &)> done) {
                proposed << name;
                openPanel = std::move(done);
            },
            [this] { calls << QStringLiteral("dismiss"); },
            [this] { calls << QStringLiteral("activate"); },
            [] { return std::optional<QRect>(QRect(0, 0, 1512, 982)); },
            QStringLiteral("/usr/bin/maim"),
            portal};
        store = std::make_unique<ScreenshotCaptureStore>(environment);
        return *store;
    }

    // The capture program writes its picture where it was told to: a screen has more than one
    // colour, an empty Xwayland root window only white.
    static QImage picture(bool blank = false)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (!blank)
            image.setPixel(3, 5, qRgb(200, 0, 0));
        return image;
    }
    void writePicture(const QString &path, bool blank = false) { ASSERT_TRUE(picture(blank).save(path)); }
    QString lastPath() const { return runner.calls().back().request.arguments.last(); }
    void answerPanel()
    {
        if (auto done = std::exchange(openPanel, {}))
            done(chosen.value_or(QString()));
    }
};

} // namespace

TEST(ScreenshotCaptureStore, argumentsPerModeAndDestination)
{
    const QRect main(0, 0, 1512, 982);
    struct Row {
        const char *mode;
        QStringList expected;
    };
    const Row rows[] = {
        {"screen", {"--format=png", "--geometry=1512x982+0+0", "/tmp/a.png"}},
        {"area", {"--format=png", "--select", "--tolerance=0", "/tmp/a.png"}},
        {"window", {"--format=png", "--select", "--tolerance=9999999", "/tmp/a.png"}},
        {"other", {"--format=png", "/tmp/a.png"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(ScreenshotCaptureStore::arguments(QString::fromLatin1(row.mode), QStringLiteral("/tmp/a.png"), main),
                  row.expected);
    }
}

TEST(ScreenshotCaptureStore, proposedNameIsUtcWithoutColons)
{
    const QDateTime evening(QDate(2025, 1, 31), QTime(16, 5, 9), QTimeZone(7200));
    EXPECT_EQ(ScreenshotCaptureStore::proposedFileName(evening), QStringLiteral("Screenshot 2025-01-31T14-05-09Z.png"));
}

TEST_F(ScreenshotFixture, aCancelledSavePanelChangesNothing)
{
    ScreenshotCaptureStore &screenshots = make();
    screenshots.capture(QStringLiteral("screen"));
    answerPanel();
    EXPECT_EQ(proposed, QStringList{"Screenshot 2025-01-31T14-05-09Z.png"});
    EXPECT_FALSE(screenshots.capturing());
    EXPECT_EQ(screenshots.message(), QStringLiteral("Choose an area, window, or the entire screen."));
    clock.advance(1s);
    EXPECT_TRUE(runner.calls().empty());
}

TEST_F(ScreenshotFixture, aFileCaptureWaitsThenRunsTheProgramAndJudgesTheFile)
{
    ScreenshotCaptureStore &screenshots = make();
    chosen = folder.filePath(QStringLiteral("shot.png"));
    screenshots.capture(QStringLiteral("screen"));
    // The tile's handler returns with the panel still open: nothing runs under it.
    EXPECT_FALSE(screenshots.capturing());
    EXPECT_EQ(calls, (QStringList{"dismiss", "activate"}));
    // A second press while the panel is open opens no second panel.
    screenshots.capture(QStringLiteral("area"));
    EXPECT_EQ(proposed.size(), 1);
    answerPanel();
    EXPECT_TRUE(screenshots.capturing());
    EXPECT_EQ(screenshots.message(), QStringLiteral("Capture in progress\u2026 Press Escape to cancel a selection."));
    EXPECT_EQ(calls, (QStringList{"dismiss", "activate", "dismiss"}));

    // A second press while capturing does nothing.
    screenshots.capture(QStringLiteral("area"));
    EXPECT_EQ(proposed.size(), 1);

    clock.advance(649ms);
    EXPECT_TRUE(runner.calls().empty());
    clock.advance(1ms);
    ASSERT_EQ(runner.calls().size(), 1u);
    EXPECT_EQ(runner.calls()[0].request.program, QStringLiteral("/usr/bin/maim"));
    EXPECT_EQ(runner.calls()[0].request.arguments,
              (QStringList{"--format=png", "--geometry=1512x982+0+0", *chosen}));

    writePicture(*chosen);
    runner.finish(0, FakeProcessRunner::exited(0));
    EXPECT_FALSE(screenshots.capturing());
    EXPECT_EQ(screenshots.message(), QStringLiteral("Saved shot.png"));
    EXPECT_EQ(screenshots.lastFile(), *chosen);
    screenshots.revealLastFile();
    EXPECT_EQ(revealer.revealed, QStringList{*chosen});
}

TEST_F(ScreenshotFixture, outcomesOfTheCaptureProgram)
{
    struct Row {
        const char *tag;
        bool clipboard;
        bool writes;
        bool fileBefore;
        bool blank;
        ProcessResult result;
        QString message;
        bool setsLastFile;
    };
    ProcessResult failedToStart;
    failedToStart.outcome = ProcessResult::Outcome::failedToStart;
    failedToStart.errorText = QStringLiteral("No such file or directory");
    ProcessResult cancelledSelection = FakeProcessRunner::exited(1);
    cancelledSelection.standardError = "Selection was cancelled by keystroke or right-click.\n";
    const Row rows[] = {
        {"file written", false, true, false, false, FakeProcessRunner::exited(0), "Saved shot.png", true},
        {"no file written", false, false, false, false, FakeProcessRunner::exited(0), "Capture cancelled.", false},
        {"an old file left unchanged", false, false, true, false, FakeProcessRunner::exited(0), "Capture cancelled.", false},
        {"an old file replaced", false, true, true, false, FakeProcessRunner::exited(0), "Saved shot.png", true},
        {"selection cancelled with Escape", false, false, false, false, cancelledSelection, "Capture cancelled.", false},
        {"cancelled for the clipboard", true, false, false, false, cancelledSelection, "Capture cancelled.", false},
        {"no X screen", false, false, false, false, FakeProcessRunner::exited(1),
         "Capture cancelled or unavailable. Screen capture needs an X11 session.", false},
        {"program missing", false, false, false, false, failedToStart,
         "Could not start screenshot capture: No such file or directory", false},
        {"picture to the clipboard", true, true, false, false, FakeProcessRunner::exited(0), "Screenshot copied to clipboard.",
         false},
        {"nothing for the clipboard", true, false, false, false, FakeProcessRunner::exited(0), "Capture cancelled.", false},
        {"a blank picture to a file", false, true, false, true, FakeProcessRunner::exited(0),
         ScreenshotCaptureStore::blankMessage(), false},
        {"a blank picture for the clipboard", true, true, false, true, FakeProcessRunner::exited(0),
         ScreenshotCaptureStore::blankMessage(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir scratch;
        chosen = scratch.filePath(QStringLiteral("shot.png"));
        if (row.fileBefore) {
            QFile old(*chosen);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an older picture");
        }
        ScreenshotCaptureStore &screenshots = make();
        screenshots.setCopyToClipboard(row.clipboard);
        const qsizetype callsBefore = qsizetype(runner.calls().size());
        const qint64 changesBefore = desktopClipboard.changeCount();
        screenshots.capture(QStringLiteral("area"));
        answerPanel();
        clock.advance(650ms);
        ASSERT_EQ(qsizetype(runner.calls().size()), callsBefore + 1);
        if (row.clipboard) {
            EXPECT_EQ(runner.calls().back().request.arguments.mid(0, 3),
                      (QStringList{"--format=png", "--select", "--tolerance=0"}));
            EXPECT_NE(lastPath(), *chosen);
        }
        if (row.writes)
            writePicture(lastPath(), row.blank);
        runner.finish(std::size_t(callsBefore), row.result);
        EXPECT_FALSE(screenshots.capturing());
        EXPECT_EQ(screenshots.message(), row.message);
        EXPECT_EQ(screenshots.lastFile(), row.setsLastFile ? *chosen : QString());
        EXPECT_EQ(desktopClipboard.changeCount() != changesBefore, row.clipboard && row.writes && !row.blank);
        if (row.blank)
            EXPECT_FALSE(QFile::exists(*chosen)) << "a picture that is not the screen is not kept";
        if (row.clipboard) {
            EXPECT_FALSE(QFile::exists(lastPath()));
        }
    }
}

TEST(ScreenshotCaptureStore, aPictureOfOneColourIsBlank)
{
    QImage white(16, 9, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(ScreenshotCaptureStore::isBlank(white));
    EXPECT_TRUE(ScreenshotCaptureStore::isBlank(QImage()));
    QImage marked = white;
    marked.setPixel(15, 8, qRgb(255, 255, 254));
    EXPECT_FALSE(ScreenshotCaptureStore::isBlank(marked)) << "one pixel off in the last corner is a picture";
}

// In a Wayland session the portal takes the picture; the program never runs. What the user chose
// gets the portal's picture and the portal's own copy goes.
TEST_F(ScreenshotFixture, inAWaylandSessionThePortalTakesThePicture)
{
    using Outcome = ScreenshotPortal::Result::Outcome;
    FakeScreenshotPortal fakePortal;
    portal = &fakePortal;
    struct Row {
        const char *tag;
        const char *mode;
        bool clipboard;
        Outcome outcome;
        bool blank;
        QString message;
        bool saved;
    };
    const Row rows[] = {
        {"the screen to a file", "screen", false, Outcome::taken, false, "Saved shot.png", true},
        {"an area to the clipboard", "area", true, Outcome::taken, false, "Screenshot copied to clipboard.", false},
        {"a window, cancelled in the dialog", "window", false, Outcome::cancelled, false, "Capture cancelled.", false},
        {"no portal answers", "screen", false, Outcome::unavailable, false,
         "Screen capture is unavailable: in a Wayland session it goes through the desktop's screenshot portal "
         "(xdg-desktop-portal), and none answers.", false},
        {"the portal refuses", "screen", true, Outcome::failed, false,
         "Screen capture failed: the desktop refused the screenshot", false},
        {"a blank picture", "screen", false, Outcome::taken, true, ScreenshotCaptureStore::blankMessage(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir scratch;
        chosen = scratch.filePath(QStringLiteral("shot.png"));
        const QString portalFile = scratch.filePath(QStringLiteral("Screenshot from the portal.png"));
        ScreenshotCaptureStore &screenshots = make();
        screenshots.setCopyToClipboard(row.clipboard);
        const qint64 changesBefore = desktopClipboard.changeCount();
        screenshots.capture(QString::fromLatin1(row.mode));
        answerPanel();
        clock.advance(650ms);
        ASSERT_FALSE(fakePortal.requests.empty());
        EXPECT_EQ(fakePortal.requests.back().interactive, std::strcmp(row.mode, "screen") != 0);
        EXPECT_TRUE(screenshots.capturing());
        writePicture(portalFile, row.blank);
        fakePortal.answerLast({row.outcome, row.outcome == Outcome::taken ? portalFile : QString(),
                               row.outcome == Outcome::failed ? QStringLiteral("the desktop refused the screenshot")
                                                              : QString()});
        EXPECT_FALSE(screenshots.capturing());
        EXPECT_EQ(screenshots.message(), row.message);
        EXPECT_EQ(QFile::exists(*chosen), row.saved);
        if (row.saved)
            EXPECT_EQ(QImage(*chosen).convertToFormat(QImage::Format_RGB32), picture());
        EXPECT_EQ(screenshots.lastFile(), row.saved ? *chosen : QString());
        EXPECT_EQ(desktopClipboard.changeCount() != changesBefore, row.clipboard && row.outcome == Outcome::taken);
        if (row.outcome == Outcome::taken)
            EXPECT_FALSE(QFile::exists(portalFile)) << "the portal's copy is not left behind";
    }
    EXPECT_TRUE(runner.calls().empty());
}

// On the portal path the desktop's dialog picks the area or window: the panel waits for it in its
// words (not the X11 tool's Escape), and the island is closed as the desktop is asked, for every
// mode alike, since KDE's dialog takes a whole-screen picture the moment it opens.
TEST_F(ScreenshotFixture, thePortalPathClosesTheIslandAndWaitsForTheDesktopsDialog)
{
    FakeScreenshotPortal fakePortal;
    portal = &fakePortal;
    const struct {
        const char *mode;
        const char *waiting;
    } rows[] = {
        {"area", "Waiting for the desktop's screenshot dialog\u2026"},
        {"window", "Waiting for the desktop's screenshot dialog\u2026"},
        {"screen", "Waiting for the desktop's screenshot\u2026"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.mode);
        calls.clear();
        ScreenshotCaptureStore &screenshots = make();
        screenshots.setCopyToClipboard(true);
        screenshots.capture(QString::fromLatin1(row.mode));
        EXPECT_EQ(screenshots.message(), QString::fromUtf8(row.waiting));
        EXPECT_FALSE(screenshots.message().contains(QStringLiteral("Escape")));
        const QStringList beforeAsking = calls;
        const std::size_t asked = fakePortal.requests.size();
        clock.advance(650ms);
        ASSERT_EQ(fakePortal.requests.size(), asked + 1);
        EXPECT_EQ(calls, beforeAsking + QStringList{QStringLiteral("dismiss")}) << "closed as the desktop is asked";
        fakePortal.answerLast({ScreenshotPortal::Result::Outcome::cancelled, {}, {}});
    }
}

// A portal that never answers does not leave the panel capturing for ever; its late answer is dropped.
TEST_F(ScreenshotFixture, aPortalThatNeverAnswersRunsOutOfTime)
{
    FakeScreenshotPortal fakePortal;
    portal = &fakePortal;
    ScreenshotCaptureStore &screenshots = make();
    screenshots.setCopyToClipboard(true);
    screenshots.capture(QStringLiteral("screen"));
    clock.advance(650ms);
    clock.advance(ScreenshotCaptureStore::captureLimit);
    EXPECT_FALSE(screenshots.capturing());
    EXPECT_EQ(screenshots.message(), QStringLiteral("The desktop's screenshot service did not answer."));
    fakePortal.answerLast({ScreenshotPortal::Result::Outcome::cancelled, {}, {}});
    EXPECT_EQ(screenshots.message(), QStringLiteral("The desktop's screenshot service did not answer."));
}

TEST_F(ScreenshotFixture, panelShowsTheStoreAndCapturesOnItsTiles)
{
    ScreenshotCaptureStore &screenshots = make();
    ScreenshotCaptureStore::setShared(&screenshots);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Screenshots/IslandScreenshotView.qml")));
    std::unique_ptr<QObject> view(component.createWithInitialProperties({{"store", QVariant::fromValue(&screenshots)}}));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    auto *hint = view->findChild<QObject *>(QStringLiteral("hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->property("text").toString(), QStringLiteral("Choose a PNG file location before capturing."));
    screenshots.setCopyToClipboard(true);
    EXPECT_EQ(hint->property("text").toString(), QStringLiteral("Capture directly to the clipboard."));
    auto *reveal = view->findChild<QObject *>(QStringLiteral("revealButton"));
    ASSERT_NE(reveal, nullptr);
    EXPECT_FALSE(reveal->property("visible").toBool());

    // Repeater delegates are visual children of the tile row, not QObject children.
    QObject *tile = nullptr;
    for (QQuickItem *item : qobject_cast<QQuickItem *>(view.get())->childItems())
        for (QQuickItem *child : item->childItems())
            if (child->objectName() == QStringLiteral("tile-window"))
                tile = child;
    ASSERT_NE(tile, nullptr);
    QMetaObject::invokeMethod(tile, "clicked");
    EXPECT_TRUE(screenshots.capturing());
    clock.advance(650ms);
    ASSERT_EQ(runner.calls().size(), 1u);
    EXPECT_EQ(runner.calls()[0].request.arguments.mid(1, 2), (QStringList{"--select", "--tolerance=9999999"}));
    ScreenshotCaptureStore::setShared(nullptr);
}

TEST_F(ScreenshotFixture, aStoreGoneWhileItsPanelIsOpenIgnoresTheAnswer)
{
    make();
    chosen = folder.filePath(QStringLiteral("shot.png"));
    store->capture(QStringLiteral("screen"));
    store.reset();
    answerPanel();
    clock.advance(1s);
    EXPECT_TRUE(runner.calls().empty());
}

namespace {

class TwoColourWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), Qt::darkBlue);
        painter.fillRect(QRect(0, 0, width() / 2, height() / 2), Qt::yellow);
    }
};

} // namespace

namespace {

// The user's folders named by a user-dirs file of a temporary configuration folder, as the desktop
// names them; the process's own configuration folder comes back afterwards.
struct UserDirs {
    QTemporaryDir root;
    QByteArray before = qgetenv("XDG_CONFIG_HOME");
    QString pictures = root.filePath(QStringLiteral("Bilder"));
    UserDirs()
    {
        QDir().mkpath(root.filePath(QStringLiteral("config")));
        QFile file(root.filePath(QStringLiteral("config/user-dirs.dirs")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("XDG_PICTURES_DIR=\"" + pictures.toUtf8() + "\"\n");
        file.close();
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    }
    ~UserDirs()
    {
        if (before.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", before);
    }
};

} // namespace

TEST(ScreenshotCaptureStore, theSavePanelOpensInPicturesMadeWhenMissing)
{
    UserDirs dirs;
    ASSERT_FALSE(QFileInfo::exists(dirs.pictures));
    EXPECT_EQ(ScreenshotCaptureStore::saveFolder(), dirs.pictures);
    EXPECT_TRUE(QFileInfo(dirs.pictures).isDir());
}

// Qt's own save panel on a real X screen: it opens in the proposed folder (never the process's
// working folder), and answers only once its window is gone, so a capture started then cannot
// show it.
TEST(ScreenshotOnXvfb, theSavePanelOpensInPicturesAndAnswersOnceGone)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_SCREENSHOT_XVFB"))
        GTEST_SKIP() << "runs on the Xvfb server of its script";
    UserDirs dirs;
    const QString folder = ScreenshotCaptureStore::saveFolder();
    const QString proposed = folder + QStringLiteral("/Screenshot 2025-01-31T14-05-09Z.png");
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        std::optional<QString> answer;
        bool seenWhenAnswered = true;
        QPointer<QFileDialog> panel;
        DialogFileChooser chooser;
        chooser.chooseSaveFile(QStringLiteral("Save screenshot"), proposed, QStringLiteral("PNG image (*.png)"), nullptr,
                               [&](const QString &path) {
                                   answer = path;
                                   seenWhenAnswered = panel && (panel->isVisible() || (panel->windowHandle()
                                                                                      && panel->windowHandle()->isExposed()));
                               });
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                panel = dialog;
        ASSERT_TRUE(panel);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->windowHandle()));
        EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(folder).canonicalPath());
        EXPECT_NE(QDir(panel->directory()).canonicalPath(), QDir::current().canonicalPath());
        if (accept)
            static_cast<QDialog *>(panel.data())->accept();  // QFileDialog keeps its own accept() protected
        else
            panel->reject();
        EXPECT_FALSE(answer.has_value());  // never while the panel is still on the screen
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
        EXPECT_FALSE(seenWhenAnswered);
        EXPECT_EQ(*answer, accept ? proposed : QString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, 10000));
    }
}

// The real capture program on a real X screen, to a file and to the clipboard.
TEST(ScreenshotOnXvfb, capturesTheScreenToAFileAndToTheClipboard)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_SCREENSHOT_XVFB"))
        GTEST_SKIP() << "runs on the Xvfb server of its script";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("screen.png"));
    RecordingRevealer revealer;
    QtDesktopClipboard desktopClipboard;
    ScreenshotCaptureStore::Environment environment{
        SystemProcessRunner::shared(),
        Scheduler::shared(),
        desktopClipboard,
        revealer,
        [path](const QString &, std::function<void(const QString &)> done) { done(path); },
        {},
        {},
        [] { return std::optional<QRect>(QGuiApplication::primaryScreen()->geometry()); },
        QStringLiteral("/usr/bin/maim")};
    ScreenshotCaptureStore screenshots(environment);
    // Something on the screen: an empty one is one colour, which the store refuses as blank.
    TwoColourWindow window;
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    screenshots.capture(QStringLiteral("screen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screenshots.capturing(); }, 15000));
    EXPECT_EQ(screenshots.message(), QStringLiteral("Saved screen.png"));
    EXPECT_EQ(QImage(path).size(), QGuiApplication::primaryScreen()->geometry().size());

    screenshots.setCopyToClipboard(true);
    screenshots.capture(QStringLiteral("screen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screenshots.capturing(); }, 15000));
    EXPECT_EQ(screenshots.message(), QStringLiteral("Screenshot copied to clipboard."));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QGuiApplication::primaryScreen()->geometry().size());
}

// The desktop's portal in a real GNOME Shell session (its script starts the shell, the portal and
// its GNOME backend, and grants the screenshot ahead): the picture is the screen, saved where the
// user chose, and the portal's own copy is gone.
TEST(ScreenshotOnGnome, theDesktopsPortalTakesThePicture)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_GNOME_PORTAL"))
        GTEST_SKIP() << "runs in the GNOME session of its script";
    // The portal judges the calling process: it carries brimlet's own settings.
    ASSERT_TRUE(applyBrimletProcessSettings());
    const QString path = QDir::home().filePath(QStringLiteral("portal-capture.png"));
    QFile::remove(path);
    RecordingRevealer revealer;
    FakeDesktopClipboard desktopClipboard;
    FakeProcessRunner runner;
    XdgDesktopScreenshotPortal portal;
    ScreenshotCaptureStore::Environment environment{
        runner,
        Scheduler::shared(),
        desktopClipboard,
        revealer,
        [path](const QString &, std::function<void(const QString &)> done) { done(path); },
        {},
        {},
        [] { return std::optional<QRect>(); },
        QStringLiteral("/usr/bin/maim"),
        &portal};
    ScreenshotCaptureStore screenshots(environment);
    const QStringList before = QDir::home().entryList({QStringLiteral("*.png")}, QDir::Files);

    screenshots.capture(QStringLiteral("screen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screenshots.capturing(); }, 90000));
    EXPECT_EQ(screenshots.message(), QStringLiteral("Saved portal-capture.png"));
    const QImage picture(path);
    EXPECT_EQ(picture.size(), QSize(1280, 720)) << "the virtual monitor of the script";
    EXPECT_FALSE(ScreenshotCaptureStore::isBlank(picture));
    EXPECT_TRUE(runner.calls().empty()) << "maim is not run under Wayland";
    QStringList after = QDir::home().entryList({QStringLiteral("*.png")}, QDir::Files);
    after.removeAll(QStringLiteral("portal-capture.png"));
    EXPECT_EQ(after, before) << "the portal's own copy is not left behind";

    screenshots.setCopyToClipboard(true);
    screenshots.capture(QStringLiteral("screen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screenshots.capturing(); }, 90000));
    EXPECT_EQ(screenshots.message(), QStringLiteral("Screenshot copied to clipboard."));
    ASSERT_FALSE(desktopClipboard.images.isEmpty());
    EXPECT_EQ(desktopClipboard.images.back().size(), QSize(1280, 720));
}

// On a bus where no portal runs, the capture is refused with a sentence; nothing is saved.
TEST(ScreenshotPortalAbsent, noPortalRefusesWithASentence)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_PRIVATE_BUS"))
        GTEST_SKIP() << "runs on the private bus of its script";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shot.png"));
    RecordingRevealer revealer;
    FakeDesktopClipboard desktopClipboard;
    FakeProcessRunner runner;
    XdgDesktopScreenshotPortal portal;
    ScreenshotCaptureStore::Environment environment{
        runner, Scheduler::shared(), desktopClipboard, revealer,
        [path](const QString &, std::function<void(const QString &)> done) { done(path); },
        {}, {}, [] { return std::optional<QRect>(); }, QStringLiteral("/usr/bin/maim"), &portal};
    ScreenshotCaptureStore screenshots(environment);
    screenshots.capture(QStringLiteral("area"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screenshots.capturing(); }, 15000));
    EXPECT_EQ(screenshots.message(),
              QStringLiteral("Screen capture is unavailable: in a Wayland session it goes through the desktop's "
                             "screenshot portal (xdg-desktop-portal), and none answers."));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(runner.calls().empty());
}
