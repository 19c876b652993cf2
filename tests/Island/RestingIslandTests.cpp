#include "DesktopClockFormat.h"
#include "IslandRestingContent.h"
#include "IslandRig.h"
#include "RestingIslandModel.h"

#include "SettingsMetrics.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QColor red(255, 69, 58);
const QColor orange(255, 159, 10);
const QColor white90 = QColor::fromRgbF(1, 1, 1, 0.9f);

struct RestingIslandTest : testing::Test, IslandRig {

    RestingIslandTest()
    {
        for (const char *section : {"media-controls", "everyday", "salah-reminder"})
            preferences.setEnabled(true, QString::fromLatin1(section));
    }
    int batteryReads() const { return int(all.log->count(u"systemMonitor.readBattery"_s)); }
};

} // namespace

TEST(RestingIslandBattery, symbolAndColourThresholdsDifferAtFifteen)
{
    struct Row {
        std::optional<int> percent;
        bool charging;
        const char *symbol;
        QColor colour;
    };
    const Row rows[] = {
        {std::nullopt, false, "battery.100", white90},
        {std::nullopt, true, "battery.100", RestingIslandModel::chargeGreen},
        {100, false, "battery.100", white90},
        {90, false, "battery.100", white90},
        {89, false, "battery.75", white90},
        {65, false, "battery.75", white90},
        {64, false, "battery.50", white90},
        {40, false, "battery.50", white90},
        {39, false, "battery.25", white90},
        {26, false, "battery.25", white90},
        {25, false, "battery.25", orange},
        {16, false, "battery.25", orange},
        {15, false, "battery.25", red},
        {14, false, "battery.0", red},
        {0, false, "battery.0", red},
        {5, true, "battery.0", RestingIslandModel::chargeGreen},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.percent ? *row.percent : -1);
        EXPECT_EQ(RestingIslandModel::batterySymbol(row.percent), QLatin1String(row.symbol));
        EXPECT_EQ(RestingIslandModel::batteryColor(row.percent, row.charging), row.colour);
    }
}

TEST(RestingIslandClock, twelveHourTimeWithUpperCaseSuffixInEveryLocale)
{
    const QLocale previous;
    const QDateTime afternoon(QDate(2026, 3, 4), QTime(14, 5), QTimeZone::utc());
    const QDateTime morning(QDate(2026, 3, 4), QTime(0, 40), QTimeZone::utc());
    for (const char *locale : {"en_US", "en_GB", "de_DE"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        EXPECT_EQ(RestingIslandModel::clockTime(afternoon), u"2:05"_s);
        EXPECT_EQ(RestingIslandModel::clockTime(morning), u"12:40"_s);
        const QString suffix = RestingIslandModel::clockSuffix(afternoon);
        EXPECT_FALSE(suffix.isEmpty());
        EXPECT_EQ(suffix, suffix.toUpper());
        EXPECT_NE(suffix, RestingIslandModel::clockSuffix(morning));
    }
    QLocale::setDefault(QLocale(u"en_US"_s));
    EXPECT_EQ(RestingIslandModel::clockSuffix(afternoon), u"PM"_s);
    QLocale::setDefault(previous);
}

TEST(RestingIslandClock, twentyFourHourTimeWithoutSuffixWhereTheDesktopClockCountsTwentyFour)
{
    const QLocale previous;
    struct Row {
        QTime time;
        bool twentyFour;
        const char *text;
        bool suffix;
    };
    const Row rows[] = {
        {QTime(1, 3), true, "01:03", false},
        {QTime(13, 3), true, "13:03", false},
        {QTime(0, 40), true, "00:40", false},
        {QTime(1, 3), false, "1:03", true},
        {QTime(13, 3), false, "1:03", true},
    };
    for (const char *locale : {"en_US", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(locale) + " " + row.time.toString().toStdString() + (row.twentyFour ? " 24h" : " 12h"));
            const QDateTime time(QDate(2026, 3, 4), row.time, QTimeZone::utc());
            EXPECT_EQ(RestingIslandModel::clockTime(time, row.twentyFour), QString::fromLatin1(row.text));
            EXPECT_EQ(!RestingIslandModel::clockSuffix(time, row.twentyFour).isEmpty(), row.suffix);
        }
    }
    QLocale::setDefault(previous);
}

TEST(RestingIslandClock, followsGnomesClockFormatOnGnomeOnly)
{
    // GNOME's setting as a user's settings file holds it (its default is "24h"): read once GNOME
    // is the desktop; on another desktop, where the schema may sit unused, it counts for nothing.
    QTemporaryDir config;
    ASSERT_TRUE(QDir().mkpath(config.filePath(u"glib-2.0/settings"_s)));
    QFile keyfile(config.filePath(u"glib-2.0/settings/keyfile"_s));
    ASSERT_TRUE(keyfile.open(QIODevice::WriteOnly));
    keyfile.write("[org/gnome/desktop/interface]\nclock-format='12h'\n");
    keyfile.close();
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    EXPECT_EQ(DesktopClockFormat::desktopHours(), DesktopClockFormat::Hours::unknown);
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    EXPECT_EQ(DesktopClockFormat::desktopHours(), DesktopClockFormat::Hours::twelve);
    qputenv("XDG_CURRENT_DESKTOP", desktop);
}

