#include "DefaultsStore.h"
#include "FakeSettingsEnvironment.h"
#include "RecognitionSettingsModel.h"
#include "SettingsMetrics.h"
#include "SwipeHostingView.h"
#include "SettingsWindowDriving.h"
#include "SettingsWindowHost.h"
#include "SettingsWindowModel.h"
#include "TestWait.h"

#include <QImage>
#include <QProcess>
#include <QQmlComponent>
#include <QScopeGuard>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const bool settingsInScratchFolder = keepSettingsInScratchFolder();

void sendWheel(QQuickWindow &window, QPoint pixelDelta, QPoint angleDelta, Qt::ScrollPhase phase)
{
    const QPointF at(window.width() / 2.0, window.height() / 2.0);
    QWheelEvent event(at, window.mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier, phase, false);
    QCoreApplication::sendEvent(&window, &event);
}

struct WindowFixture : ::testing::Test {
    BrimletSettings &settings = *BrimletSettings::shared();
    FakeSettingsEnvironment environment{settings};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    void SetUp() override
    {
        ASSERT_TRUE(settingsInScratchFolder);
        settings.setHasCompletedOnboarding(true);
        environment.makeCoordinator();
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/SettingsWindow/SettingsWindow.qml"_s));
        ASSERT_TRUE(component.isReady()) << qPrintable(component.errorString());
        QObject *object = component.createWithInitialProperties({{u"environment"_s, QVariant::fromValue<QObject *>(&environment)}});
        ASSERT_TRUE(object) << qPrintable(component.errorString());
        window.reset(qobject_cast<QQuickWindow *>(object));
        ASSERT_TRUE(window);
    }
    void TearDown() override { window.reset(); }

    void show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
    }
    QQuickItem *item(const char *name) const { return findItem(window->contentItem(), QString::fromLatin1(name)); }
    void click(QQuickItem *target) { clickItem(*window, target); }
};

} // namespace

TEST_F(WindowFixture, opensOnTheLockedGeneralPageAndBuildsNothingWhileHidden)
{
    EXPECT_EQ(window->title(), u"Brimlet Settings");
    EXPECT_EQ(window->size(), QSize(500, 620));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(item("tabBar"), nullptr);

    show();
    ASSERT_NE(item("tabBar"), nullptr);
    QQuickItem *locked = item("lockedState");
    QQuickItem *unlocked = item("unlockedState");
    ASSERT_TRUE(locked && unlocked);
    EXPECT_TRUE(shows(locked));
    EXPECT_FALSE(shows(unlocked));
    EXPECT_FALSE(unlocked->isEnabled());
    EXPECT_EQ(findItem(item("sessionLockButton"), u"sessionTitle"_s)->property("text").toString(), u"Session locked");

    // Unlocking from the header shows the page's controls.
    click(item("sessionLockButton"));
    EXPECT_TRUE(environment.poc.isSessionUnlocked());
    EXPECT_EQ(findItem(item("sessionLockButton"), u"sessionTitle"_s)->property("text").toString(), u"Session unlocked");
    EXPECT_TRUE(item("unlockedState")->isEnabled());
    EXPECT_EQ(item("statusRow")->property("subtitle").toString(), u"Current scan status");
    EXPECT_EQ(item("detectionSlider")->property("valueLabel").toString(),
              QString::number(settings.faceDetectionSeconds()) + u's');
}

