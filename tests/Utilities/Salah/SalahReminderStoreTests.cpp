#include "SalahStoreRig.h"

#include "LogCapture.h"
#include "PredefinedCity.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {
QByteArray ipAnswer(const char *members)
{
    return QByteArray("{\"latitude\": 25.1, \"longitude\": 55.3") + members + "}";
}
} // namespace

TEST(SalahReminderStore, nineSettingsReadTheirKeysWithDefaults)
{
    struct Row {
        const char *tag;
        QString key;
        QVariant stored;  // invalid: absent
        std::function<QVariant(SalahReminderStore &)> read;
        QVariant expected;
    };
    const auto autoLocation = [](SalahReminderStore &s) { return QVariant(s.autoLocation()); };
    const auto city = [](SalahReminderStore &s) { return QVariant(s.selectedCityName()); };
    const auto method = [](SalahReminderStore &s) { return QVariant(SalahCalculationMethods::valueOf(s.calculationMethod())); };
    const auto school = [](SalahReminderStore &s) { return QVariant(AsrJurisprudences::valueOf(s.asrJurisprudence())); };
    const auto sound = [](SalahReminderStore &s) { return QVariant(SalahSoundOptions::valueOf(s.soundOption())); };
    const auto lead = [](SalahReminderStore &s) { return QVariant(s.notifyMinutesBefore()); };
    const auto notch = [](SalahReminderStore &s) { return QVariant(s.notchDisplayEnabled()); };
    const auto notifications = [](SalahReminderStore &s) { return QVariant(s.notificationsEnabled()); };
    const auto qaza = [](SalahReminderStore &s) { return QVariant(s.qazaReminderEnabled()); };
    const QString karachi = SalahCalculationMethods::valueOf(SalahCalculationMethod::karachi);
    const QString isna = SalahCalculationMethods::valueOf(SalahCalculationMethod::isna);
    const QString hanafi = AsrJurisprudences::valueOf(AsrJurisprudence::hanafi);
    const QString standard = AsrJurisprudences::valueOf(AsrJurisprudence::standard);
    const Row rows[] = {
        {"auto absent", u"brimlet.salah.autoLocation"_s, {}, autoLocation, true},
        {"auto stored", u"brimlet.salah.autoLocation"_s, false, autoLocation, false},
        {"auto text", u"brimlet.salah.autoLocation"_s, u"false"_s, autoLocation, true},
        {"city absent", u"brimlet.salah.selectedCity"_s, {}, city, u"Mecca"_s},
        {"city stored", u"brimlet.salah.selectedCity"_s, u"London"_s, city, u"London"_s},
        {"method absent", u"brimlet.salah.method"_s, {}, method, karachi},
        {"method stored", u"brimlet.salah.method"_s, isna, method, isna},
        {"method unknown", u"brimlet.salah.method"_s, u"Lunar"_s, method, karachi},
        {"school Hanafi", u"brimlet.salah.asrJurisprudence"_s, u"Hanafi"_s, school, hanafi},
        {"school other", u"brimlet.salah.asrJurisprudence"_s, u"hanafi"_s, school, standard},
        {"school absent", u"brimlet.salah.asrJurisprudence"_s, {}, school, standard},
        {"sound absent", u"brimlet.salah.sound"_s, {}, sound, u"Adhan Melody"_s},
        {"sound stored", u"brimlet.salah.sound"_s, u"Gentle Bell"_s, sound, u"Gentle Bell"_s},
        {"sound unknown", u"brimlet.salah.sound"_s, u"Gong"_s, sound, u"Adhan Melody"_s},
        {"lead absent", u"brimlet.salah.notifyMinutesBefore"_s, {}, lead, qint64(0)},
        {"lead stored", u"brimlet.salah.notifyMinutesBefore"_s, qint64(10), lead, qint64(10)},
        {"lead text", u"brimlet.salah.notifyMinutesBefore"_s, u"10"_s, lead, qint64(0)},
        {"notch absent", u"brimlet.salah.notchDisplay"_s, {}, notch, true},
        {"notch stored", u"brimlet.salah.notchDisplay"_s, false, notch, false},
        {"notifications absent", u"brimlet.salah.notificationsEnabled"_s, {}, notifications, true},
        {"notifications stored", u"brimlet.salah.notificationsEnabled"_s, false, notifications, false},
        {"qaza absent", u"brimlet.salah.qazaReminderEnabled"_s, {}, qaza, true},
        {"qaza stored", u"brimlet.salah.qazaReminderEnabled"_s, false, qaza, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        SalahStoreRig rig;
        if (row.stored.isValid())
            rig.defaults.setObject(row.key, row.stored);
        EXPECT_EQ(row.read(rig.make()), row.expected);
    }
}

TEST(SalahReminderStore, assignmentsWriteTheirKeyEvenWhenUnchanged)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    QSignalSpy prayers(&store, &SalahReminderStore::prayersChanged);
    QSignalSpy qaza(&store, &SalahReminderStore::qazaReminderEnabledChanged);
    store.setQazaReminderEnabled(true);  // the value held
    EXPECT_EQ(rig.defaults.boolean(u"brimlet.salah.qazaReminderEnabled"_s), true);
    EXPECT_EQ(qaza.count(), 0);
    EXPECT_EQ(prayers.count(), 1) << "recalculated all the same";

    store.setCalculationMethod(SalahCalculationMethod::egypt);
    store.setAsrJurisprudence(AsrJurisprudence::hanafi);
    store.setSoundOption(SalahSoundOption::softChime);
    store.setNotifyMinutesBefore(5);
    store.setNotchDisplayEnabled(false);
    EXPECT_EQ(rig.defaults.string(u"brimlet.salah.method"_s), SalahCalculationMethods::valueOf(SalahCalculationMethod::egypt));
    EXPECT_EQ(rig.defaults.string(u"brimlet.salah.asrJurisprudence"_s), u"Hanafi"_s);
    EXPECT_EQ(rig.defaults.string(u"brimlet.salah.sound"_s), u"Soft Chime"_s);
    EXPECT_EQ(rig.defaults.integer(u"brimlet.salah.notifyMinutesBefore"_s), 5);
    EXPECT_EQ(rig.defaults.boolean(u"brimlet.salah.notchDisplay"_s), false);

    // True again asks for a location again; notifications ask for permission only when switched on.
    const int requests = rig.location.locationRequests;
    store.setAutoLocation(true);
    EXPECT_EQ(rig.location.locationRequests, requests + 1);
    EXPECT_EQ(rig.notifier.authorizationRequests, 0);
    store.setNotificationsEnabled(false);
    EXPECT_EQ(rig.notifier.authorizationRequests, 0);
    store.setNotificationsEnabled(true);
    EXPECT_EQ(rig.notifier.authorizationRequests, 1);
}

