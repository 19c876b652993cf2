#include "WeatherStoresRig.h"

#include "HttpClient.h"
#include "LoopbackHttpServer.h"
#include "TestWait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace WeatherStoresRig;

TEST(CityWeatherStore, weatherTextsAndRounding)
{
    const struct { std::optional<double> value; const char *text; } rows[] = {
        {21.5, "22"}, {-0.4, "0"}, {-2.5, "-3"}, {25.2, "25"}, {13.6, "14"}, {11.5, "12"}, {-0.5, "-1"},
        {std::nullopt, ""}, {1e300, ""}, {std::numeric_limits<double>::quiet_NaN(), ""}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CityWeatherStore::roundedText(row.value), row.text);
    }
    Harness h;
    h.defaults.setDouble("utilities.weatherLatitude", 52.52);
    h.defaults.setDouble("utilities.weatherLongitude", 13.405);
    CityWeatherStore &store = h.makeWeather();
    store.refreshSavedWeather(true);
    ASSERT_EQ(h.http.count(), 1);
    EXPECT_EQ(h.http.url(0).toString(),
              "https://forecast.test/v1/forecast?latitude=52.52&longitude=13.405&current=temperature_2m%2Capparent_temperature"
              "%2Crelative_humidity_2m%2Cweather_code%2Cwind_speed_10m&daily=temperature_2m_max%2Ctemperature_2m_min"
              "&forecast_days=1&timezone=auto");
    h.http.reply(0, 200, forecastBody);
    EXPECT_EQ(store.temperature(), "22°");
    EXPECT_EQ(store.apparentTemperature(), "Feels like 0°");
    EXPECT_EQ(store.highLow(), "H: 25°   L: 14°");
    EXPECT_EQ(store.humidityAndWind(), "Humidity 60%  \u00B7  Wind 12 km/h");
    EXPECT_EQ(store.condition(), "Rain");
    EXPECT_EQ(store.conditionSymbol(), "cloud.rain.fill");
    EXPECT_EQ(store.weatherLocation(), "Berlin, Germany");  // the label keeps the whole place text
    EXPECT_FALSE(store.isLoadingWeather());

    // Out-of-range numbers show as unknown; empty daily lists keep the old high and low.
    h.clock.advance(900s);
    store.refreshSavedWeather(true);
    h.http.replyLast(200, R"({"current":{"temperature_2m":1e300,"apparent_temperature":2,"relative_humidity_2m":900,
        "weather_code":0,"wind_speed_10m":1e12},"daily":{"temperature_2m_max":[],"temperature_2m_min":[]}})");
    EXPECT_EQ(store.temperature(), "--°");
    EXPECT_EQ(store.highLow(), "H: 25°   L: 14°");
    EXPECT_EQ(store.humidityAndWind(), "Humidity --%  \u00B7  Wind -- km/h");
}

TEST(CityWeatherStore, refreshStalenessAndModes)
{
    Harness h;
    h.defaults.setDouble("utilities.weatherLatitude", 1);
    h.defaults.setDouble("utilities.weatherLongitude", 2);
    CityWeatherStore &store = h.makeWeather();
    store.refreshSavedWeather(true);
    h.http.reply(0, 200, forecastBody);
    h.clock.advance(899s);
    store.refreshSavedWeather(true);
    EXPECT_EQ(h.http.count(), 1);
    h.clock.advance(1s);
    store.refreshSavedWeather(true);
    EXPECT_EQ(h.http.count(), 2);
    h.http.replyLast(200, forecastBody);
    store.refreshSavedWeather(false);
    EXPECT_EQ(h.http.count(), 3);

    Harness noCoordinates;
    noCoordinates.makeWeather().refreshSavedWeather(false);
    EXPECT_EQ(noCoordinates.http.count(), 0);
}

