#include "FaceLabPageModel.h"
#include "FakeSettingsEnvironment.h"
#include "LogCapture.h"
#include "SettingsWindowDriving.h"
#include "SettingsWindowHost.h"
#include "TestWait.h"
#include "ToolStandIns.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The settings window as the application shows it, through its host and the host's own engine,
// over the fake application and the stores the island's tools and the Utilities page bind.
struct SettingsPagesRig {
    LogCapture log;
    BrimletSettings &settings = *BrimletSettings::shared();
    ToolStandIns tools;
    FakeSettingsEnvironment environment{settings};
    std::unique_ptr<SettingsWindowHost> host;
    // How often the sources have changed, for changes that differ each time.
    int changes = 0;
    // What a page's source had done before the press, for a press that adds to it.
    qsizetype before = 0;

    // The session is unlocked and a password is stored: the pages show their controls.
    SettingsPagesRig()
    {
        settings.setHasCompletedOnboarding(true);
        environment.makeCoordinator();
        environment.vault.setUnlocked(true);
        environment.vault.setHasPassword(true);
    }
    ~SettingsPagesRig() { host.reset(); }

    QQuickWindow &window() const { return *host->window(); }
    QQuickItem *item(const QString &name) const { return findItem(window().contentItem(), name); }

    void open()
    {
        if (!host)
            host = std::make_unique<SettingsWindowHost>(environment);
        ASSERT_TRUE(host->window());
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        QCoreApplication::processEvents();
    }
    void close()
    {
        window().close();
        QCoreApplication::processEvents();
    }
    // Through its tab, as a user would; the face lab is made once its tab has been drawn.
    void showTab(const QString &tab)
    {
        QQuickItem *button = item(u"tab_"_s + tab);
        ASSERT_TRUE(button) << "no tab " << tab.toStdString();
        clickItem(window(), button);
        QObject *model = window().property("windowModel").value<QObject *>();
        ASSERT_EQ(model->property("selection").toString(), tab);
        if (tab == u"debugFaceLab") {
            ASSERT_TRUE(waitUntil([&] { return item(u"faceLabLoader"_s)->property("status").toInt() == 1; }));
        }
    }
    // The named items, each found within the one before.
    QQuickItem *control(const QStringList &path) const
    {
        QQuickItem *at = window().contentItem();
        for (const QString &name : path) {
            at = findItem(at, name);
            if (!at)
                return nullptr;
        }
        return at;
    }
};

// One settings page in one of its modes.
struct PageMode {
    const char *tag;
    QString tab;
    // The sources as the page first finds them; before the window is made.
    std::function<void(SettingsPagesRig &)> arrange;
    // The sources changing while the page shows. Rows may come, go and move.
    std::function<void(SettingsPagesRig &)> reshape;
    // A change of what the rows show that leaves every row where it is; it comes between the
    // press of the control and its release too.
    std::function<void(SettingsPagesRig &)> change;
    // Pressed in turn before the control (the pill that opens a menu), each a path of names.
    QList<QStringList> opening;
    // The page's first control, as a path of names, each found within the one before.
    QStringList control;
    // Whether its press reached what it acts on.
    std::function<bool(SettingsPagesRig &)> reached;
    // Just before the press: notes what the source had done (SettingsPagesRig::before).
    std::function<void(SettingsPagesRig &)> beforePress = {};
};

ScreenInfo display(const QString &id, const QString &name, bool builtIn)
{
    ScreenInfo screen;
    screen.displayID = id;
    screen.name = name;
    screen.frame = QRectF(0, 0, 1920, 1080);
    screen.isBuiltIn = builtIn;
    return screen;
}

void nothing(SettingsPagesRig &) {}

// Another identity enrolled, as a flow started elsewhere does; it comes last.
void enrolAnother(SettingsPagesRig &rig)
{
    const FaceIdentity person = namedPerson(u"Person %1"_s.arg(++rig.changes));
    ASSERT_TRUE(rig.environment.faces.commitEnrollment(std::nullopt, person.name, person.samples,
                                                       {person.modelIdentifier, 512}));
}

// The last identity's switch flipped elsewhere (the face lab, another window).
void flipLastIdentity(SettingsPagesRig &rig)
{
    const FaceIdentity last = rig.environment.faces.identities().last();
    ASSERT_TRUE(rig.environment.faces.setEnabled(!last.isEnabled, last.id));
}

void copyText(SettingsPagesRig &rig, const QString &text)
{
    rig.tools.desktopClipboard.copyFromElsewhere(text);
    rig.tools.clock.advance(ClipboardShelfStore::pollInterval);
}

