#include "NotchWeatherStore.h"

#include "BrimletSettings.h"
#include "DefaultsStore.h"
#include "FakeHttpClient.h"
#include "FakeLocationSource.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
const QByteArray rainDay = R"({"current":{"weather_code":61,"is_day":1}})";
const QByteArray clearNight = R"({"current":{"weather_code":0,"is_day":0}})";

struct NotchWeatherHarness {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeHttpClient http;
    FakeLocationSource location;
    std::unique_ptr<NotchWeatherStore> store;

    NotchWeatherHarness(bool enabled = true)
    {
        settings.setNotchWeatherEnabled(enabled);
        settings.setHasCompletedOnboarding(true);
        settings.setHasAcknowledgedSecurityNotice(true);
    }
    NotchWeatherStore &make()
    {
        store = std::make_unique<NotchWeatherStore>(NotchWeatherStore::Services{
            scheduler, defaults, settings, http, location, QUrl("https://forecast.test"), QUrl("https://ip.test"),
            [] { return PredefinedCity{"Mecca", "Saudi Arabia", 21.4225, 39.8262, "Asia/Riyadh"}; }});
        return *store;
    }
    qsizetype forecasts() const
    {
        qsizetype n = 0;
        for (qsizetype i = 0; i < http.count(); ++i)
            n += http.path(i) == "/v1/forecast";
        return n;
    }
};
} // namespace