TEST(CityWeatherStore, searchRulesAndGeocoding)
{
    Harness h;
    CityWeatherStore &store = h.makeWeather();
    QSignalSpy queryChanges(&store, &CityWeatherStore::cityQueryChanged);
    store.setCityQuery(" x ");
    store.setCityQuery(" x ");
    EXPECT_EQ(queryChanges.count(), 1);
    store.searchWeather();
    EXPECT_EQ(store.weatherMessage(), "Enter a city name to see the weather.");
    EXPECT_EQ(h.http.count(), 0);

    const struct { const char *tag; int status; QByteArray body; const char *message; } failures[] = {
        {"empty results", 200, R"({"results":[]})", "No matching city found. Try adding a region or country."},
        {"no results", 200, R"({"generationtime_ms":0.2})", "No matching city found. Try adding a region or country."},
        {"status", 503, "", "Weather service is unavailable. Try again later."},
        {"unreadable", 200, R"({"results":[{"name":"Paris"}]})", "The weather service's answer could not be read."},
    };
    for (const auto &row : failures) {
        SCOPED_TRACE(row.tag);
        store.setCityQuery("Paris");
        store.searchWeather();
        h.http.replyLast(row.status, row.body);
        EXPECT_EQ(store.weatherMessage(), row.message);
        EXPECT_FALSE(store.isLoadingWeather());
        EXPECT_EQ(store.weatherLocation(), "Berlin, Germany");
    }

    store.setCityQuery("A&B=C+D#E");
    store.searchWeather();
    EXPECT_EQ(h.http.url(h.http.count() - 1).query(QUrl::FullyEncoded),
              "name=A%26B%3DC%2BD%23E&count=1&language=en&format=json");
    h.http.replyLast(200, R"({"results":[{"name":"Luxembourg","country":"Luxembourg","latitude":49.6,"longitude":6.1}]})");
    store.searchWeather();  // dropped while the forecast loads, but city mode is kept
    EXPECT_FALSE(store.isCurrentLocation());
    h.http.replyLast(200, forecastBody);
    EXPECT_EQ(store.weatherLocation(), "Luxembourg");
    EXPECT_EQ(h.defaults.doubleValue("utilities.weatherLatitude"), 49.6);

    const CityWeatherStore::Place full{"Springfield", QString("Illinois"), QString("United States"), 0, 0};
    EXPECT_EQ(full.label(), "Springfield, Illinois, United States");
}

TEST(CityWeatherStore, currentLocationFlow)
{
    // A fresh store without a stored place starts it at once.
    Harness h;
    h.location.status = LocationSource::Authorization::denied;
    CityWeatherStore &store = h.makeWeather(false);
    EXPECT_TRUE(store.isLoadingWeather());
    EXPECT_EQ(store.weatherMessage(), "Fetching current location weather…");
    ASSERT_EQ(h.http.count(), 1);
    EXPECT_EQ(h.http.path(0), "/json/");
    h.http.reply(0, 200, R"({"latitude":40.7,"longitude":-74,"city":""})");
    EXPECT_EQ(store.cityQuery(), "Current Location");
    EXPECT_EQ(h.defaults.string("utilities.weatherCityQuery"), "Current Location");
    EXPECT_TRUE(store.isCurrentLocation());
    h.http.replyLast(200, forecastBody);
    EXPECT_EQ(store.weatherLocation(), "Current Location");

    Harness offline;
    offline.location.status = LocationSource::Authorization::denied;
    CityWeatherStore &lost = offline.makeWeather(false);
    offline.http.fail(0, HttpResponse::Error::network, "offline");
    EXPECT_FALSE(lost.isLoadingWeather());
    EXPECT_EQ(lost.weatherMessage(), "Could not locate device. Please search for a city.");

    // A location request nobody answers ends in the IP lookup after 15 s; a late location is dropped.
    Harness silent;
    silent.location.status = LocationSource::Authorization::notDetermined;
    CityWeatherStore &waiting = silent.makeWeather(false);
    silent.clock.advance(15s);
    ASSERT_EQ(silent.http.count(), 1);
    silent.location.changeAuthorization(LocationSource::Authorization::authorizedAlways);
    silent.location.answer(1, 2);
    EXPECT_TRUE(silent.location.geocoded.isEmpty());
    silent.http.reply(0, 500, "");
    EXPECT_FALSE(waiting.isLoadingWeather());

    // With a location: the geocoded name leads.
    Harness located;
    CityWeatherStore &here = located.makeWeather(false);
    located.location.answer(48.85, 2.35);
    located.location.placeMark = GeoPlaceMark{"", "Paris", "Île-de-France", "Rue"};
    located.location.finishGeocoding();
    EXPECT_EQ(here.cityQuery(), "Paris");
    ASSERT_EQ(located.http.count(), 1);
    EXPECT_EQ(located.http.path(0), "/v1/forecast");
}

