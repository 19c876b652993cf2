#include "IslandHomeModel.h"
#include "IslandOverlayState.h"
#include "IslandRig.h"
#include "IslandToolGalleryModel.h"
#include "IslandToolList.h"
#include "UtilityIslandModel.h"

#include "NotchOverlayController.h"
#include "NotchWindowRig.h"
#include "TestScreens.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The expanded island over the real overlay controller, fake windows and recording stores.
struct IslandViewTest : testing::Test, IslandRigOn<NotchWindowRig> {
    NotchOverlayController overlay{window, scheduler, settings, screens, lockState};
    SharedIslandInstances shared{*this};

    IslandViewTest()
    {
        screens.setScreens({notchedScreen()});
    }

    void enableAll()
    {
        for (const IslandSectionDefinition &section : IslandSectionDefinition::catalogue())
            preferences.setEnabled(true, section.id);
    }
};

QList<UtilityWidget> tiles(const QStringList &ids)
{
    QList<UtilityWidget> list;
    for (const QString &id : ids)
        list << UtilityWidget{id, id.toUpper(), u"star"_s, u"summary of "_s + id};
    return list;
}

QStringList sections(const QList<UtilityWidget> &list)
{
    QStringList ids;
    for (const UtilityWidget &tile : list)
        ids << tile.section;
    return ids;
}

QQuickItem *findNamedItem(QObject *root, const char *name)
{
    return root->findChild<QQuickItem *>(QString::fromLatin1(name));
}

// The expanded island's view over an overlay controller, shown in a window of its own.
struct ShownIsland {
    QQmlEngine engine;
    std::unique_ptr<QObject> view;
    QQuickWindow window;
    QString error;

    ShownIsland(NotchOverlayController &overlay, QSize size)
    {
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Island/UtilityIslandView.qml"_s));
        view.reset(component.createWithInitialProperties({{u"controller"_s, QVariant::fromValue(&overlay)}}));
        error = component.errorString();
        if (!view)
            return;
        window.resize(size);
        auto *item = qobject_cast<QQuickItem *>(view.get());
        item->setParentItem(window.contentItem());
        item->setSize(size);
        window.show();
    }
};

} // namespace

TEST(UtilityIslandModelRules, panelWidthTable)
{
    struct Row {
        const char *tag;
        bool gallery;
        std::optional<QString> section;
        qreal width;
    } rows[] = {
        {"gallery wins over a selection", true, u"calendar"_s, 500},
        {"gallery", true, std::nullopt, 500},
        {"main section", false, std::nullopt, 520},
        {"everyday", false, u"everyday"_s, 420},
        {"quick notes", false, u"quick-notes"_s, 460},
        {"reminders", false, u"reminders"_s, 460},
        {"audio", false, u"audio-control"_s, 460},
        {"calendar", false, u"calendar"_s, 560},
        {"clipboard", false, u"clipboard-shelf"_s, 560},
        {"salah", false, u"salah-reminder"_s, 480},
        {"brightness", false, u"brightness-control"_s, 480},
        {"ai tokens", false, u"ai-token-tracker"_s, 500},
        {"any other", false, u"weather"_s, 520},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(UtilityIslandModel::panelWidth(row.gallery, row.section), row.width);
    }
}

TEST(UtilityIslandModelRules, heightCapAndClamp)
{
    struct Row {
        const char *tag;
        std::optional<qreal> screen;
        qreal measured;
        qreal height;
    } rows[] = {
        {"small content is raised", 1000, 100, 180},
        {"tall content on a 900 screen", 900, 1000, 640},
        {"a 280 screen caps at 240", 280, 1000, 240},
        {"no screen caps at 640", std::nullopt, 5000, 640},
        {"not a number caps at 240", std::nan(""), 1000, 240},
        {"fractions round up", 1000, 300.2, 301},
        {"inside the range", 700, 500, 500},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(UtilityIslandModel::panelHeight(row.measured, UtilityIslandModel::maximumHeight(row.screen)), row.height);
    }
    EXPECT_EQ(UtilityIslandModel::frameHeight(200, 32), 270);
}