TEST_F(WindowFixture, tabsSwitchPagesAndOnlyTheSelectedOneShowsItsTitle)
{
    show();
    QQuickItem *about = item("tab_about");
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(findItem(about, u"tabTitle"_s)->isVisible());
    EXPECT_TRUE(findItem(item("tab_general"), u"tabTitle"_s)->isVisible());
    const qreal generalWidth = item("tab_general")->width();
    click(about);
    EXPECT_TRUE(findItem(item("tab_about"), u"tabTitle"_s)->isVisible());
    EXPECT_FALSE(findItem(item("tab_general"), u"tabTitle"_s)->isVisible());
    EXPECT_LT(item("tab_general")->width(), generalWidth);
    ASSERT_NE(item("versionLine"), nullptr);
    EXPECT_TRUE(item("versionLine")->property("text").toString().startsWith(u"Version "));
    EXPECT_EQ(item("tab_debugFaceLab"), nullptr);

    // Five taps on the brand mark add the lab as the last tab.
    for (int i = 0; i < 5; ++i)
        click(item("brandMark"));
    EXPECT_TRUE(environment.isDebugSectionRevealed());
    ASSERT_NE(item("tab_debugFaceLab"), nullptr);
    EXPECT_EQ(findItem(item("updatesRow"), u"rowActionButton"_s)->property("title").toString(), u"Not configured");
    EXPECT_TRUE(shows(item("updatesCaption")));
    environment.updater.setCanCheck(true);
    EXPECT_EQ(findItem(item("updatesRow"), u"rowActionButton"_s)->property("title").toString(), u"Check");
    EXPECT_FALSE(shows(item("updatesCaption")));
    click(findItem(item("uninstallRow"), u"rowActionButton"_s));
    EXPECT_EQ(environment.uninstallPrompts, 1);
}

// At rest the About page ends above the floating tab bar: its "Uninstall…" button is not under it.
TEST_F(WindowFixture, theAboutPagesUninstallButtonIsClearOfTheTabBar)
{
    show();
    click(item("tab_about"));
    QQuickItem *scroller = item("pageScroller");
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->property("contentY").toReal(), 0);
    QQuickItem *button = findItem(item("uninstallRow"), u"rowActionButton"_s);
    ASSERT_NE(button, nullptr);
    const qreal buttonBottom = button->mapToScene(QPointF(0, button->height())).y();
    const qreal barTop = item("tabBar")->mapToScene(QPointF(0, 0)).y();
    EXPECT_LE(buttonBottom, barTop) << "the button ends at " << buttonBottom << ", the tab bar begins at " << barTop;
}

TEST_F(WindowFixture, trackpadSwipesOfItsOwnWindowSwitchTabs)
{
    show();
    QObject *model = window->property("windowModel").value<QObject *>();
    ASSERT_NE(model, nullptr);
    sendWheel(*window, {-40, 0}, {-120, 0}, Qt::ScrollBegin);
    EXPECT_EQ(model->property("selection").toString(), u"utilities");
    // The same gesture goes on: no second switch.
    sendWheel(*window, {-200, 0}, {-600, 0}, Qt::ScrollUpdate);
    EXPECT_EQ(model->property("selection").toString(), u"utilities");
    // A classic wheel has no pixel delta and never switches.
    sendWheel(*window, {}, {-120, 0}, Qt::NoScrollPhase);
    sendWheel(*window, {}, {-120, 0}, Qt::NoScrollPhase);
    EXPECT_EQ(model->property("selection").toString(), u"utilities");
    // Another window's gesture is not ours.
    QQuickWindow other;
    other.resize(100, 100);
    SwipeHostingView otherView;
    sendWheel(other, {40, 0}, {120, 0}, Qt::ScrollBegin);
    EXPECT_EQ(model->property("selection").toString(), u"utilities");
    sendWheel(*window, {40, 0}, {120, 0}, Qt::ScrollBegin);
    EXPECT_EQ(model->property("selection").toString(), u"general");
}

TEST_F(WindowFixture, anUnfinishedOnboardingClosesTheWindowAndItReopensOnGeneral)
{
    show();
    click(item("tab_about"));
    settings.setHasCompletedOnboarding(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(item("tabBar"), nullptr);

    // Shown again while unfinished: it closes itself, on the turn after it appeared.
    window->show();
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); })) << "the window stayed open";

    settings.setHasCompletedOnboarding(true);
    show();
    QObject *model = window->property("windowModel").value<QObject *>();
    EXPECT_EQ(model->property("selection").toString(), u"general");
    ASSERT_NE(item("lockedState"), nullptr);
}

