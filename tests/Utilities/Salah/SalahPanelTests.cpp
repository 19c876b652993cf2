#include "SalahStoreRig.h"

#include "SalahPanelModel.h"
#include "SalahSettingsAccordionModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Through the visual tree: delegates and loaded items need not be QObject children.
QQuickItem *find(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = find(child, name))
            return found;
    }
    return nullptr;
}
QString text(QQuickItem *root, const char *name)
{
    auto *item = find(root, QString::fromLatin1(name));
    return item ? item->property("text").toString() : u"<missing %1>"_s.arg(QString::fromLatin1(name));
}
bool shown(QQuickItem *root, const char *name)
{
    auto *item = find(root, QString::fromLatin1(name));
    return item && item->isVisible();
}
} // namespace

TEST(SalahPanelModel, bannersHeaderCardAndRows)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    SalahPanelModel model;
    model.setStore(&store);
    model.setPlayer(&rig.player);
    const QDateTime asr = rig.timeOf(PrayerName::asr);

    rig.tickAt(asr, 600);  // Dhuhr current, Qaza warning, Asr next
    EXPECT_FALSE(model.showsAlertBanner());
    EXPECT_TRUE(model.showsQazaBanner());
    EXPECT_EQ(model.qazaTitle(), u"Dhuhr Ending Soon"_s);
    EXPECT_EQ(model.qazaSubtitle(), u"Only 10m remaining before Dhuhr ends (Qaza)"_s);
    EXPECT_EQ(model.qazaEndText(), u"Ends "_s + store.todayPrayers()[3].formattedTime);
    EXPECT_EQ(model.headerTitle(), store.hijriDateText());
    EXPECT_EQ(model.locationIcon(), u"mappin.and.ellipse"_s);
    EXPECT_EQ(model.locationLine(), u"Karachi · "_s + store.qiblaDirectionText());
    EXPECT_EQ(model.nextName(), u"Asr"_s);
    EXPECT_EQ(model.nextStatus(), u"in 10m 00s"_s);
    EXPECT_EQ(model.qiblaLine(), u"Qibla Bearing: "_s + store.qiblaDirectionText());
    EXPECT_EQ(model.methodTitle(), u"Karachi (18°/18°)"_s);

    // A test sound shows the alert banner whatever the time; it is stopped from the banner.
    rig.player.play(SalahSoundOption::softChime);
    EXPECT_TRUE(model.showsAlertBanner());
    EXPECT_EQ(model.alertTitle(), u"Asr Salah"_s);
    EXPECT_EQ(model.alertSubtitle(), u"Prayer reminder playing · "_s + store.nextPrayer()->formattedTime);
    model.stopSound();
    EXPECT_FALSE(rig.player.isPlaying());
    EXPECT_FALSE(model.showsAlertBanner());

    // Just after Asr begins: the banner stays without a sound, the card says it is time.
    rig.tickAt(asr, -30);
    EXPECT_TRUE(model.showsAlertBanner());
    EXPECT_FALSE(model.showsQazaBanner());
    EXPECT_EQ(model.nextStatus(), u"Time for prayer"_s);

    const QList<QVariantMap> rows = model.rows()->rows();
    ASSERT_EQ(rows.size(), 6);
    const QString colours[] = {u"cyan"_s, u"yellow"_s, u"yellow"_s, u"orange"_s, u"pink"_s, u"purple"_s};
    for (int i = 0; i < 6; ++i) {
        const QVariantMap row = rows[i];
        SCOPED_TRACE(row[u"name"_s].toString().toStdString());
        const bool next = row[u"name"_s] == u"Maghrib"_s;
        EXPECT_EQ(row[u"isNext"_s].toBool(), next);
        EXPECT_EQ(row[u"iconColor"_s].value<QColor>(), next ? SalahPanelModel::accent() : QColor(colours[i]));
        EXPECT_EQ(row[u"showsActive"_s].toBool(), row[u"name"_s] == u"Asr"_s);
    }

    EXPECT_EQ(model.optionsButtonText(), u"Options"_s);
    model.toggleSettings();
    EXPECT_EQ(model.optionsButtonText(), u"Done"_s);
}