// The oldest copy goes: the store announces its list, the listed rows stay where they are.
void dropOldestCopy(SettingsPagesRig &rig)
{
    rig.tools.shelf.removeClipboardItem(ClipboardShelfEntry(rig.tools.shelf.clipboardItems().last()));
}

// The lab the window shows now; none while its tab is not shown.
FaceLabPageModel *faceLab(SettingsPagesRig &rig)
{
    QQuickItem *loader = rig.item(u"faceLabLoader"_s);
    const auto *page = loader ? loader->property("item").value<QObject *>() : nullptr;
    return page ? page->property("model").value<FaceLabPageModel *>() : nullptr;
}

// The lab's threshold moves (a slider dragged, a suggestion taken): nothing it lists changes.
void nudgeThreshold(SettingsPagesRig &rig)
{
    if (FaceLabPageModel *lab = faceLab(rig))
        lab->setThreshold(0.5 + 0.01 * (++rig.changes % 10));
}

// The page opens, its sources change while it shows, another page shows and then it again, the
// window closes and opens again on it, and its first control is pressed while its sources change
// once more: nothing crashes, no view warns, and the press reaches its target.
void walk(const PageMode &mode)
{
    SettingsPagesRig rig;
    mode.arrange(rig);
    rig.open();
    rig.showTab(mode.tab);
    mode.reshape(rig);
    mode.change(rig);
    QCoreApplication::processEvents();

    rig.showTab(mode.tab == u"general" ? u"about"_s : u"general"_s);
    mode.change(rig);
    rig.showTab(mode.tab);
    mode.reshape(rig);
    QCoreApplication::processEvents();

    rig.close();
    mode.change(rig);
    rig.open();
    rig.showTab(mode.tab);
    mode.change(rig);
    QCoreApplication::processEvents();

    for (const QStringList &path : mode.opening) {
        QQuickItem *opener = rig.control(path);
        ASSERT_TRUE(opener) << "no " << path.join(u'/').toStdString();
        clickItem(rig.window(), opener);
    }
    QQuickItem *control = rig.control(mode.control);
    ASSERT_TRUE(control) << "no " << mode.control.join(u'/').toStdString();
    ASSERT_TRUE(shows(control)) << mode.control.join(u'/').toStdString() << " is hidden";
    frame(rig.window());
    scrollIntoView(control);
    frame(rig.window());
    if (mode.beforePress)
        mode.beforePress(rig);
    const QPoint at = centreOf(control);
    QTest::mousePress(&rig.window(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    mode.change(rig);
    QCoreApplication::processEvents();
    QTest::mouseRelease(&rig.window(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_TRUE(mode.reached(rig)) << "the press on " << mode.control.join(u'/').toStdString() << " was lost";

    rig.close();
    QStringList warnings = rig.log.warnings();
    // The offscreen platform cannot raise a window, which the host asks for as it shows it.
    warnings.removeAll(u"default: This plugin does not support raise()"_s);
    EXPECT_EQ(warnings, QStringList());
}

} // namespace

TEST(SettingsPagesReopened, everyPageSurvivesChangesLeavingAndReopeningAndKeepsItsPresses)
{
    ASSERT_TRUE(keepSettingsInScratchFolder());
    const auto oneDisplay = [](SettingsPagesRig &rig) {
        rig.environment.screens.setScreens({display(u"1"_s, u"Built-in"_s, true)});
    };
    const auto twoDisplays = [](SettingsPagesRig &rig) {
        rig.settings.setPreferredDisplayID(QString());
        rig.environment.screens.setScreens({display(u"1"_s, u"Built-in"_s, true), display(u"41"_s, u"Studio Display"_s, false)});
    };
    const auto projectorComesAndGoes = [](SettingsPagesRig &rig) {
        QList<ScreenInfo> screens = rig.environment.screens.screens();
        if (screens.size() < 3)
            screens.append(display(u"52"_s, u"Projector"_s, false));
        else
            screens.removeLast();
        rig.environment.screens.setScreens(screens);
    };
    // The screens are announced again (a resolution changed) and the stored name changes.
    const auto screensAnnounced = [](SettingsPagesRig &rig) {
        rig.environment.screens.setScreens(rig.environment.screens.screens());
        rig.settings.setExternalDisplayCameraID(u"choice %1"_s.arg(++rig.changes));
    };
    const auto twoCameras = [](SettingsPagesRig &rig) {
        rig.settings.setDefaultCameraID(QString());
        rig.environment.cameraDevices = {{u"builtin"_s, u"Integrated Camera"_s, true}, {u"usb"_s, u"USB Camera"_s, false}};
    };
    // Another context's camera is chosen elsewhere (the setup flow): its label changes.
    const auto otherCameraChosen = [](SettingsPagesRig &rig) {
        rig.settings.setExternalDisplayCameraID(++rig.changes % 2 ? u"builtin"_s : u"usb"_s);
    };
    const auto twoIdentities = [](SettingsPagesRig &rig) {
        rig.environment.enrol({namedPerson(u"Ada"_s), namedPerson(u"Grace"_s)});
    };
    const auto withCopies = [](SettingsPagesRig &rig) {
        rig.tools.shelf.setClipboardHistoryEnabled(true);
        rig.tools.shelf.startMonitoring();
        for (int copy = 1; copy <= 12; ++copy)
            copyText(rig, u"copy %1"_s.arg(copy));
    };
    const auto withFiles = [](SettingsPagesRig &rig) {
        static QTemporaryDir folder;
        QList<QUrl> files;
        for (int file = 1; file <= 12; ++file) {
            const QString path = folder.filePath(u"file-%1.txt"_s.arg(file));
            QFile(path).open(QIODevice::WriteOnly);
            files.append(QUrl::fromLocalFile(path));
        }
        rig.tools.shelf.addFiles(files);
    };
    const auto dropOldestFile = [](SettingsPagesRig &rig) {
        rig.tools.shelf.removeFile(ShelfFileEntry(rig.tools.shelf.files().last()));
    };
    const auto chatInstalled = [](SettingsPagesRig &rig) {
        rig.tools.registry.addDesktopEntry(u"chatgpt"_s);
        rig.tools.aiDetector.refresh();
    };
    // The application starts or stops: its row says so, in its place.
    const auto chatStartsOrStops = [](SettingsPagesRig &rig) {
        if (++rig.changes % 2)
            rig.tools.processes.start(u"chatgpt"_s);
        else
            rig.tools.processes.stopAll();
        rig.tools.aiDetector.refresh();
    };
    const auto twoFans = [](SettingsPagesRig &rig) {
        rig.tools.hwmon.setFans({{2100, 1500, 5900, 2100}, {2200, 1400, 6000, 2200}});
        rig.tools.monitor->refresh();
    };
    const auto thirdFanComesAndGoes = [](SettingsPagesRig &rig) {
        if (rig.tools.monitor->fanReadings().size() < 3)
            rig.tools.hwmon.setFans({{2100, 1500, 5900, 2100}, {2200, 1400, 6000, 2200}, {900}});
        else
            rig.tools.hwmon.setFans({{2100, 1500, 5900, 2100}, {2200, 1400, 6000, 2200}});
        rig.tools.monitor->refresh();
    };
    const auto fansSpeedUp = [](SettingsPagesRig &rig) {
        const double rpm = 2000 + 37 * ++rig.changes;
        std::vector<FakeHwmonFans::Fan> fans{{rpm, 1500, 5900, rpm}, {rpm + 100, 1400, 6000, rpm}};
        if (rig.tools.monitor->fanReadings().size() > 2)
            fans.push_back({900});
        rig.tools.hwmon.setFans(fans);
        rig.tools.monitor->refresh();
    };
    const auto labWithIdentities = [](SettingsPagesRig &rig) {
        rig.environment.setIsDebugSectionRevealed(true);
        rig.environment.enrol({namedPerson(u"Ada"_s), namedPerson(u"Grace"_s)});
    };
    const auto keepsAwake = [](SettingsPagesRig &rig) { return rig.tools.focus.keepAwake(); };
    const QString firstSection = IslandSectionDefinition::catalogue().first().id;
    const auto firstSectionMovedDown = [firstSection](SettingsPagesRig &rig) {
        return rig.tools.preferences.sectionOrder().indexOf(firstSection) == 1;
    };
    // Sections further down change places, or are switched, from the island's own list.
    const auto sectionsFurtherDownChange = [](SettingsPagesRig &rig) {
        const QStringList order = rig.tools.preferences.sectionOrder();
        rig.tools.preferences.move(order[10], 1);
        rig.tools.preferences.setEnabled(!rig.tools.preferences.isEnabled(order[14]), order[14]);
    };
    // The last quick tool goes and comes back at the end.
    const auto lastToolGoesAndComes = [](SettingsPagesRig &rig) {
        const QString last = rig.tools.preferences.homeToolIDs().last();
        rig.tools.preferences.toggleHomeTool(last);
        rig.tools.preferences.toggleHomeTool(last);
    };
    const auto weekOfEvents = [](SettingsPagesRig &rig) {
        const QDateTime now = rig.tools.clock.wallNow();
        rig.tools.calendar.records = {{u"standup"_s, u"Standup"_s, now.addDays(1), now.addDays(1).addSecs(900), false, {}},
                                      {u"dentist"_s, u"Dentist"_s, now.addDays(2), now.addDays(2).addSecs(3600), false,
                                       u"Main Street 4"_s}};
        rig.tools.calendarStore.refreshCalendar();
    };
    // An event is added, then taken out again, further down the week.
    const auto eventComesAndGoes = [](SettingsPagesRig &rig) {
        const QDateTime now = rig.tools.clock.wallNow();
        if (rig.tools.calendar.records.size() < 3)
            rig.tools.calendar.records.append({u"review"_s, u"Review"_s, now.addDays(3), now.addDays(3).addSecs(1800), false, {}});
        else
            rig.tools.calendar.records.removeLast();
        rig.tools.calendarStore.refreshCalendar();
    };

    const PageMode modes[] = {
        {"general: one display", u"general"_s, oneDisplay, nothing, oneDisplay, {}, {u"launchAtLoginToggle"_s},
         [](SettingsPagesRig &rig) { return rig.environment.launchAtLogin; }},
        {"general: a display chosen while displays come and go", u"general"_s, twoDisplays, projectorComesAndGoes,
         screensAnnounced, {{u"displayPill"_s}}, {u"displayPill-41"_s},
         [](SettingsPagesRig &rig) { return rig.settings.preferredDisplayID() == u"41"; }},
        {"camera: a camera chosen while another context's changes", u"camera"_s, twoCameras, nothing,
         otherCameraChosen, {{u"defaultCameraRow"_s, u"cameraPill"_s}}, {u"cameraPill-usb"_s},
         [](SettingsPagesRig &rig) { return rig.settings.defaultCameraID() == u"usb"; }},
        {"camera: none connected", u"camera"_s,
         [](SettingsPagesRig &rig) { rig.environment.cameraDevices = {}; }, nothing, otherCameraChosen, {},
         {u"showPreviewButton"_s},
         [](SettingsPagesRig &rig) { return shows(rig.item(u"cameraPreview"_s)); }},
        {"your face: locked", u"yourFace"_s,
         [](SettingsPagesRig &rig) {
             rig.environment.enrol({namedPerson(u"Ada"_s)});
             rig.environment.credentials.setCachedKey(std::nullopt);
         },
         nothing, nothing, {}, {u"lockedState"_s, u"unlockButton"_s},
         [](SettingsPagesRig &rig) { return !rig.environment.faces.isLocked(); }},
        {"your face: a card's switch while identities come and change", u"yourFace"_s, twoIdentities, enrolAnother,
         flipLastIdentity, {}, {u"identityCard"_s, u"identityToggle"_s},
         [](SettingsPagesRig &rig) { return !rig.environment.faces.identities().first().isEnabled; }},
        {"password: stored", u"password"_s, nothing, nothing, nothing, {}, {u"changePasswordButton"_s},
         [](SettingsPagesRig &rig) { return rig.environment.flowStarts == QStringList{u"passwordOnly"_s}; }},
        {"recognition", u"recognition"_s,
         [](SettingsPagesRig &rig) { rig.settings.setLivenessChecksEnabled(false); }, nothing, nothing, {},
         {u"livenessToggle"_s}, [](SettingsPagesRig &rig) { return rig.settings.livenessChecksEnabled(); }},
        {"about: updates offered", u"about"_s, [](SettingsPagesRig &rig) { rig.environment.updater.setCanCheck(true); },
         nothing, nothing, {}, {u"updatesRow"_s, u"rowActionButton"_s},
         [](SettingsPagesRig &rig) { return rig.environment.updater.checks == 1; }},
        {"tabs: the face lab revealed and hidden while shown", u"about"_s, nothing,
         [](SettingsPagesRig &rig) { rig.environment.setIsDebugSectionRevealed(!rig.environment.isDebugSectionRevealed()); },
         nothing, {}, {u"tab_yourFace"_s},
         [](SettingsPagesRig &rig) {
             return rig.window().property("windowModel").value<QObject *>()->property("selection") == u"yourFace"_s;
         }},
        {"utilities: fans come and go", u"utilities"_s, twoFans, thirdFanComesAndGoes, fansSpeedUp, {},
         {u"keepAwakeToggle"_s}, keepsAwake},
        {"utilities: no fans", u"utilities"_s,
         [](SettingsPagesRig &rig) {
             rig.tools.hwmon.setFans({});
             rig.tools.monitor->refresh();
         },
         nothing, [](SettingsPagesRig &rig) { rig.tools.monitor->refresh(); }, {}, {u"keepAwakeToggle"_s}, keepsAwake},
        {"utilities: a section moved while sections further down change", u"utilities"_s, nothing,
         sectionsFurtherDownChange, sectionsFurtherDownChange, {}, {u"section-"_s + firstSection, u"moveDown"_s},
         firstSectionMovedDown},
        {"utilities: the first quick tool moved while the last goes and comes", u"utilities"_s, nothing,
         lastToolGoesAndComes, lastToolGoesAndComes, {},
         {u"chip-"_s + IslandSectionPreferences::defaultHomeTools().first(), u"moveRight"_s},
         [](SettingsPagesRig &rig) {
             return rig.tools.preferences.homeToolIDs().indexOf(IslandSectionPreferences::defaultHomeTools().first()) == 1;
         }},
        {"utilities: the calendar refreshed while events come and go", u"utilities"_s, weekOfEvents, eventComesAndGoes,
         nothing, {}, {u"refreshCalendar"_s},
         [](SettingsPagesRig &rig) { return rig.tools.calendar.queries.size() > rig.before; },
         [](SettingsPagesRig &rig) { rig.before = rig.tools.calendar.queries.size(); }},
        {"utilities: an AI application opened while it starts and stops", u"utilities"_s, chatInstalled, nothing,
         chatStartsOrStops, {}, {u"aiApp-chatgpt"_s, u"openApp"_s},
         [](SettingsPagesRig &rig) { return !rig.tools.registry.launched().isEmpty(); }},
        {"utilities: a copy taken back while the history changes", u"utilities"_s, withCopies,
         [](SettingsPagesRig &rig) { copyText(rig, u"copy %1"_s.arg(100 + ++rig.changes)); }, dropOldestCopy, {},
         {u"clip"_s, u"copyClip"_s}, [](SettingsPagesRig &rig) { return !rig.tools.desktopClipboard.writes.isEmpty(); }},
        {"utilities: a shelved file shown while the shelf changes", u"utilities"_s, withFiles, nothing, dropOldestFile,
         {}, {u"shelfFile"_s, u"revealFile"_s},
         [](SettingsPagesRig &rig) { return !rig.tools.revealer.revealed.isEmpty(); }},
        {"face lab: an identity deleted while others come", u"debugFaceLab"_s, labWithIdentities, enrolAnother,
         nudgeThreshold, {}, {u"enrollDeleteButton"_s},
         [](SettingsPagesRig &rig) {
             for (const FaceIdentity &identity : rig.environment.faces.identities())
                 if (identity.name == u"Ada")
                     return false;
             return true;
         }},
        {"face lab: a liveness cue switched off", u"debugFaceLab"_s, labWithIdentities, nothing, nudgeThreshold, {},
         {u"cueSwitch"_s},
         [](SettingsPagesRig &rig) {
             FaceLabPageModel *lab = faceLab(rig);
             return lab && qsizetype(lab->controller()->enabledLivenessCues().size()) < LivenessCues::allCases().size();
         }},
    };
    for (const PageMode &mode : modes) {
        SCOPED_TRACE(mode.tag);
        walk(mode);
    }
}

// The pointer rests on the tab it clicked as the window closes: the tab's tooltip, waiting out its
// delay or already open, closes with the window's content and never opens later in no window.
TEST(SettingsPagesReopened, aTabsTooltipClosesWithTheWindow)
{
    ASSERT_TRUE(keepSettingsInScratchFolder());
    SettingsPagesRig rig;
    rig.open();
    rig.showTab(u"about"_s);
    QQuickItem *tab = rig.item(u"tab_about"_s);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(waitUntil([&] { return tab->property("hovered").toBool(); }));
    auto *tip = QQmlProperty(tab, u"ToolTip.toolTip"_s, qmlContext(tab)).read().value<QObject *>();
    ASSERT_TRUE(tip);
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_TRUE(!dispatcher->registeredTimers(tip).isEmpty() || tip->property("visible").toBool())
        << "the hovered tab's tooltip neither waits nor shows";

    rig.close();
    EXPECT_TRUE(dispatcher->registeredTimers(tip).isEmpty()) << "the delay still runs with no window to open in";
    EXPECT_FALSE(tip->property("opened").toBool());
    QStringList warnings = rig.log.warnings();
    warnings.removeAll(u"default: This plugin does not support raise()"_s);
    EXPECT_EQ(warnings, QStringList());
}