TEST(SalahReminderStore, firstLaunchUsesTheTimeZoneCityWhileAskingForAccess)
{
    SalahStoreRig rig;
    rig.location.status = LocationSource::Authorization::notDetermined;
    SalahReminderStore &store = rig.make();
    EXPECT_EQ(store.locationDisplayName(), u"Detecting Location…"_s);
    EXPECT_EQ(store.timeUntilNextPrayer(), u"—"_s);
    EXPECT_EQ(store.restingSummary(), u"Islamic prayer times"_s);
    EXPECT_EQ(rig.location.locationRequests, 0) << "nothing before the runtime starts the store";

    store.ensureRunning();
    EXPECT_EQ(store.locationDisplayName(), u"Karachi"_s);
    EXPECT_DOUBLE_EQ(store.currentLatitude(), 24.8607);
    EXPECT_DOUBLE_EQ(store.currentLongitude(), 67.0011);
    EXPECT_TRUE(store.isLocating());
    EXPECT_FALSE(store.locationIsGPS());
    EXPECT_EQ(rig.location.authorizationRequests, 1);
    EXPECT_EQ(rig.location.locationRequests, 1);
    EXPECT_EQ(store.todayPrayers().size(), 6);
    EXPECT_EQ(store.hijriDateText().isEmpty(), false);

    store.ensureRunning();
    EXPECT_EQ(rig.location.locationRequests, 1) << "a second start does nothing";
}

