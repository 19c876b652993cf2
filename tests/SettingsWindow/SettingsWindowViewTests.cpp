#include "FakeSettingsEnvironment.h"
#include "RecognitionSettingsModel.h"
#include "SwipeHostingView.h"
#include "SettingsWindowHost.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The window's pages use the process's settings model: keep its file in a folder of this run.
const bool settingsInScratchFolder = [] {
    static QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    return true;
}();

QQuickItem *find(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = find(child, name))
            return found;
    return nullptr;
}

bool shows(QQuickItem *item)
{
    for (QQuickItem *at = item; at; at = at->parentItem())
        if (!at->isVisible() || at->opacity() == 0)
            return false;
    return true;
}

FaceIdentity namedPerson(const QString &name)
{
    FaceSample sample;
    sample.embedding = std::vector<float>(512, 0.1f);
    sample.quality = 0.9f;
    FaceIdentity identity;
    identity.name = name;
    identity.samples = {sample};
    identity.modelIdentifier = u"arcface-r100"_s;
    return identity;
}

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
    QQuickItem *item(const char *name) const { return find(window->contentItem(), QString::fromLatin1(name)); }
    // As a user would: the page is scrolled until the target sits in its upper part, clear of the
    // floating tab bar, then clicked.
    void click(QQuickItem *target)
    {
        for (QQuickItem *at = target->parentItem(); at; at = at->parentItem()) {
            if (!at->inherits("QQuickFlickable"))
                continue;
            auto *content = at->property("contentItem").value<QQuickItem *>();
            const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
            const qreal most = std::max<qreal>(0, at->property("contentHeight").toReal() - at->height());
            at->setProperty("contentY", std::clamp<qreal>(y - at->height() / 3, 0, most));
            QCoreApplication::processEvents();
            break;
        }
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
        QCoreApplication::processEvents();
    }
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
    EXPECT_EQ(find(item("sessionLockButton"), u"sessionTitle"_s)->property("text").toString(), u"Session locked");

    // Unlocking from the header shows the page's controls.
    click(item("sessionLockButton"));
    EXPECT_TRUE(environment.poc.isSessionUnlocked());
    EXPECT_EQ(find(item("sessionLockButton"), u"sessionTitle"_s)->property("text").toString(), u"Session unlocked");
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
    EXPECT_FALSE(find(about, u"tabTitle"_s)->isVisible());
    EXPECT_TRUE(find(item("tab_general"), u"tabTitle"_s)->isVisible());
    const qreal generalWidth = item("tab_general")->width();
    click(about);
    EXPECT_TRUE(find(item("tab_about"), u"tabTitle"_s)->isVisible());
    EXPECT_FALSE(find(item("tab_general"), u"tabTitle"_s)->isVisible());
    EXPECT_LT(item("tab_general")->width(), generalWidth);
    ASSERT_NE(item("versionLine"), nullptr);
    EXPECT_TRUE(item("versionLine")->property("text").toString().startsWith(u"Version "));
    EXPECT_EQ(item("tab_debugFaceLab"), nullptr);

    // Five taps on the brand mark add the lab as the last tab.
    for (int i = 0; i < 5; ++i)
        click(item("brandMark"));
    EXPECT_TRUE(environment.isDebugSectionRevealed());
    ASSERT_NE(item("tab_debugFaceLab"), nullptr);
    EXPECT_EQ(find(item("updatesRow"), u"rowActionButton"_s)->property("title").toString(), u"Not configured");
    EXPECT_TRUE(shows(item("updatesCaption")));
    environment.updater.setCanCheck(true);
    EXPECT_EQ(find(item("updatesRow"), u"rowActionButton"_s)->property("title").toString(), u"Check");
    EXPECT_FALSE(shows(item("updatesCaption")));
    click(find(item("uninstallRow"), u"rowActionButton"_s));
    EXPECT_EQ(environment.uninstallPrompts, 1);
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

    // Shown again while unfinished: closed at once.
    window->show();
    QTest::qWait(10);
    EXPECT_FALSE(window->isVisible());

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