TEST_F(WindowFixture, theFourSessionPagesShowTheirUnlockedControlsOverTheStores)
{
    environment.enrol({namedPerson(u"Ada <b>L</b>"_s)});
    environment.vault.setUnlocked(true);
    environment.vault.setHasPassword(true);
    show();

    click(item("tab_yourFace"));
    ASSERT_NE(item("enrolledState"), nullptr);
    EXPECT_TRUE(shows(item("enrolledState")));
    EXPECT_FALSE(shows(item("lockedState")));
    QQuickItem *name = item("identityName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), u"Ada <b>L</b>");
    EXPECT_EQ(name->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(item("tickStrip")->width(), 3.5);
    click(item("recaptureButton"));
    EXPECT_EQ(environment.flowStarts, QStringList{u"recapture Ada <b>L</b>"_s});
    // The delete button only asks.
    click(item("deleteButton"));
    EXPECT_EQ(environment.faces.identities().size(), 1);
    QObject *question = window->findChild<QObject *>(u"deleteConfirmation"_s);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->property("opened").toBool() || question->property("visible").toBool());
    QMetaObject::invokeMethod(question, "close");
    QCoreApplication::processEvents();
    EXPECT_EQ(environment.faces.identities().size(), 1);

    click(item("tab_password"));
    ASSERT_NE(item("autoLockSlider"), nullptr);
    EXPECT_TRUE(shows(item("autoLockSlider")));
    EXPECT_FALSE(shows(item("noPasswordState")));
    EXPECT_EQ(item("autoLockSlider")->property("valueLabel").toString(), u"30 days");

    click(item("tab_camera"));
    ASSERT_NE(item("showPreviewButton"), nullptr);
    EXPECT_TRUE(shows(item("showPreviewButton")));
    EXPECT_TRUE(shows(item("headerActionButton")));
    click(item("showPreviewButton"));
    ASSERT_TRUE(environment.previewSource);
    EXPECT_TRUE(environment.previewSource->isSessionRunning());
    QPointer<FakeCameraSource> preview = environment.previewSource;
    // Leaving the page stops its camera.
    click(item("tab_recognition"));
    EXPECT_TRUE(!preview || !preview->isSessionRunning());
    EXPECT_FALSE(shows(item("headerActionButton")));
    ASSERT_NE(item("matchConfidenceSlider"), nullptr);
    EXPECT_EQ(item("matchConfidenceSlider")->property("index").toDouble(),
              RecognitionSettingsModel::nearestPreset(settings.matchThreshold(), RecognitionSettingsModel::matchThresholdPresets));
    EXPECT_TRUE(shows(item("livenessModePicker")));

    // Locking hides every control behind the locked state.
    environment.vault.setUnlocked(false);
    environment.poc.refreshCredentialStatus();
    EXPECT_TRUE(item("lockedState")->isEnabled());
    EXPECT_FALSE(item("unlockedState")->isEnabled());
}

// The real window under a window manager (openbox) on Xvfb, driven through the X server.
namespace {

bool underWindowManager()
{
    return qEnvironmentVariable("BRIMLET_WINDOW_MANAGER") == u"openbox";
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString windowProperty(const QQuickWindow &window, const QString &name)
{
    return run(u"xprop"_s, {u"-id"_s, QString::number(window.winId()), name});
}

QPoint framePosition(const QQuickWindow &window)
{
    // The window's own origin on the root, as the server has it.
    const QString info = run(u"xwininfo"_s, {u"-id"_s, QString::number(window.winId())});
    const auto field = [&](QStringView label) {
        const qsizetype at = info.indexOf(label);
        return at < 0 ? -1 : info.mid(at + label.size()).section(u'\n', 0, 0).trimmed().toInt();
    };
    return {field(u"Absolute upper-left X:"), field(u"Absolute upper-left Y:")};
}

void xdotool(const QStringList &arguments)
{
    ASSERT_EQ(QProcess::execute(u"xdotool"_s, arguments), 0);
}

} // namespace

TEST_F(WindowFixture, onXvfbItHasNoTitleBarAndMovesByItsTopStripAndCloses)
{
    if (!underWindowManager())
        GTEST_SKIP() << "runs only under the window manager of its own CTest entry";
    window->setPosition(100, 80);
    show();
    ASSERT_TRUE(waitUntil([&] { return !windowProperty(*window, u"_NET_FRAME_EXTENTS"_s).contains(u"not found"); }));
    // The window manager draws no frame around it.
    EXPECT_EQ(windowProperty(*window, u"_NET_FRAME_EXTENTS"_s), u"_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0");
    // No compositor here: nothing is asked of one, and the backdrop is opaque.
    EXPECT_FALSE(windowProperty(*window, u"_KDE_NET_WM_BLUR_BEHIND_REGION"_s).contains(u" = "));

    const QPoint before = framePosition(*window);
    // A press in the empty part of the top strip, dragged 120 px right and 60 down, as a hand would.
    const QPoint grab = before + QPoint(250, 20);
    const QPoint target = grab + QPoint(120, 60);
    xdotool({u"mousemove"_s, QString::number(grab.x()), QString::number(grab.y()), u"mousedown"_s, u"1"_s});
    // The hand moves on once the press has reached the window, as a person's would a moment later.
    QQuickItem *strip = item("titleBarDragArea");
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(waitUntil([&] { return strip->property("pressedAt").toPointF() == QPointF(250, 20); }));
    // The window manager takes the move over once it has the window's request, which on a busy
    // machine can come after the first moves: the hand goes on moving until the window follows, and
    // lets go only once the window is where the hand is.
    bool follows = false;
    for (int step = 1; step <= 40 && !follows; ++step) {
        xdotool({u"mousemove"_s, QString::number(grab.x() + 2 * step), QString::number(grab.y() + step)});
        follows = waitUntil([&] { return framePosition(*window) != before; }, 250);
    }
    ASSERT_TRUE(follows) << "the window manager never moved the window";
    xdotool({u"mousemove"_s, QString::number(target.x()), QString::number(target.y())});
    EXPECT_TRUE(waitUntil([&] { return framePosition(*window) == before + QPoint(120, 60); }));
    xdotool({u"mouseup"_s, u"1"_s});
    // Let go, it stays where it was put.
    EXPECT_FALSE(waitUntil([&] { return framePosition(*window) != before + QPoint(120, 60); }, 300));

    // The close button at the top left.
    QQuickItem *close = item("windowControl-close");
    ASSERT_NE(close, nullptr);
    const QPoint at = framePosition(*window) + close->mapToScene({6, 6}).toPoint();
    xdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s});
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
}