TEST(SalahReminderStore, deniedAccessFallsBackToTheZoneThenTheIPAnswer)
{
    struct Row {
        const char *tag;
        int status;
        QByteArray body;
        QString name;
        bool moved;
    };
    const Row rows[] = {
        {"city", 200, ipAnswer(", \"city\": \"Sharjah\", \"region\": \"Emirate\""), u"Sharjah"_s, true},
        {"region only", 200, ipAnswer(", \"region\": \"Emirate\""), u"Emirate"_s, true},
        {"neither", 200, ipAnswer(""), u"Local Region"_s, true},
        {"rate limited", 429, ipAnswer(", \"city\": \"Sharjah\""), u"Dubai (Auto)"_s, false},
        {"not an object", 200, "[1, 2]", u"Dubai (Auto)"_s, false},
        {"latitude as text", 200, "{\"latitude\": \"25\", \"longitude\": 55, \"city\": \"X\"}", u"Dubai (Auto)"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        SalahStoreRig rig;
        rig.zone = u"Asia/Dubai"_s;
        rig.location.status = LocationSource::Authorization::denied;
        SalahReminderStore &store = rig.start();
        EXPECT_EQ(store.locationDisplayName(), u"Dubai (Auto)"_s);
        EXPECT_FALSE(store.locationIsGPS());
        EXPECT_FALSE(store.isLocating());
        EXPECT_DOUBLE_EQ(store.currentLatitude(), 25.2048);
        ASSERT_EQ(rig.http.count(), 1);
        EXPECT_EQ(rig.http.path(0), u"/json/"_s);
        EXPECT_EQ(rig.http.request(0).timeLimit, 4s);
        rig.http.reply(0, row.status, row.body);
        EXPECT_EQ(store.locationDisplayName(), row.name);
        EXPECT_DOUBLE_EQ(store.currentLatitude(), row.moved ? 25.1 : 25.2048);
        EXPECT_DOUBLE_EQ(store.currentLongitude(), row.moved ? 55.3 : 55.2708);
    }
}

TEST(SalahReminderStore, aFixIsNamedByReverseGeocoding)
{
    struct Row {
        const char *tag;
        std::optional<GeoPlaceMark> placeMark;
        QString name;
    };
    const Row rows[] = {
        {"locality", GeoPlaceMark{u"Deira"_s, {}, u"Dubai"_s, {}}, u"Deira"_s},
        {"administrative area", GeoPlaceMark{{}, {}, u"Dubai"_s, {}}, u"Dubai"_s},
        {"neither", GeoPlaceMark{{}, u"County"_s, {}, u"Somewhere"_s}, u"Current Location"_s},
        {"no place mark", std::nullopt, u"GPS Location"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        SalahStoreRig rig;
        SalahReminderStore &store = rig.start();
        rig.location.answer(25.27, 55.30);
        EXPECT_TRUE(store.locationIsGPS());
        EXPECT_FALSE(store.isLocating());
        EXPECT_DOUBLE_EQ(store.currentLatitude(), 25.27);
        EXPECT_EQ(rig.location.stops, 1);
        rig.location.placeMark = row.placeMark;
        rig.location.finishGeocoding();
        EXPECT_EQ(store.locationDisplayName(), row.name);
    }
}

TEST(SalahReminderStore, anIPAnswerAfterAFixIsIgnored)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    rig.location.fail();
    ASSERT_EQ(rig.http.count(), 1);
    EXPECT_EQ(store.locationDisplayName(), u"Karachi (Auto)"_s);
    rig.location.answer(24.9, 67.1);
    rig.location.finishGeocoding();
    rig.http.reply(0, 200, ipAnswer(", \"city\": \"Elsewhere\""));
    EXPECT_EQ(store.locationDisplayName(), u"GPS Location"_s);
    EXPECT_DOUBLE_EQ(store.currentLatitude(), 24.9);
}

TEST(SalahReminderStore, refreshReusesAFixYoungerThan900Seconds)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    rig.location.answer(24.9, 67.1);
    const int asked = rig.location.locationRequests;
    rig.clock.advance(899s);
    store.requestLocation();
    EXPECT_EQ(rig.location.locationRequests, asked) << "the fix of 899 s ago is processed again";
    EXPECT_EQ(rig.location.geocoded.size(), 2);
    EXPECT_FALSE(store.isLocating());
    rig.clock.advance(1s);
    store.requestLocation();
    EXPECT_EQ(rig.location.locationRequests, asked + 1);
    EXPECT_TRUE(store.isLocating());
}