TEST(NotchWeatherStore, startsOnlyWhenAllThreeSettingsAreOn)
{
    const struct { const char *tag; bool enabled, onboarded, acknowledged, runs; } rows[] = {
        {"all on", true, true, true, true},
        {"weather off", false, true, true, false},
        {"onboarding not done", true, false, true, false},
        {"notice not acknowledged", true, true, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        NotchWeatherHarness h(row.enabled);
        h.settings.setHasCompletedOnboarding(row.onboarded);
        h.settings.setHasAcknowledgedSecurityNotice(row.acknowledged);
        h.make().startIfEnabled();
        EXPECT_EQ(h.store->isRunning(), row.runs);
        EXPECT_EQ(h.location.locationRequests, row.runs ? 1 : 0);
    }
}

TEST(NotchWeatherStore, forecastQueryOrderAndPublishOrder)
{
    NotchWeatherHarness h;
    h.defaults.setDouble("notchWeather.latitude", 52.52);
    h.defaults.setDouble("notchWeather.longitude", 1e-05);
    NotchWeatherStore &store = h.make();
    store.startIfEnabled();
    ASSERT_EQ(h.forecasts(), 1);
    EXPECT_EQ(h.http.url(0).toString(), "https://forecast.test/v1/forecast?latitude=52.52&longitude=1e-05"
                                   "&current=weather_code%2Cis_day&forecast_days=1&timezone=auto");
    // Observers see the day flag, then the condition, then the scene.
    QStringList order;
    QObject::connect(&store, &NotchWeatherStore::isDayChanged, [&] { order << "isDay"; });
    QObject::connect(&store, &NotchWeatherStore::conditionNameChanged, [&] { order << "condition"; });
    QObject::connect(&store, &NotchWeatherStore::sceneChanged, [&] {
        order << "scene";
        EXPECT_EQ(store.conditionName(), "Clear");
    });
    h.http.reply(0, 200, clearNight);
    EXPECT_EQ(order, (QStringList{"isDay", "condition", "scene"}));
    EXPECT_EQ(store.scene(), NotchWeatherScene::clear);
    EXPECT_FALSE(store.isDay());
}

TEST(NotchWeatherStore, staleAfterNineHundredSeconds)
{
    const struct { const char *tag; std::chrono::seconds after; bool fetches; } rows[] = {
        {"899 s", 899s, false}, {"900 s", 900s, true}, {"10 min", 600s, false}, {"16 min", 960s, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        NotchWeatherHarness h;
        h.defaults.setDouble("notchWeather.latitude", 1);
        h.defaults.setDouble("notchWeather.longitude", 2);
        h.make().startIfEnabled();
        h.http.reply(0, 200, rainDay);
        const qsizetype before = h.forecasts();
        // Move the monotonic clock without running the 900 s repeating check first.
        h.store->stop();
        h.clock.advance(row.after);
        h.store->startIfEnabled();
        EXPECT_EQ(h.forecasts() - before, 1) << "a start with coordinates always fetches";
        h.http.replyLast(500, "");
        const qsizetype afterStart = h.forecasts();
        h.store->applicationBecameActive();
        EXPECT_EQ(h.forecasts() - afterStart, row.fetches ? 1 : 0);
    }
}

TEST(NotchWeatherStore, activationBeforeAnyForecastAlwaysTries)
{
    NotchWeatherHarness h;
    h.location.status = LocationSource::Authorization::denied;
    h.make().startIfEnabled();
    ASSERT_EQ(h.http.count(), 1);  // the IP lookup
    EXPECT_EQ(h.http.path(0), "/json/");
    h.store->applicationBecameActive();
    EXPECT_EQ(h.http.count(), 2);
}

TEST(NotchWeatherStore, deniedWithoutNetworkTakesTheTimeZoneCity)
{
    NotchWeatherHarness h;
    h.location.status = LocationSource::Authorization::denied;
    NotchWeatherStore &store = h.make();
    store.startIfEnabled();
    h.http.reply(0, 500, "");
    EXPECT_EQ(store.statusLine(), "Mecca");
    EXPECT_EQ(h.defaults.doubleValue("notchWeather.latitude"), 21.4225);
    ASSERT_EQ(h.forecasts(), 1);
    h.http.fail(1, HttpResponse::Error::network, "offline");
    EXPECT_EQ(store.scene(), NotchWeatherScene::unknown);
    EXPECT_EQ(store.statusLine(), "Mecca");
}

TEST(NotchWeatherStore, locationThenGeocodedNameAndStatusLine)
{
    NotchWeatherHarness h;
    NotchWeatherStore &store = h.make();
    store.startIfEnabled();
    h.location.answer(48.85, 2.35);
    EXPECT_EQ(store.statusLine(), "Current location");
    h.location.placeMark = GeoPlaceMark{"Paris", "", "Île-de-France", ""};
    h.location.finishGeocoding();
    h.http.replyLast(200, rainDay);
    EXPECT_EQ(store.statusLine(), "Rain \u00B7 Paris");
    EXPECT_EQ(h.defaults.string("notchWeather.place"), "Paris");
}

TEST(NotchWeatherStore, lastRequestWinsAndNothingLandsAfterStop)
{
    NotchWeatherHarness h;
    h.defaults.setDouble("notchWeather.latitude", 1);
    h.defaults.setDouble("notchWeather.longitude", 2);
    NotchWeatherStore &store = h.make();
    store.startIfEnabled();
    h.location.answer(3, 4);  // a second forecast while the first is in flight
    ASSERT_EQ(h.forecasts(), 2);
    h.http.reply(1, 200, rainDay);
    h.http.reply(0, 200, clearNight);  // older answer arrives last
    EXPECT_EQ(store.scene(), NotchWeatherScene::rain);

    store.applicationBecameActive();
    h.clock.advance(900s);
    store.applicationBecameActive();
    const qsizetype pending = h.http.count() - 1;
    store.stop();
    h.http.reply(pending, 200, clearNight);
    EXPECT_EQ(store.scene(), NotchWeatherScene::rain);
    // After stop() the last forecast still shows.
    EXPECT_EQ(store.statusLine(), store.placeName().isEmpty() ? QString() : "Rain \u00B7 " + store.placeName());
}

TEST(NotchWeatherStore, unansweredLocationFallsBackAfterFifteenSeconds)
{
    const struct { const char *tag; LocationSource::Authorization status; } rows[] = {
        {"prompt left open", LocationSource::Authorization::notDetermined},
        {"silent service", LocationSource::Authorization::authorizedAlways}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        NotchWeatherHarness h;
        h.location.status = row.status;
        h.make().startIfEnabled();
        h.clock.advance(14900ms);
        EXPECT_EQ(h.http.count(), 0);
        h.clock.advance(100ms);
        ASSERT_EQ(h.http.count(), 1);
        EXPECT_EQ(h.http.path(0), "/json/");
        h.http.reply(0, 200, R"({"latitude":40.7,"longitude":-74,"city":"New York"})");
        EXPECT_EQ(h.store->placeName(), "New York");
        EXPECT_EQ(h.forecasts(), 1);
    }
}

TEST(NotchWeatherStore, storedCoordinatesMustBeNumbers)
{
    NotchWeatherHarness h;
    h.defaults.setString("notchWeather.latitude", "52.5");
    h.defaults.setDouble("notchWeather.longitude", 13.4);
    h.defaults.setString("notchWeather.place", "Berlin");
    NotchWeatherStore &store = h.make();
    EXPECT_EQ(store.latitude(), std::nullopt);
    EXPECT_EQ(store.longitude(), 13.4);
    EXPECT_EQ(store.statusLine(), "Berlin");
    store.startIfEnabled();
    EXPECT_EQ(h.forecasts(), 0);  // a stored latitude without a number is no position
}

TEST(NotchWeatherStore, outOfRangeOrMistypedForecastsPublishNothing)
{
    const QByteArray bodies[] = {R"({"current":{"weather_code":1e300,"is_day":1}})",
                                 R"({"current":{"weather_code":"61","is_day":1}})",
                                 R"({"current":{"weather_code":61}})", R"([])"};
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        NotchWeatherHarness h;
        h.defaults.setDouble("notchWeather.latitude", 1);
        h.defaults.setDouble("notchWeather.longitude", 2);
        h.make().startIfEnabled();
        h.http.reply(0, 200, body);
        EXPECT_EQ(h.store->scene(), NotchWeatherScene::unknown);
        h.store->applicationBecameActive();
        EXPECT_EQ(h.forecasts(), 2);  // no success: the next activation tries again
    }
}