TEST_F(WindowFixture, onXvfbUnderABlurringCompositorItAsksForBlurAndSaturation)
{
    if (!underWindowManager())
        GTEST_SKIP() << "runs only under the window manager of its own CTest entry";
    // A compositing manager, and the announcement KWin makes on the root when its blur effect runs.
    QProcess compositor;
    compositor.start(u"xcompmgr"_s, {});
    ASSERT_TRUE(compositor.waitForStarted());
    ASSERT_TRUE(waitUntil([] {
        return !run(u"xprop"_s, {u"-root"_s, u"-len"_s, u"0"_s}).isEmpty()
               && QProcess::execute(u"sh"_s, {u"-c"_s, u"xprop -root | grep -q _NET_WM_CM_S0 || xwininfo -root -tree | grep -q xcompmgr || true"_s}) == 0;
    }));
    ASSERT_EQ(QProcess::execute(u"xprop"_s, {u"-root"_s, u"-f"_s, u"_KDE_NET_WM_BLUR_BEHIND_REGION"_s, u"32c"_s, u"-set"_s,
                                             u"_KDE_NET_WM_BLUR_BEHIND_REGION"_s, u"0"_s}),
              0);
    const auto removeAnnouncement = qScopeGuard([] {
        QProcess::execute(u"xprop"_s, {u"-root"_s, u"-remove"_s, u"_KDE_NET_WM_BLUR_BEHIND_REGION"_s});
    });
    ASSERT_TRUE(waitUntil([] { return SettingsMetrics::create(nullptr, nullptr)->windowsCanSeeThrough(); }));

    // A window made now sees through, and asks for blur and the light appearance's saturation.
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/SettingsWindow/SettingsWindow.qml"_s));
    std::unique_ptr<QQuickWindow> seeThrough(qobject_cast<QQuickWindow *>(
        component.createWithInitialProperties({{u"environment"_s, QVariant::fromValue<QObject *>(&environment)}})));
    ASSERT_TRUE(seeThrough);
    EXPECT_EQ(seeThrough->color().alpha(), 0);
    seeThrough->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(seeThrough.get()));
    ASSERT_TRUE(waitUntil([&] { return windowProperty(*seeThrough, u"_KDE_NET_WM_BLUR_BEHIND_REGION"_s).contains(u" = "); }));
    EXPECT_EQ(windowProperty(*seeThrough, u"_KDE_NET_WM_BLUR_BEHIND_REGION"_s),
              u"_KDE_NET_WM_BLUR_BEHIND_REGION(CARDINAL) = 0, 0, 500, 620");
    const QString contrast = windowProperty(*seeThrough, u"_KDE_NET_WM_BACKGROUND_CONTRAST_REGION"_s);
    // The region, then 16 floats: the first is 1.75 + (1 - 1.75) * 0.2126 = 1.59055.
    const QStringList values = contrast.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    ASSERT_EQ(values.size(), 4 + 16) << contrast.toStdString();
    const uint bits = values.at(4).trimmed().toUInt(nullptr, 0);
    float first = 0;
    std::memcpy(&first, &bits, sizeof first);
    EXPECT_NEAR(first, 1.59055f, 1e-4f);
    EXPECT_TRUE(findItem(seeThrough->contentItem(), u"settingsContent"_s));
    seeThrough.reset();
    compositor.terminate();
    compositor.waitForFinished(5000);
}