TEST(SalahReminderStore, manualModeAppliesTheCityAndIgnoresTheLocationService)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    store.setAutoLocation(false);
    EXPECT_DOUBLE_EQ(store.currentLatitude(), 21.4225);
    EXPECT_DOUBLE_EQ(store.currentLongitude(), 39.8262);
    EXPECT_EQ(store.currentTimeZone(), u"Asia/Riyadh"_s);
    EXPECT_EQ(store.locationDisplayName(), u"Mecca"_s);
    EXPECT_FALSE(store.locationIsGPS());

    store.setSelectedCityName(u"London"_s);
    EXPECT_DOUBLE_EQ(store.currentLatitude(), 51.5074);
    EXPECT_EQ(store.currentTimeZone(), u"Europe/London"_s);
    EXPECT_EQ(store.locationDisplayName(), u"London"_s);

    const int requests = rig.location.locationRequests;
    rig.location.answer(1, 2);
    rig.location.fail();
    rig.location.changeAuthorization(LocationSource::Authorization::denied);
    store.requestLocation();
    EXPECT_EQ(store.locationDisplayName(), u"London"_s);
    EXPECT_DOUBLE_EQ(store.currentLatitude(), 51.5074);
    EXPECT_EQ(rig.location.locationRequests, requests);
    EXPECT_EQ(rig.http.count(), 0);

    store.setSelectedCityName(u"Atlantis"_s);
    EXPECT_EQ(store.locationDisplayName(), u"London"_s) << "an unknown name changes nothing";
}

TEST(SalahReminderStore, manualStartWithAnUnknownCityKeepsTheStartingPlace)
{
    SalahStoreRig rig;
    rig.defaults.setBool(u"brimlet.salah.autoLocation"_s, false);
    rig.defaults.setString(u"brimlet.salah.selectedCity"_s, u"Atlantis"_s);
    SalahReminderStore &store = rig.start();
    EXPECT_EQ(store.locationDisplayName(), u"Detecting Location…"_s);
    EXPECT_DOUBLE_EQ(store.currentLatitude(), 21.4225);
    EXPECT_EQ(store.currentTimeZone(), u"Asia/Karachi"_s);
    EXPECT_EQ(rig.location.locationRequests, 0);
}

TEST(SalahReminderStore, nextAndCurrentPrayerThroughTheDay)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    const QDateTime fajr = rig.timeOf(PrayerName::fajr);
    const QDateTime sunrise = rig.timeOf(PrayerName::sunrise);
    const QDateTime dhuhr = rig.timeOf(PrayerName::dhuhr);
    const QDateTime isha = rig.timeOf(PrayerName::isha);
    const QDateTime karachiThree(QDate(2026, 3, 14), QTime(3, 0), QTimeZone("Asia/Karachi"));
    struct Row {
        const char *tag;
        QDateTime now;
        std::optional<PrayerName> current;
        std::optional<PrayerName> next;
        bool currentIsYesterdays;
        bool nextIsTomorrows;
    };
    const Row rows[] = {
        {"03:00 before Fajr", karachiThree, PrayerName::isha, PrayerName::fajr, true, false},
        {"exactly Fajr", fajr, PrayerName::fajr, PrayerName::dhuhr, false, false},
        {"exactly sunrise", sunrise, PrayerName::fajr, PrayerName::dhuhr, false, false},
        {"one second before Dhuhr", dhuhr.addSecs(-1), PrayerName::fajr, PrayerName::dhuhr, false, false},
        {"exactly Dhuhr", dhuhr, PrayerName::dhuhr, PrayerName::asr, false, false},
        {"after Isha", isha.addSecs(60), PrayerName::isha, PrayerName::fajr, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        rig.clock.setWallTime(row.now);
        store.recalculate();
        ASSERT_EQ(store.currentPrayer().has_value(), row.current.has_value());
        ASSERT_EQ(store.nextPrayer().has_value(), row.next.has_value());
        EXPECT_EQ(store.currentPrayer()->name, *row.current);
        EXPECT_TRUE(store.currentPrayer()->isCurrent);
        EXPECT_EQ(store.nextPrayer()->name, *row.next);
        EXPECT_TRUE(store.nextPrayer()->isNext);
        EXPECT_EQ(store.currentPrayer()->time < fajr, row.currentIsYesterdays);
        EXPECT_EQ(store.nextPrayer()->time > isha, row.nextIsTomorrows);
        for (const PrayerTimeItem &item : store.todayPrayers()) {
            SCOPED_TRACE(item.id().toStdString());
            EXPECT_EQ(item.isCurrent, item.name == *row.current);
            EXPECT_EQ(item.isNext, item.name == *row.next && !row.nextIsTomorrows);
            EXPECT_FALSE(item.name == PrayerName::sunrise && (item.isNext || item.isCurrent));
        }
        EXPECT_EQ(store.todayPrayers().size(), 6) << "tomorrow's Fajr is not added to the list";
    }
}