// The countdown changes every second: only the next-prayer card is told; the rows change in place
// when a prayer begins.
TEST(SalahPanelModel, theCountdownChangesOnlyTheNextPrayerCard)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    SalahPanelModel model;
    model.setStore(&store);
    model.setPlayer(&rig.player);
    const QDateTime asr = rig.timeOf(PrayerName::asr);
    rig.tickAt(asr, 1200);
    QSignalSpy next(&model, &SalahPanelModel::nextPrayerChanged);
    QSignalSpy header(&model, &SalahPanelModel::headerTitleChanged);
    QSignalSpy location(&model, &SalahPanelModel::locationChanged);
    QSignalSpy rowChanges(model.rows(), &QAbstractItemModel::dataChanged);
    QSignalSpy rowResets(model.rows(), &QAbstractItemModel::modelReset);
    QSignalSpy rowRemovals(model.rows(), &QAbstractItemModel::rowsRemoved);
    rig.tickAt(asr, 1199);
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(header.count() + location.count() + rowChanges.count(), 0);
    rig.tickAt(asr, -1);
    EXPECT_GE(rowChanges.count(), 1);
    EXPECT_EQ(rowResets.count() + rowRemovals.count(), 0);
    EXPECT_TRUE(model.rows()->value(3, u"showsActive"_s).toBool());
}

TEST(SalahPanelModel, noNextPrayerAndNoHijriText)
{
    SalahStoreRig rig;
    rig.defaults.setBool(u"brimlet.salah.autoLocation"_s, false);
    SalahReminderStore &store = rig.make();
    SalahPanelModel model;
    model.setStore(&store);
    model.setPlayer(&rig.player);
    EXPECT_EQ(model.headerTitle(), u"Salah Times"_s);
    EXPECT_FALSE(model.hasNextPrayer());
    EXPECT_EQ(model.rows()->count(), 0);
    EXPECT_EQ(model.alertTitle(), u"Salah Salah"_s);
    EXPECT_EQ(model.alertSubtitle(), u"Prayer reminder playing · "_s);
    EXPECT_EQ(model.qazaEndText(), QString());
}

TEST(SalahSettingsAccordionModel, defaultsChoicesAndTheTestButton)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    SalahSettingsAccordionModel model;
    model.setStore(&store);
    model.setPlayer(&rig.player);
    EXPECT_TRUE(model.autoLocation());
    EXPECT_EQ(model.methodTitles().value(model.methodIndex()), u"Karachi (18°/18°)"_s);
    EXPECT_EQ(model.schoolTitles(), (QStringList{u"Standard (1x)"_s, u"Hanafi (2x)"_s}));
    EXPECT_EQ(model.schoolIndex(), 0);
    EXPECT_EQ(model.soundEntries().value(model.soundIndex()).toMap().value(u"text"_s), u"Adhan Melody"_s);
    EXPECT_TRUE(model.qazaReminderEnabled());
    EXPECT_EQ(model.statusIcon(), u"network"_s);
    EXPECT_TRUE(model.isLocating());

    const QStringList cities = model.cityEntries();
    ASSERT_EQ(cities.size(), 20);
    EXPECT_EQ(cities.first(), u"Mecca, Saudi Arabia"_s);
    model.chooseCityMode();
    EXPECT_FALSE(store.autoLocation());
    model.chooseCity(int(cities.indexOf(u"London, United Kingdom"_s)));
    EXPECT_EQ(store.selectedCityName(), u"London"_s);
    EXPECT_EQ(rig.defaults.string(u"brimlet.salah.selectedCity"_s), u"London"_s);
    const int requests = rig.location.locationRequests;
    model.chooseAutoLocation();
    EXPECT_EQ(rig.location.locationRequests, requests + 1);

    model.chooseSound(int(SalahSoundOptions::allCases().indexOf(SalahSoundOption::gentleBell)));
    EXPECT_EQ(store.soundOption(), SalahSoundOption::gentleBell);
    EXPECT_EQ(model.testButtonText(), u"Test"_s);
    model.testOrStop();
    EXPECT_EQ(rig.audio.clips.size(), 1u);
    EXPECT_EQ(model.testButtonText(), u"Stop"_s);
    EXPECT_EQ(model.testButtonIcon(), u"stop.fill"_s);
    model.testOrStop();
    EXPECT_FALSE(rig.player.isPlaying());

    model.setQazaReminderEnabled(false);
    EXPECT_EQ(rig.defaults.boolean(u"brimlet.salah.qazaReminderEnabled"_s), false);
}