TEST_F(RestingIslandTest, wingsRankActivitiesDifferentlyLeftAndRight)
{
    struct Row {
        const char *name;
        bool call, muted, reminder, recording, pluggedIn, turbo, playing, timing;
        const char *left;
        const char *right;
        const char *accessible;
    };
    const Row rows[] = {
        {"idle", false, false, false, false, false, false, false, false, "", "resting", "Open Brimlet tools"},
        {"call over media", true, false, false, false, false, false, true, false, "video.fill", "call",
         "Active call with Ada on Meet, 1:02"},
        {"muted call", true, true, false, false, false, false, false, false, "mic.slash.fill", "call",
         "Active call with Ada on Meet, 1:02"},
        {"reminder", false, false, true, true, false, false, false, false, "bell.badge.fill", "reminder", "Open Brimlet tools"},
        {"recording", false, false, false, true, true, true, false, false, "record.circle.fill", "recording", "Open Brimlet tools"},
        {"turbo beside media", false, false, false, false, false, true, true, false, "bolt.fill", "playing", "Playing Song"},
        {"turbo alone", false, false, false, false, false, true, false, false, "bolt.fill", "turbo", "Open Brimlet tools"},
        {"timer beside media", false, false, false, false, false, false, true, true, "timer", "playing",
         "Focus timer, 25:00 remaining"},
        {"charger while idle", false, false, false, false, true, false, false, false, "", "charging", "Open Brimlet tools"},
        {"charger while timing", false, false, false, false, true, false, false, true, "timer", "timing",
         "Focus timer, 25:00 remaining"},
        {"media without artwork", false, false, false, false, false, false, true, false, "music.note", "playing", "Playing Song"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        all.call.active = row.call;
        all.call.muted = row.muted;
        all.call.name = u"Ada"_s;
        all.call.appName = u"Meet"_s;
        all.call.appIcon = u"video.fill"_s;
        all.call.duration = u"1:02"_s;
        all.reminders.due = row.reminder;
        all.recorder.recording = row.recording;
        all.systemMonitor.pluggedIn = row.pluggedIn;
        all.systemMonitor.turbo = row.turbo;
        all.media.enabled = true;
        all.media.playing = row.playing;
        all.media.title = u"Song"_s;
        if (row.timing)
            utilities.startFocusTimer(25);
        else
            utilities.stopFocusTimer();
        RestingIslandModel model(&runtime, &utilities, scheduler);
        EXPECT_EQ(model.leftSymbol(), QLatin1String(row.left));
        EXPECT_EQ(model.rightContent(), QLatin1String(row.right));
        EXPECT_EQ(model.accessibleName(), QLatin1String(row.accessible));
    }
}

TEST_F(RestingIslandTest, switchedOffSectionsHideTheirActivities)
{
    all.media.enabled = true;
    all.media.playing = true;
    utilities.startFocusTimer(10);
    preferences.setEnabled(false, u"media-controls"_s);
    preferences.setEnabled(false, u"everyday"_s);
    RestingIslandModel model(&runtime, &utilities, scheduler);
    EXPECT_EQ(model.leftSymbol(), QString());
    EXPECT_EQ(model.rightContent(), u"resting"_s);
}

TEST_F(RestingIslandTest, prayerBadgeFollowsSettingsAndQazaWarning)
{
    all.salah.prayer = u"Asr"_s;
    RestingIslandModel model(&runtime, &utilities, scheduler);
    EXPECT_TRUE(model.showsPrayer());
    EXPECT_EQ(model.prayerSymbol(), u"sun.dust.fill"_s);
    EXPECT_EQ(model.prayerLabel(), u"Asr"_s);
    EXPECT_EQ(model.prayerColor(), RestingIslandModel::prayerGreen);

    all.salah.qaza = true;
    all.salah.qazaMinutes = 7;
    EXPECT_EQ(model.prayerSymbol(), u"exclamationmark.triangle.fill"_s);
    EXPECT_EQ(model.prayerLabel(), u"Asr 7m"_s);
    EXPECT_EQ(model.prayerColor(), orange);
    EXPECT_TRUE(IslandRestingContent::contentOf(runtime).isQazaApproaching);

    all.salah.notchDisplay = false;
    EXPECT_FALSE(model.showsPrayer());
    EXPECT_FALSE(IslandRestingContent::contentOf(runtime).isQazaApproaching);
    all.salah.notchDisplay = true;
    preferences.setEnabled(false, u"salah-reminder"_s);
    EXPECT_FALSE(model.showsPrayer());
    preferences.setEnabled(true, u"salah-reminder"_s);
    all.salah.prayer.clear();
    EXPECT_FALSE(model.showsPrayer());
}

TEST_F(RestingIslandTest, batteryIsReadOnShowingAndEveryTenSecondsUntilGone)
{
    {
        RestingIslandModel model(&runtime, &utilities, scheduler);
        EXPECT_EQ(batteryReads(), 1);
        clock.advance(9s);
        EXPECT_EQ(batteryReads(), 1);
        clock.advance(1s);
        EXPECT_EQ(batteryReads(), 2);
        clock.advance(20s);
        EXPECT_EQ(batteryReads(), 4);
    }
    clock.advance(60s);
    EXPECT_EQ(batteryReads(), 4);
}

TEST_F(RestingIslandTest, clockMovesEveryFifteenSeconds)
{
    RestingIslandModel model(&runtime, &utilities, scheduler);
    int ticks = 0;
    QObject::connect(&model, &RestingIslandModel::clockChanged, [&] { ++ticks; });
    clock.advance(14s);
    EXPECT_EQ(ticks, 0);
    clock.advance(1s);
    EXPECT_EQ(ticks, 1);
}

// The clock reads the wall time, not the scheduler's instants (which count from boot).
TEST_F(RestingIslandTest, clockShowsTheWallTimeInTheSystemZone)
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Asia/Karachi");
    clock.setWallTime(QDateTime(QDate(2026, 12, 14), QTime(10, 5), Qt::UTC));
    RestingIslandModel model(&runtime, &utilities, scheduler);
    EXPECT_EQ(model.clockTime(), u"3:05"_s);
    EXPECT_EQ(model.clockSuffix(), RestingIslandModel::clockSuffix(QDateTime(QDate(2026, 1, 1), QTime(15, 0))));
    clock.setWallTime(QDateTime(QDate(2026, 12, 14), QTime(19, 59, 50), Qt::UTC));
    clock.advance(15s);
    EXPECT_EQ(model.clockTime(), u"1:00"_s);
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
}