TEST(SalahReminderStore, endOfTheCurrentPrayerAndFormattedTimes)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    const QDateTime maghrib = rig.timeOf(PrayerName::maghrib);
    const QDateTime isha = rig.timeOf(PrayerName::isha);
    rig.clock.setWallTime(maghrib.addSecs(10));
    store.recalculate();
    EXPECT_EQ(store.currentSalahEndTime(), isha);
    rig.clock.setWallTime(isha.addSecs(10));
    store.recalculate();
    EXPECT_EQ(store.currentSalahEndTime(), store.nextPrayer()->time);
    EXPECT_EQ(store.formatTime(QDateTime(QDate(2026, 3, 14), QTime(15, 30), QTimeZone("Asia/Karachi"))), u"3:30 PM"_s);
    EXPECT_EQ(SalahReminderStore::qiblaText(292.5), u"293° WNW"_s);
    EXPECT_EQ(SalahReminderStore::qiblaText(11.2), u"11° N"_s);
}

TEST(SalahReminderStore, countdownTexts)
{
    const std::pair<qint64, QString> rows[] = {
        {7530, u"2h 05m"_s}, {3600, u"1h 00m"_s}, {3599, u"59m 59s"_s}, {423, u"07m 03s"_s}, {59, u"00m 59s"_s}, {1, u"00m 01s"_s},
    };
    for (const auto &[seconds, text] : rows) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(SalahReminderStore::countdownText(seconds), text);
    }
}

TEST(SalahReminderStore, countdownAndTimeForPrayerOnTheClock)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    const QDateTime dhuhr = rig.timeOf(PrayerName::dhuhr);
    const QDateTime asr = rig.timeOf(PrayerName::asr);
    const QString asrTime = rig.store->todayPrayers()[3].formattedTime;

    rig.tickAt(dhuhr, 7530);
    EXPECT_EQ(store.timeUntilNextPrayer(), u"2h 05m"_s);
    EXPECT_EQ(store.restingSummary(), u"Next: Dhuhr at "_s + store.nextPrayer()->formattedTime + u" (2h 05m)"_s);

    struct Row {
        qint64 sinceDhuhr;
        bool timeForPrayer;
    };
    for (const Row row : {Row{300, true}, Row{720, true}, Row{721, false}}) {
        SCOPED_TRACE(row.sinceDhuhr);
        rig.tickAt(dhuhr, -double(row.sinceDhuhr));
        EXPECT_EQ(store.isTimeForPrayer(), row.timeForPrayer);
        if (row.timeForPrayer)
            EXPECT_EQ(store.restingSummary(), u"Dhuhr time now · Next: Asr "_s + asrTime);
        else
            EXPECT_TRUE(store.restingSummary().startsWith(u"Next: Asr at "_s)) << store.restingSummary().toStdString();
    }
    EXPECT_LT(dhuhr, asr);
}