TEST(SalahViews, panelAndAccordionLoadOverFakes)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    rig.tickAt(rig.timeOf(PrayerName::asr), 600);
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Salah/IslandSalahView.qml"_s));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{u"store"_s, QVariant::fromValue(&store)}, {u"player"_s, QVariant::fromValue(&rig.player)}}));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto *root = qobject_cast<QQuickItem *>(object.get());
    ASSERT_TRUE(root);
    EXPECT_TRUE(shown(root, "qazaBanner"));
    EXPECT_FALSE(shown(root, "prayerAlertBanner"));
    EXPECT_EQ(text(root, "qazaTitle"), u"Dhuhr Ending Soon"_s);
    EXPECT_EQ(text(root, "nextName"), u"Asr"_s);
    EXPECT_EQ(text(root, "optionsText"), u"Options"_s);
    EXPECT_EQ(find(root, u"locationLine"_s)->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_FALSE(find(find(root, u"prayerRow_Sunrise"_s), u"activeBadge"_s)->isVisible());
    EXPECT_TRUE(find(find(root, u"prayerRow_Dhuhr"_s), u"activeBadge"_s)->isVisible());
    EXPECT_FALSE(shown(root, "settingsAccordionLoader"));

    auto *model = root->findChild<SalahPanelModel *>();
    ASSERT_TRUE(model);
    model->toggleSettings();
    EXPECT_EQ(text(root, "optionsText"), u"Done"_s);
    ASSERT_TRUE(shown(root, "settingsAccordionLoader"));
    EXPECT_TRUE(shown(root, "locationStatusRow"));
    EXPECT_FALSE(shown(root, "cityPicker"));
    EXPECT_EQ(find(find(root, u"methodPicker"_s), u"pickerText"_s)->property("text"),
              u"Karachi (18°/18°)"_s);
    EXPECT_EQ(find(find(root, u"soundPicker"_s), u"pickerText"_s)->property("text"),
              u"Adhan Melody"_s);
    EXPECT_TRUE(find(root, u"qazaSwitch"_s)->property("checked").toBool());
    store.setAutoLocation(false);
    EXPECT_FALSE(shown(root, "locationStatusRow"));
    EXPECT_TRUE(shown(root, "cityPicker"));
}

// The school and sound pickers near the island's bottom open their menus inside the island, where
// their entries take the click.
TEST(SalahViews, pickerMenusNearTheIslandsBottomOpenInsideIt)
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData(R"qml(
import QtQuick
import Brimlet.Utilities.Salah
Item {
    width: 614; height: 700
    property alias picker: picker
    property int chosen: -1
    Item {
        objectName: "island"
        x: 100; y: 0; width: 400; height: 320
        readonly property bool confinesPopups: true
        SalahMenuPicker {
            id: picker
            x: 20; y: 288
            entries: ["Standard (1x)", "Hanafi (2x)"]
            currentIndex: 1
            onChosen: (index) => parent.parent.chosen = index
        }
    }
}
)qml", QUrl(u"qrc:/tests/SalahPickerInIsland.qml"_s));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(614, 700);
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(root);
    root->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *picker = root->property("picker").value<QQuickItem *>();
    QTest::mouseClick(&window, Qt::LeftButton, {}, picker->mapToScene({picker->width() / 2, picker->height() / 2}).toPoint());
    QObject *menu = picker->findChild<QObject *>(u"pickerMenu"_s);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 5000));
    auto *menuItem = menu->property("contentItem").value<QQuickItem *>()->parentItem();
    const QRectF shown = menuItem->mapRectToScene(QRectF(0, 0, menuItem->width(), menuItem->height()));
    EXPECT_TRUE(QRectF(100, 0, 400, 320).contains(shown)) << "menu from " << shown.top() << " to " << shown.bottom();
    // The first entry is clicked where it is shown.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(int(shown.center().x()), int(shown.top() + 14)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return root->property("chosen").toInt() == 0; }, 5000));
}