// A change that cannot be written shows a banner above every page, with the reason, until it is
// written; here a list kept in a file of its own whose folder cannot be made.
TEST_F(WindowFixture, aFailedSaveShowsABannerAboveThePageUntilItIsWritten)
{
    show();
    QQuickItem *banner = item("saveFailureBanner");
    ASSERT_TRUE(banner);
    EXPECT_FALSE(shows(banner));

    QTemporaryDir dir;
    const QString blocker = dir.filePath(u"blocked"_s);
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    DefaultsStore list(blocker + u"/list.json"_s);
    settings.watchSaves(list);
    list.setBool(u"item"_s, true);
    EXPECT_TRUE(shows(banner));
    EXPECT_EQ(findItem(banner, u"saveFailureText"_s)->property("text").toString(), settings.saveFailureText());
    EXPECT_TRUE(settings.saveFailureText().contains(u"cannot create"_s));

    // Room again: the retry writes it and the banner goes.
    ASSERT_TRUE(QFile::remove(blocker));
    EXPECT_TRUE(list.flush());
    EXPECT_FALSE(shows(banner));
}

// A settings file found damaged at start is said above every page, with where the damaged file is
// kept, until the user has read it ("OK"); it is not said again.
TEST_F(WindowFixture, aDamagedSettingsFileIsSaidAboveThePageUntilRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"defaults.json"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\n  \"format\": 1,\n  \"val");
    }
    DefaultsStore damagedDefaults(path);
    BrimletSettings damaged(damagedDefaults);
    damaged.setHasCompletedOnboarding(true);
    auto *model = window->findChild<SettingsWindowModel *>();
    ASSERT_TRUE(model);
    model->setSettings(&damaged);
    show();
    QQuickItem *banner = item("damagedFileBanner");
    ASSERT_TRUE(banner);
    EXPECT_TRUE(shows(banner));
    const QString text = findItem(banner, u"damagedFileText"_s)->property("text").toString();
    EXPECT_EQ(text, damaged.damagedFileNotice());
    EXPECT_TRUE(text.contains(damagedDefaults.corruptCopyPath()));
    // The whole of it is on screen: the banner is as tall as its text, the button beside it.
    EXPECT_GE(banner->height(), findItem(banner, u"damagedFileText"_s)->height());
    click(item("damagedFileDismiss"));
    EXPECT_FALSE(shows(banner));
    EXPECT_EQ(damaged.damagedFileNotice(), QString());
    model->setSettings(&settings);
    EXPECT_FALSE(shows(banner)) << "a whole file says nothing";
}