TEST(SalahReminderStore, theNextPrayerMovesOnWhenLessThanASecondIsLeft)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    const QDateTime dhuhr = rig.timeOf(PrayerName::dhuhr);
    QSignalSpy prayers(&store, &SalahReminderStore::prayersChanged);
    rig.tickAt(dhuhr, 1);
    EXPECT_EQ(store.nextPrayer()->name, PrayerName::dhuhr);
    EXPECT_EQ(store.timeUntilNextPrayer(), u"00m 01s"_s);
    EXPECT_EQ(prayers.count(), 0);
    rig.tickAt(dhuhr, 0.5);
    EXPECT_EQ(prayers.count(), 1) << "one recalculation in that tick";
    EXPECT_EQ(store.nextPrayer()->name, PrayerName::dhuhr) << "not begun yet";
    rig.tickAt(dhuhr, -0.5);
    EXPECT_EQ(store.nextPrayer()->name, PrayerName::asr);
    EXPECT_EQ(store.currentPrayer()->name, PrayerName::dhuhr);
    EXPECT_TRUE(store.isTimeForPrayer());
}

TEST(SalahReminderStore, qazaWarningInTheLast900Seconds)
{
    struct Row {
        qint64 beforeAsr;
        bool approaching;
        int minutes;
    };
    const Row rows[] = {{901, false, 0}, {900, true, 15}, {841, true, 15}, {840, true, 14}, {60, true, 1}, {1, true, 1}};
    for (bool enabled : {true, false}) {
        SalahStoreRig rig;
        rig.defaults.setBool(u"brimlet.salah.qazaReminderEnabled"_s, enabled);
        SalahReminderStore &store = rig.start();
        const QDateTime asr = rig.timeOf(PrayerName::asr);
        for (const Row &row : rows) {
            SCOPED_TRACE(QString(u"%1 s, enabled %2"_s).arg(row.beforeAsr).arg(enabled).toStdString());
            rig.tickAt(asr, double(row.beforeAsr));
            ASSERT_EQ(store.currentPrayer()->name, PrayerName::dhuhr);
            EXPECT_EQ(store.isQazaApproaching(), enabled && row.approaching);
            EXPECT_EQ(store.qazaMinutesRemaining(), enabled ? row.minutes : 0);
            if (enabled && row.approaching) {
                EXPECT_EQ(store.restingSummary(), u"⚠️ Dhuhr ending soon! Qaza in "_s + QString::number(row.minutes) + u"m"_s);
            }
        }
        // The tick after Asr begins clears the warning at once.
        rig.tickAt(asr, -0.5);
        EXPECT_FALSE(store.isQazaApproaching());
        EXPECT_EQ(store.qazaMinutesRemaining(), 0);
        EXPECT_TRUE(store.isTimeForPrayer());
    }
}

TEST(SalahReminderStore, aPrayerAlertFiresOnceAbout45SecondsBefore)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    const QDateTime asr = rig.timeOf(PrayerName::asr);
    rig.tickAt(asr, 46);
    EXPECT_TRUE(rig.steps.isEmpty());
    rig.tickAt(asr, 45);
    EXPECT_EQ(store.lastAlertedKey(), u"Asr_14"_s);
    ASSERT_EQ(rig.notifier.posted.size(), 1);
    EXPECT_EQ(rig.notifier.posted[0].first, u"Asr Salah"_s);
    EXPECT_EQ(rig.notifier.posted[0].second,
              u"It is time for Asr prayer ("_s + store.nextPrayer()->formattedTime + u") in Karachi."_s);
    for (int second = 44; second >= 1; --second)
        rig.tickAt(asr, second);
    EXPECT_EQ(rig.notifier.posted.size(), 1) << "one alert per key";
}