TEST_F(RestingIslandTest, contentForTheOverlayFollowsTheStores)
{
    IslandRestingContent content(runtime);
    int changes = 0;
    QObject::connect(&content, &RestingIslandContentSource::restingIslandContentChanged, [&] { ++changes; });
    all.systemMonitor.showTime = false;
    all.call.active = true;
    all.systemMonitor.announce();
    EXPECT_GE(changes, 1);
    const NotchOverlayMetrics::RestingIslandContent now = content.restingIslandContent();
    EXPECT_TRUE(now.showsBattery);
    EXPECT_FALSE(now.showsTime);
    EXPECT_TRUE(now.isCallActive);
    EXPECT_FALSE(now.showsPrayer);
}

TEST_F(RestingIslandTest, restingViewLoadsOverTheStores)
{
    IslandRuntime::setShared(&runtime);
    FocusAwakeStore::setShared(&utilities);
    all.systemMonitor.battery = 42;
    all.salah.prayer = u"Isha"_s;
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Island/UtilityIslandRestingView.qml"_s));
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << qPrintable(component.errorString());
    auto *item = qobject_cast<QQuickItem *>(view.get());
    EXPECT_EQ(item->findChild<QObject *>(u"batteryText"_s)->property("text"), u"42%"_s);
    EXPECT_TRUE(item->findChild<QQuickItem *>(u"prayerBadge"_s)->isVisible());
    IslandRuntime::setShared(nullptr);
    FocusAwakeStore::setShared(nullptr);
}

// The notch is black whatever the desktop's scheme: an engine marked for it takes the dark tokens
// while every other engine follows the application palette.
TEST(DarkSurfaceMetrics, markedEngineDrawsDarkUnderALightPalette)
{
    const QPalette previous = QGuiApplication::palette();
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    QGuiApplication::setPalette(light);
    QQmlEngine island;
    SettingsMetrics::useDarkAppearanceIn(&island);
    QQmlEngine settingsWindow;
    const auto metricsIn = [](QQmlEngine &engine) {
        return engine.singletonInstance<SettingsMetrics *>(qmlTypeId("Brimlet.Controls", 1, 0, "SettingsMetrics"));
    };
    SettingsMetrics *dark = metricsIn(island);
    SettingsMetrics *followsPalette = metricsIn(settingsWindow);
    ASSERT_TRUE(dark && followsPalette);
    EXPECT_TRUE(dark->isDark());
    EXPECT_FALSE(followsPalette->isDark());
    EXPECT_GT(dark->textPrimary().lightnessF(), 0.8);
    EXPECT_LT(followsPalette->textPrimary().lightnessF(), 0.3);
    QGuiApplication::setPalette(previous);
    EXPECT_TRUE(dark->isDark());
}