TEST(CityWeatherStore, webPartsAgainstALoopbackServer)
{
    Harness h;
    NetworkHttpClient http(h.scheduler);
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    server.route("/v1/search", {200, R"({"results":[{"name":"Zürich","admin1":"Zurich","country":"Switzerland",
        "latitude":47.37,"longitude":8.55}]})"});
    server.route("/v1/forecast", {200, forecastBody});
    h.defaults.setString("utilities.weatherLocation", "x");
    CityWeatherStore store(CityWeatherStore::Services{h.scheduler, h.defaults, h.location, http, server.url("/"),
                                                      server.url("/"), server.url("/"),
                                                      QLocale(QLocale::German, QLocale::Switzerland)});
    store.setCityQuery("Zürich");
    store.searchWeather();
    ASSERT_TRUE(waitUntil([&] { return !store.isLoadingWeather(); }));
    EXPECT_EQ(store.weatherLocation(), "Zürich, Zurich, Switzerland");
    EXPECT_EQ(store.temperature(), "22°");
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0], "/v1/search?name=Z%C3%BCrich&count=1&language=de&format=json");
    EXPECT_TRUE(server.requests()[1].startsWith("/v1/forecast?latitude=47.37&longitude=8.55&"));
}

namespace {
QQuickItem *findNamed(QQuickItem *root, const QString &name)
{
    return root->findChild<QQuickItem *>(name);
}
} // namespace

TEST(WeatherPanels, loadOverFakes)
{
    Harness h;
    h.defaults.setDouble("utilities.weatherLatitude", 1);
    h.defaults.setDouble("utilities.weatherLongitude", 2);
    CityWeatherStore &store = h.makeWeather();
    store.refreshSavedWeather(false);
    h.http.reply(0, 200, forecastBody);

    QQmlEngine engine;
    engine.addImportPath("qrc:/qt/qml");
    QQmlComponent component(&engine, QUrl("qrc:/qt/qml/Brimlet/Utilities/Weather/IslandWeatherView.qml"));
    std::unique_ptr<QObject> object(component.createWithInitialProperties({{"store", QVariant::fromValue(&store)}}));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto *item = qobject_cast<QQuickItem *>(object.get());
    ASSERT_TRUE(item);
    EXPECT_GT(item->implicitHeight(), 100);
    EXPECT_TRUE(findNamed(item, "headline")->property("text").toString().startsWith("22° · "));
    EXPECT_TRUE(findNamed(item, "details")->property("text").toString().contains("  ·  H: 25°   L: 14°"));
    EXPECT_EQ(findNamed(item, "placeLabel")->property("textFormat").toInt(), int(Qt::PlainText));
}

TEST(WeatherPanels, weatherPanelStatusLinesAndTheHeldPlace)
{
    Harness h;
    CityWeatherStore &store = h.makeWeather();
    QQmlEngine engine;
    engine.addImportPath("qrc:/qt/qml");
    QQmlComponent component(&engine, QUrl("qrc:/qt/qml/Brimlet/Utilities/Weather/IslandWeatherView.qml"));
    std::unique_ptr<QObject> object(component.createWithInitialProperties({{"store", QVariant::fromValue(&store)}}));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto *item = qobject_cast<QQuickItem *>(object.get());
    ASSERT_FALSE(store.isLoadingWeather());
    EXPECT_EQ(findNamed(item, "cityField")->property("placeholderText"), "Search a city");
    EXPECT_FALSE(findNamed(item, "loadingRow")->isVisible());
    EXPECT_FALSE(findNamed(item, "weatherMessage")->isVisible());
    EXPECT_TRUE(findNamed(item, "detailsCard")->isVisible());
    EXPECT_FALSE(findNamed(item, "currentLocationSymbol")->isVisible());

    // Return in the empty field runs the store's search, whose rule answers with a message; the
    // place already held stays.
    QMetaObject::invokeMethod(findNamed(item, "cityField"), "accepted");
    EXPECT_EQ(findNamed(item, "weatherMessage")->property("text"), "Enter a city name to see the weather.");
    EXPECT_TRUE(findNamed(item, "weatherMessage")->isVisible());
    EXPECT_TRUE(findNamed(item, "detailsCard")->isVisible());

    store.fetchCurrentLocationWeather();
    ASSERT_TRUE(store.isLoadingWeather());
    EXPECT_TRUE(findNamed(item, "loadingRow")->isVisible());
    EXPECT_FALSE(findNamed(item, "weatherMessage")->isVisible());
    EXPECT_FALSE(findNamed(item, "searchButton")->isEnabled());
    EXPECT_FALSE(findNamed(item, "currentLocationButton")->isEnabled());
    EXPECT_EQ(findNamed(item, "loadingText")->property("text"), QString::fromUtf8("Fetching current location weather…"));
}