TEST(SalahReminderStore, alertStepsInOrderAndTheirSwitches)
{
    struct Row {
        const char *tag;
        bool notifications;
        SalahSoundOption sound;
        QStringList steps;
        int clips;
    };
    const QStringList opened{u"sound:1"_s, u"present:0"_s, u"select:salah-reminder"_s, u"gallery:0"_s};
    const QStringList silent{u"sound:0"_s, u"present:0"_s, u"select:salah-reminder"_s, u"gallery:0"_s};
    const Row rows[] = {
        {"sound and notification", true, SalahSoundOption::gentleBell, opened + QStringList{u"notify"_s}, 1},
        {"muted with notifications", true, SalahSoundOption::mute, silent + QStringList{u"notify"_s}, 0},
        {"sound without notifications", false, SalahSoundOption::gentleBell, opened, 1},
        {"muted without notifications", false, SalahSoundOption::mute, {}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        SalahStoreRig rig;
        rig.defaults.setBool(u"brimlet.salah.notificationsEnabled"_s, row.notifications);
        rig.defaults.setString(u"brimlet.salah.sound"_s, SalahSoundOptions::valueOf(row.sound));
        rig.start();
        rig.tickAt(rig.timeOf(PrayerName::asr), 30);
        EXPECT_EQ(rig.steps, row.steps);
        EXPECT_EQ(int(rig.audio.clips.size()), row.clips);
    }
}

TEST(SalahReminderStore, qazaAlertAndPrayerAlertWithA15MinuteLeadFireOnceEach)
{
    SalahStoreRig rig;
    rig.defaults.setInteger(u"brimlet.salah.notifyMinutesBefore"_s, 15);
    SalahReminderStore &store = rig.start();
    const QDateTime asr = rig.timeOf(PrayerName::asr);
    for (int before = 900 + 60; before >= 900 - 60; --before)
        rig.tickAt(asr, before);
    EXPECT_EQ(store.lastQazaAlertKey(), u"QAZA_Dhuhr_14"_s);
    EXPECT_EQ(store.lastAlertedKey(), u"Asr_14"_s);
    ASSERT_EQ(rig.notifier.posted.size(), 2);
    EXPECT_EQ(rig.notifier.posted[0].first, u"⚠️ Dhuhr Ending Soon (Qaza Alert)"_s);
    EXPECT_EQ(rig.notifier.posted[0].second,
              u"Only 15 minutes remaining to pray Dhuhr before its time ends and becomes Qaza."_s);
    EXPECT_EQ(rig.notifier.posted[1].first, u"Asr Salah"_s);
}

TEST(SalahReminderStore, aHugeStoredLeadDoesNotAlertOrStop)
{
    SalahStoreRig rig;
    rig.defaults.setInteger(u"brimlet.salah.notifyMinutesBefore"_s, std::numeric_limits<qint64>::max());
    rig.start();
    rig.tickAt(rig.timeOf(PrayerName::asr), 30);
    EXPECT_TRUE(rig.notifier.posted.isEmpty());
}

TEST(SalahReminderStore, aNewDayRebuildsTheListAtMidnight)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.start();
    const QDateTime isha = rig.timeOf(PrayerName::isha);
    const QDate today(2026, 3, 14);
    rig.tickAt(isha, -1800);
    const PrayerTimeItem ishaCurrent = *store.currentPrayer();
    const PrayerTimeItem fajrNext = *store.nextPrayer();
    ASSERT_EQ(fajrNext.name, PrayerName::fajr);
    const QTimeZone karachi("Asia/Karachi");
    rig.tickAt(QDateTime(today.addDays(1), QTime(0, 0), karachi), 1);
    EXPECT_EQ(rig.timeOf(PrayerName::fajr).toTimeZone(karachi).date(), today) << "still the day before midnight";
    rig.tickAt(QDateTime(today.addDays(1), QTime(0, 0), karachi), -1);
    EXPECT_EQ(rig.timeOf(PrayerName::fajr).toTimeZone(karachi).date(), today.addDays(1)) << "rebuilt at midnight";
    EXPECT_EQ(store.currentPrayer()->time, ishaCurrent.time) << "yesterday's Isha stays current";
    EXPECT_EQ(store.nextPrayer()->time, fajrNext.time) << "the same Fajr is next, now in the list";
    EXPECT_TRUE(store.todayPrayers()[0].isNext);
    EXPECT_TRUE(store.todayPrayers()[5].isCurrent);
    EXPECT_EQ(store.currentSalahEndTime(), fajrNext.time);
}

TEST(SalahReminderStore, theIslandReadsTheSummaryAndStartsTheStore)
{
    SalahStoreRig rig;
    SalahReminderStore &store = rig.make();
    IslandSalahSource &source = store;
    QSignalSpy readings(&source, &IslandSalahSource::readingsChanged);
    source.ensureRunning();
    EXPECT_GT(readings.count(), 0);
    EXPECT_TRUE(source.restingSummary().startsWith(u"Next: Dhuhr at "_s)) << source.restingSummary().toStdString();
}