TEST_F(IslandViewTest, heightIsWrittenOnlyWhenItMovesMoreThanOnePoint)
{
    UtilityIslandModel model;
    model.setController(&overlay);
    model.setScreenHeight([] { return std::optional<qreal>(1000); });
    const qreal inset = model.cameraInset();
    QSignalSpy spy(&overlay, &NotchOverlayController::utilityPanelHeightChanged);

    model.contentHeightChanged(300 - inset - 38);
    EXPECT_EQ(overlay.utilityPanelHeight(), 300);
    model.contentHeightChanged(300.9 - inset - 38);  // 301: within 1 point
    model.contentHeightChanged(0);                    // nothing laid out
    EXPECT_EQ(overlay.utilityPanelHeight(), 300);
    model.contentHeightChanged(302.5 - inset - 38);
    EXPECT_EQ(overlay.utilityPanelHeight(), 303);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(IslandViewTest, contentAndTitleFollowTheRuntime)
{
    enableAll();
    all.call.active = true;
    UtilityIslandModel model;
    struct Row {
        const char *tag;
        bool gallery;
        bool customizing;
        std::optional<QString> section;
        const char *kind;
        const char *title;
        bool home;
    } rows[] = {
        {"main section", false, false, std::nullopt, "home", "Controls", false},
        {"gallery", true, false, std::nullopt, "gallery", "All tools", true},
        {"editor", true, true, std::nullopt, "editor", "Customize tools", true},
        {"section", false, false, u"weather"_s, "section", "Weather", true},
        {"call", false, false, u"call-detection"_s, "section", "Ongoing call", true},
        {"gallery over a section", true, false, u"weather"_s, "gallery", "All tools", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        runtime.setSelectedSection(row.section);
        runtime.setShowingGallery(row.gallery);
        model.setCustomizingTools(row.customizing);
        EXPECT_EQ(model.contentKind(), QLatin1String(row.kind));
        EXPECT_EQ(model.title(), QLatin1String(row.title));
        EXPECT_EQ(model.showHome(), row.home);
    }
    // A switched-off section has no tile: the main section shows, titled "Controls".
    preferences.setEnabled(false, u"weather"_s);
    runtime.setSelectedSection(u"weather"_s);
    runtime.setShowingGallery(false);
    EXPECT_EQ(model.contentKind(), u"home"_s);
    EXPECT_EQ(model.title(), u"Controls"_s);
}

TEST_F(IslandViewTest, theSelectedSectionShowsItsPanel)
{
    enableAll();
    UtilityIslandModel model;
    runtime.setSelectedSection(u"screenshot"_s);
    EXPECT_EQ(model.sectionPanelUrl(), QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Screenshots/IslandScreenshotView.qml"_s));
    runtime.setSelectedSection(u"quick-notes"_s);
    EXPECT_EQ(model.sectionPanelUrl(), QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandQuickNoteView.qml"_s));
    EXPECT_EQ(model.sectionDescription(), IslandSectionDefinition::find(u"quick-notes"_s)->subtitle);
}

TEST_F(IslandViewTest, appearWritesWidthThenRegistersAndFollowsTheSelection)
{
    enableAll();
    runtime.setSelectedSection(u"calendar"_s);
    UtilityIslandModel model;
    model.setController(&overlay);
    QStringList order;
    QObject::connect(&overlay, &NotchOverlayController::utilityPanelWidthChanged, [&] { order << u"width"_s; });
    QObject::connect(&runtime, &IslandRuntime::visibleOwnersChanged, [&] { order << u"owner"_s; });
    model.appear();
    EXPECT_EQ(order, (QStringList{u"width"_s, u"owner"_s}));
    EXPECT_EQ(overlay.utilityPanelWidth(), 560);
    EXPECT_TRUE(runtime.visibleOwners().contains(u"island"_s));

    runtime.setShowingGallery(true);
    EXPECT_EQ(overlay.utilityPanelWidth(), 500);
    model.disappear();
    EXPECT_FALSE(runtime.visibleOwners().contains(u"island"_s));
}

TEST_F(IslandViewTest, callsMoveTheSelectionOnlyOnChange)
{
    enableAll();
    // A call already running when the island appears is not a change.
    all.call.active = true;
    runtime.setSelectedSection(u"weather"_s);
    UtilityIslandModel model;
    model.setController(&overlay);
    Q_EMIT all.call.readingsChanged();
    EXPECT_EQ(runtime.selectedSection(), u"weather"_s);

    struct Row {
        const char *tag;
        std::optional<QString> before;
        bool gallery;
        bool callActive;
        bool mediaPlaying;
        std::optional<QString> after;
    } rows[] = {
        {"call ends on weather", u"weather"_s, false, false, true, u"weather"_s},
        {"call starts in the gallery", std::nullopt, true, true, false, u"call-detection"_s},
        {"call ends while music plays", u"call-detection"_s, false, false, true, u"media-controls"_s},
        {"call starts again", u"media-controls"_s, false, true, false, u"call-detection"_s},
        {"call ends in silence", u"call-detection"_s, false, false, false, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        runtime.setSelectedSection(row.before);
        runtime.setShowingGallery(row.gallery);
        all.media.playing = row.mediaPlaying;
        all.call.active = row.callActive;
        Q_EMIT all.call.readingsChanged();
        EXPECT_EQ(runtime.selectedSection(), row.after);
        if (row.before != row.after) {
            EXPECT_FALSE(runtime.showingGallery());
        }
    }
}

TEST_F(IslandViewTest, releasingThePinSchedulesACollapse)
{
    IslandOverlayState state{runtime};
    overlay.setUtilityIsland(&state);
    overlay.presentUtilities(true);
    clock.advance(1ms);
    ASSERT_EQ(overlay.phase(), NotchOverlayController::Phase::utilities);
    UtilityIslandModel model;
    model.setController(&overlay);
    ASSERT_TRUE(runtime.pinned());
    runtime.setPinned(false);
    clock.advance(450ms);
    clock.advance(1ms);
    EXPECT_NE(overlay.phase(), NotchOverlayController::Phase::utilities);
    overlay.setUtilityIsland(nullptr);
}

TEST(IslandToolGalleryRules, groupsCatchEveryOtherIdInControls)
{
    struct Row {
        const char *id;
        const char *group;
    } rows[] = {
        {"media-controls", "Live"},   {"salah-reminder", "Live"},     {"ai-token-tracker", "System"},
        {"network-monitor", "System"}, {"screenshot", "Capture"},      {"quick-notes", "Capture"},
        {"call-detection", "Controls"}, {"weather", "Controls"},       {"brightness-control", "Controls"},
        {"no-such-section", "Controls"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(IslandToolGalleryModel::group(QString::fromLatin1(row.id)), QLatin1String(row.group));
    }
}

TEST(IslandToolGalleryRules, searchCategoryAndPaging)
{
    IslandToolGalleryModel gallery;
    QList<UtilityWidget> all = tiles(IslandSectionDefinition::catalogueIDs());
    all[0].summary = u"Next: Calendar-like planning"_s;
    gallery.setWidgets(all);

    // Titles here are the upper-cased ids: "CALL-DETECTION" holds the term too.
    gallery.setQuery(u"  CAL "_s);
    EXPECT_EQ(sections(gallery.matches()), (QStringList{u"daily-tools"_s, u"calendar"_s, u"call-detection"_s}));

    gallery.setQuery({});
    gallery.setCategory(u"Live"_s);
    EXPECT_EQ(gallery.matchCount(), 4);
    EXPECT_EQ(gallery.pageCount(), 1);

    gallery.setCategory(u"All"_s);
    EXPECT_EQ(gallery.pageCount(), 2);
    gallery.nextPage();
    EXPECT_EQ(gallery.page(), 1);
    EXPECT_EQ(gallery.visibleWidgets().size(), 12);
    EXPECT_FALSE(gallery.canGoNext());
    gallery.nextPage();
    EXPECT_EQ(gallery.page(), 1);

    // Typing on the second page goes back to the first.
    gallery.setQuery(u"a"_s);
    EXPECT_EQ(gallery.page(), 0);

    // 13 tiles: 12, then 1; switching sections off on the last page moves to the new last page.
    gallery.setQuery({});
    gallery.setWidgets(all.mid(0, 13));
    gallery.setPage(1);
    EXPECT_EQ(gallery.visibleWidgets().size(), 1);
    gallery.setWidgets(all.mid(0, 5));
    EXPECT_EQ(gallery.page(), 0);
    EXPECT_FALSE(gallery.canGoPrevious());

    gallery.setQuery(u"zzz"_s);
    EXPECT_EQ(gallery.emptyText(), u"No matching tools"_s);
    EXPECT_EQ(gallery.pageCount(), 1);
    gallery.setWidgets({});
    EXPECT_EQ(gallery.emptyText(), u"Enable tools in Customize"_s);
}

TEST(IslandHomeRules, quickToolsVolumeAndPercent)
{
    const QList<UtilityWidget> six = tiles({u"a"_s, u"b"_s, u"calendar"_s, u"d"_s, u"e"_s, u"f"_s});
    struct Row {
        const char *tag;
        QStringList home;
        QStringList shown;
    } rows[] = {
        {"home ids with a tile, in stored order", {u"f"_s, u"calendar"_s}, {u"f"_s, u"calendar"_s}},
        {"switched-off ids are skipped", {u"calendar"_s, u"weather"_s}, {u"calendar"_s}},
        {"none with a tile: first four", {u"weather"_s, u"x"_s}, {u"a"_s, u"b"_s, u"calendar"_s, u"d"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(sections(IslandHomeModel::quickTools(row.home, six)), row.shown);
    }
    EXPECT_EQ(IslandHomeModel::quickTools({}, six.mid(0, 2)).size(), 2);

    struct Level {
        double value;
        const char *volume;
        const char *percent;
    } levels[] = {
        {0, "speaker.slash.fill", "0%"},        {0.01, "speaker.slash.fill", "1%"},
        {0.2, "speaker.wave.1.fill", "20%"},    {0.33, "speaker.wave.2.fill", "33%"},
        {0.66, "speaker.wave.3.fill", "66%"},   {0.999, "speaker.wave.3.fill", "99%"},
    };
    for (const Level &level : levels) {
        SCOPED_TRACE(level.value);
        EXPECT_EQ(IslandHomeModel::volumeSymbol(level.value), QLatin1String(level.volume));
        EXPECT_EQ(IslandHomeModel::percentText(level.value), QLatin1String(level.percent));
    }
    EXPECT_EQ(IslandHomeModel::brightnessSymbol(0.39), u"sun.min.fill"_s);
    EXPECT_EQ(IslandHomeModel::brightnessSymbol(0.4), u"sun.max.fill"_s);
}

TEST_F(IslandViewTest, homeSlidersReadAndWriteTheStores)
{
    IslandToolList list(&runtime);
    IslandHomeModel home;
    home.setTools(&list);
    all.audio.level = 0.5;
    all.audio.settable = false;
    all.audio.outputName = u"Speakers"_s;
    EXPECT_EQ(home.soundHeader(), u"Speakers"_s);
    EXPECT_FALSE(home.canSetVolume());
    all.audio.settable = true;
    EXPECT_EQ(home.soundHeader(), u"Sound"_s);
    home.setVolume(0.7);
    home.setBrightness(0.3);
    EXPECT_EQ(all.audio.level, 0.7);
    EXPECT_EQ(all.brightness.display, 0.3);
    EXPECT_EQ(home.mediaTitle(), u"Nothing playing"_s);
}

// A desktop monitor has no backlight: the Display slider says so instead of showing a level.
TEST_F(IslandViewTest, homeDisplaySliderIsUnavailableWithoutABacklight)
{
    IslandToolList list(&runtime);
    IslandHomeModel home;
    home.setTools(&list);
    all.brightness.display = 0.5;
    EXPECT_TRUE(home.canSetBrightness());
    EXPECT_EQ(home.brightnessPercent(), u"50%"_s);
    all.brightness.available = false;
    EXPECT_FALSE(home.canSetBrightness());
    EXPECT_EQ(home.brightnessPercent(), u"Unavailable"_s);
    EXPECT_EQ(home.brightness(), 0.0);
}

// The main section's two sliders are the compact island slider over 0 to 1.
TEST_F(IslandViewTest, homeSlidersAreTheCompactIslandSlider)
{
    all.audio.level = 0.5;
    all.audio.settable = true;
    all.brightness.display = 0.125;
    ShownIsland shown(overlay, {520, 400});
    ASSERT_TRUE(shown.view) << qPrintable(shown.error);
    std::unique_ptr<QObject> &view = shown.view;
    QQuickWindow &window = shown.window;
    for (int turn = 0; turn < 5; ++turn) {
        window.update();
        QCoreApplication::processEvents();
    }
    const struct {
        const char *block;
        const char *label;
        const char *percent;
    } rows[] = {{"soundBlock", "Sound", "50%"}, {"displayBlock", "Display", "13%"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.block);
        QQuickItem *block = findNamedItem(view.get(), row.block);
        ASSERT_TRUE(block);
        QQuickItem *slider = findNamedItem(block, "slider");
        ASSERT_TRUE(slider);
        EXPECT_DOUBLE_EQ(slider->height(), 28);
        EXPECT_EQ(slider->property("label").toString(), QString::fromLatin1(row.label));
        EXPECT_EQ(findNamedItem(slider, "percentText")->property("text").toString(), QString::fromLatin1(row.percent));
        EXPECT_TRUE(findNamedItem(slider, "sliderIcon"));
    }
    // A drag on a slider writes its store.
    QMetaObject::invokeMethod(findNamedItem(findNamedItem(view.get(), "soundBlock"), "slider"), "editingChanged", Q_ARG(double, 0.25));
    QMetaObject::invokeMethod(findNamedItem(findNamedItem(view.get(), "displayBlock"), "slider"), "editingChanged", Q_ARG(double, 0.75));
    EXPECT_EQ(all.audio.level, 0.25);
    EXPECT_EQ(all.brightness.display, 0.75);
}

// The view as the overlay loads it: every content over the real controller.
TEST_F(IslandViewTest, islandViewShowsEachContent)
{
    enableAll();
    ShownIsland shown(overlay, {520, 400});
    ASSERT_TRUE(shown.view) << qPrintable(shown.error);
    std::unique_ptr<QObject> &view = shown.view;
    QQuickWindow &window = shown.window;
    EXPECT_TRUE(runtime.visibleOwners().contains(u"island"_s));

    ASSERT_TRUE(findNamedItem(view.get(), "homeSection"));
    EXPECT_EQ(findNamedItem(view.get(), "frameTitle")->property("text"), u"Controls"_s);
    EXPECT_GT(overlay.utilityPanelHeight(), 180);

    runtime.setShowingGallery(true);
    for (int turn = 0; turn < 5; ++turn) {
        window.update();
        QCoreApplication::processEvents();
    }
    // The home button takes its place in the header: the title moves right of it.
    QQuickItem *homeButton = findNamedItem(view.get(), "homeButton");
    QQuickItem *title = findNamedItem(view.get(), "frameTitle");
    EXPECT_TRUE(homeButton->isVisible());
    EXPECT_GE(title->mapToScene({0, 0}).x(), homeButton->mapToScene({0, 0}).x() + 28);
    ASSERT_TRUE(findNamedItem(view.get(), "toolGrid"));
    EXPECT_TRUE(findNamedItem(view.get(), "toolGrid")->isVisible());

    findNamedItem(view.get(), "toolGallery")->metaObject()->invokeMethod(findNamedItem(view.get(), "toolGallery"), "customizeRequested");
    EXPECT_TRUE(findNamedItem(view.get(), "customizeView"));
    EXPECT_EQ(findNamedItem(view.get(), "frameTitle")->property("text"), u"Customize tools"_s);

    runtime.setShowingGallery(false);
    runtime.setSelectedSection(u"quick-notes"_s);
    ASSERT_TRUE(findNamedItem(view.get(), "sectionContent"));
    EXPECT_EQ(findNamedItem(view.get(), "descriptionText")->property("text"),
              IslandSectionDefinition::find(u"quick-notes"_s)->subtitle);

    view.reset();
    EXPECT_FALSE(runtime.visibleOwners().contains(u"island"_s));
}

// A live summary changes at any time (the system monitor's every few seconds): a tile pressed just
// before must still be there for the release, or the click is lost.
TEST_F(IslandViewTest, aTileTakesTheClickWhileItsSummaryChanges)
{
    enableAll();
    preferences.setHomeToolIDs({u"weather"_s, u"quick-notes"_s});
    struct Row {
        const char *tag;
        bool gallery;
        const char *tiles;
    } rows[] = {{"main section", false, "quickTools"}, {"gallery", true, "toolGrid"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        runtime.setSelectedSection(std::nullopt);
        runtime.setShowingGallery(row.gallery);
        ShownIsland shown(overlay, {520, 420});
        ASSERT_TRUE(shown.view) << qPrintable(shown.error);
        std::unique_ptr<QObject> &view = shown.view;
        QQuickWindow &window = shown.window;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        if (row.gallery) {
            // The note's tile on the page shown.
            auto *gallery = findNamedItem(view.get(), "toolGallery")->property("model").value<IslandToolGalleryModel *>();
            ASSERT_TRUE(gallery);
            gallery->setCategory(u"Capture"_s);
        }
        QPointer<QQuickItem> tile;
        QString section;
        const auto laidOut = [&] {
            QQuickItem *tiles = findNamedItem(view.get(), row.tiles);
            for (QQuickItem *child : tiles ? tiles->childItems() : QList<QQuickItem *>()) {
                QObject *roles = child->property("model").value<QObject *>();
                if (roles && roles->property("section").toString() == u"quick-notes"_s && child->width() > 0) {
                    tile = child;
                    section = roles->property("section").toString();
                    return true;
                }
            }
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor(laidOut, 5000));
        // The layouts place the tiles when polished: outermost first, as a frame would.
        QList<QQuickItem *> chain;
        for (QQuickItem *at = tile; at; at = at->parentItem())
            chain.prepend(at);
        for (QQuickItem *at : chain)
            at->ensurePolished();
        const QPoint centre = tile->mapToScene({tile->width() / 2, tile->height() / 2}).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, centre);
        all.capture.noteText += u"more "_s;
        all.capture.announce();
        QCoreApplication::processEvents();
        EXPECT_TRUE(tile) << "the pressed tile was built anew";
        QTest::mouseRelease(&window, Qt::LeftButton, {}, centre);
        EXPECT_EQ(runtime.selectedSection(), std::optional<QString>(section));
        EXPECT_FALSE(runtime.showingGallery());
    }
}