// Without a tray the window offers the tray menu's commands above every page, with the shortcuts the
// menu shows, and says how to get a tray on this desktop, locked or not; a tray takes it over.
TEST_F(WindowFixture, withoutATrayItOffersTheMenusCommandsAndSaysHowToGetATray)
{
    int islands = 0;
    int quits = 0;
    environment.menuFallback.setCommands({[&islands] { ++islands; }, [&quits] { ++quits; }});
    show();
    QQuickItem *bar = item("statusMenuFallback");
    QQuickItem *hint = item("trayHint");
    ASSERT_TRUE(bar && hint);
    EXPECT_FALSE(shows(bar));
    EXPECT_FALSE(shows(hint));

    environment.menuFallback.setTrayState(false, true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows(bar));
    EXPECT_TRUE(shows(hint));
    EXPECT_TRUE(hint->property("text").toString().contains(u"gnome-shell-extension-appindicator"_s));
    EXPECT_EQ(item("fallbackIslandButton")->property("shortcut").toString(), u"Ctrl+Alt+U");
    EXPECT_EQ(item("fallbackQuitButton")->property("shortcut").toString(), u"Ctrl+Q");
    click(item("fallbackIslandButton"));
    EXPECT_EQ(islands, 1);
    click(item("fallbackQuitButton"));
    EXPECT_EQ(quits, 1);
    window->requestActivate();
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 2) << "the shortcut shown works in the window";

    environment.menuFallback.setTrayState(true, true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shows(bar));
    EXPECT_FALSE(shows(hint));
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 2);
}

// Without a window manager nothing places a new window: the host centres it on its screen the
// first time, and leaves it where it was moved afterwards.
TEST(SettingsWindowHost, opensCentredOnTheScreenOnceThenStaysWhereItWasLeft)
{
    ASSERT_TRUE(settingsInScratchFolder);
    BrimletSettings::shared()->setHasCompletedOnboarding(true);
    FakeSettingsEnvironment environment{*BrimletSettings::shared()};
    environment.makeCoordinator();
    SettingsWindowHost host(environment);
    ASSERT_TRUE(host.window());
    host.show();
    const QRect available = host.window()->screen()->availableGeometry();
    EXPECT_EQ(host.window()->geometry().center(), available.center());
    EXPECT_NE(host.window()->position(), available.topLeft());

    host.window()->hide();
    host.window()->setPosition(available.topLeft() + QPoint(20, 30));
    host.show();
    EXPECT_EQ(host.window()->position(), available.topLeft() + QPoint(20, 30));
}

// The island opens over every window at the top centre: the settings window opens clear of the
// notch panel's frame where the screen has room, and else with its buttons (at its top left) clear.
TEST(SettingsWindowHost, opensWhereTheIslandDoesNotCoverIt)
{
    const QSize window(500, 620);
    const struct {
        const char *tag;
        QRect available;
        std::optional<QRect> clear;
        QPoint expected;
    } rows[] = {
        {"nothing to keep clear of", QRect(0, 0, 1920, 1080), std::nullopt, QPoint(710, 230)},
        {"tall screen: centred is already clear", QRect(0, 0, 1920, 2400), QRect(653, 0, 614, 673), QPoint(710, 890)},
        {"wide screen: to the left of the notch", QRect(0, 0, 1920, 1080), QRect(653, 0, 614, 673), QPoint(137, 230)},
        {"panel to the left of centre: to its right",
         QRect(0, 0, 1920, 1080), QRect(100, 0, 614, 673), QPoint(730, 230)},
        {"narrow but tall: below", QRect(0, 0, 1100, 1400), QRect(243, 0, 614, 673), QPoint(300, 689)},
        {"small screen: at the left edge", QRect(0, 32, 1280, 688), QRect(333, 0, 614, 673), QPoint(0, 66)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        const QPoint position = SettingsWindowHost::placement(row.available, window, row.clear);
        EXPECT_EQ(position, row.expected);
        EXPECT_TRUE(row.available.contains(QRect(position, window)));
    }
}

// The window has no title bar of the desktop's from its first frame: the flags are set before it
// is first shown, not after.
TEST(SettingsWindowHost, isFramelessFromItsFirstShow)
{
    ASSERT_TRUE(settingsInScratchFolder);
    BrimletSettings::shared()->setHasCompletedOnboarding(true);
    FakeSettingsEnvironment environment{*BrimletSettings::shared()};
    environment.makeCoordinator();
    SettingsWindowHost host(environment);
    ASSERT_TRUE(host.window());
    std::optional<Qt::WindowFlags> flagsWhenShown;
    QObject::connect(host.window(), &QWindow::visibleChanged, host.window(), [&](bool visible) {
        if (visible && !flagsWhenShown)
            flagsWhenShown = host.window()->flags();
    });
    EXPECT_TRUE(host.window()->flags().testFlag(Qt::FramelessWindowHint)) << "before it is shown";
    host.show();
    ASSERT_TRUE(flagsWhenShown.has_value());
    EXPECT_TRUE(flagsWhenShown->testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(flagsWhenShown->testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flagsWhenShown->testFlag(Qt::WindowMinimizeButtonHint));
    host.window()->hide();
}

// Escape and Ctrl+W close the window unless a dialog over it takes Escape; its own close and
// minimise buttons are reached with Tab and pressed with Space.
TEST_F(WindowFixture, closesAndMinimisesFromTheKeyboard)
{
    for (const auto &[tag, key, modifiers] : {std::tuple{"Escape", Qt::Key_Escape, Qt::KeyboardModifiers()},
                                              std::tuple{"Ctrl+W", Qt::Key_W, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        SCOPED_TRACE(tag);
        show();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), key, modifiers);
        EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }, 5000)) << "the window stayed open";
    }

    // A dialog over the page: Escape closes the dialog, the window stays.
    environment.enrol({namedPerson(u"Ada"_s)});
    environment.vault.setUnlocked(true);
    show();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    click(item("tab_yourFace"));
    ASSERT_NE(item("deleteButton"), nullptr);
    click(item("deleteButton"));
    QObject *question = window->findChild<QObject *>(u"deleteConfirmation"_s);
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(waitUntil([&] { return question->property("opened").toBool(); }, 5000));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !question->property("visible").toBool(); }, 5000)) << "the dialog stayed";
    EXPECT_TRUE(window->isVisible()) << "Escape went past the dialog";
    // Once it is gone, Escape is the window's again; shown anew for the buttons below.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }, 5000));
    show();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // Tab reaches the window's own buttons; Space presses them.
    const auto focusOn = [&](const QString &name) {
        for (int i = 0; i < 200; ++i) {
            QQuickItem *focused = window->activeFocusItem();
            if (focused && focused->objectName() == name)
                return true;
            QTest::keyClick(window.get(), Qt::Key_Tab);
        }
        return false;
    };
    ASSERT_TRUE(focusOn(u"windowControl-minimise"_s));
    EXPECT_TRUE(findItem(item("windowControl-minimise"), u"focusRing"_s)->isVisible()) << "the focus is shown";
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return window->windowStates().testFlag(Qt::WindowMinimized); }, 5000));
    window->showNormal();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(focusOn(u"windowControl-close"_s));
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }, 5000));
}

// Rows scrolled under the header must not show through behind the floating session pill: the
// header's row is the window's own surface, whatever lies beneath.
TEST_F(WindowFixture, rowsScrolledUnderTheHeaderDoNotShowThrough)
{
    environment.vault.setUnlocked(true);
    environment.vault.setHasPassword(true);
    show();
    click(item("tab_recognition"));
    QQuickItem *scroller = item("pageScroller");
    ASSERT_NE(scroller, nullptr);
    const QImage before = window->grabWindow();
    // The page's first group, a lighter panel than the window, moves up under the header's row.
    scroller->setProperty("contentY", 44);
    QCoreApplication::processEvents();
    const QImage after = window->grabWindow();
    ASSERT_FALSE(after.isNull());
    const qreal scale = after.width() / qreal(window->width());
    // Beside the pill, at the header row's middle and near its bottom edge.
    for (const int y : {26, 46}) {
        SCOPED_TRACE(y);
        const QPoint at(int(24 * scale), int(y * scale));
        EXPECT_EQ(after.pixelColor(at), before.pixelColor(at)) << "what scrolled beneath shows through";
    }
}
