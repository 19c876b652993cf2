#include "CalendarWeatherStore.h"
#include "MonthCalendarModel.h"

#include "DefaultsStore.h"
#include "FakeCalendarSource.h"
#include "FakeHttpClient.h"
#include "FakeLocationSource.h"
#include "HttpClient.h"
#include "LoopbackHttpServer.h"
#include "ManualClock.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
const QTimeZone berlin("Europe/Berlin");
const QByteArray forecastBody = R"({"current":{"temperature_2m":21.5,"apparent_temperature":-0.4,
    "relative_humidity_2m":60,"weather_code":61,"wind_speed_10m":11.5},
    "daily":{"temperature_2m_max":[25.2],"temperature_2m_min":[13.6]}})";

QDateTime at(int y, int m, int d, int h = 0, int min = 0, const QTimeZone &zone = berlin)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), zone);
}

CalendarEventRecord event(const QString &id, std::optional<QString> title, QDateTime start, QDateTime end,
                          bool allDay = false)
{
    return {id, title, start, end, allDay, std::nullopt};
}

struct Harness {
    ManualClock clock{at(2026, 3, 17, 9).toUTC()};
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeCalendarSource calendar;
    FakeLocationSource location;
    FakeHttpClient http;
    std::unique_ptr<CalendarWeatherStore> store;
    int dismissed = 0;
    QList<QUrl> opened;
    QLocale locale{QLocale::English, QLocale::Germany};

    CalendarWeatherStore &make(bool withStoredPlace = true)
    {
        if (withStoredPlace && !defaults.contains("utilities.weatherLocation"))
            defaults.setString("utilities.weatherLocation", "Berlin, Germany");
        store = std::make_unique<CalendarWeatherStore>(CalendarWeatherStore::Services{
            scheduler, defaults, calendar, location, http, QUrl("https://forecast.test"), QUrl("https://geo.test"),
            QUrl("https://ip.test"), berlin, locale, [this] { ++dismissed; }, [] {},
            [this](const QUrl &url) { opened.append(url); }});
        return *store;
    }
};
} // namespace

TEST(CalendarWeatherStore, upcomingWindowStableSortAndFirstFive)
{
    Harness h;
    const QDateTime now = at(2026, 3, 17, 9);
    for (int i = 7; i >= 0; --i)  // eight events, given latest first
        h.calendar.records.append(event(QString("e%1").arg(i), QString("Event %1").arg(i), now.addDays(i % 6).addSecs(3600),
                                        now.addDays(i % 6).addSecs(7200)));
    h.calendar.records.append(event("same-b", "B", now.addSecs(3600), now.addSecs(7200)));
    CalendarWeatherStore &store = h.make();
    store.refreshCalendar();
    ASSERT_EQ(h.calendar.queries.size(), 2);  // the week, then the displayed month
    EXPECT_EQ(h.calendar.queries[0].first, now);
    // Across the change to summer time (29 March) the window ends at the same clock time.
    Harness later;
    later.clock.setWallTime(at(2026, 3, 25, 9).toUTC());
    later.make().refreshCalendar();
    EXPECT_EQ(later.calendar.queries[0].second, at(2026, 4, 1, 9));
    EXPECT_EQ(later.calendar.queries[0].first.secsTo(later.calendar.queries[0].second), 7 * 86400 - 3600);

    QStringList ids;
    for (const auto &e : store.events())
        ids << e.id;
    // e6 and e0 start together, then "same-b": the service's order stays.
    EXPECT_EQ(ids, (QStringList{"e6", "e0", "same-b", "e7", "e1"}));
    EXPECT_EQ(store.calendarMessage(), "Upcoming events");
}

TEST(CalendarWeatherStore, titlesAndMonthIdentifiers)
{
    Harness h;
    const QDateTime start = at(2026, 3, 3, 10);
    h.calendar.records = {event("weekly", std::nullopt, start, start.addSecs(3600)),
                          event("weekly", "", start.addDays(7), start.addDays(7).addSecs(3600)),
                          event("half", "Half", start.addMSecs(500), start.addSecs(60))};
    CalendarWeatherStore &store = h.make();
    store.refreshCalendar();
    const auto &month = store.monthEvents();
    ASSERT_EQ(month.size(), 3);
    EXPECT_EQ(month[0].title, "Untitled event");
    EXPECT_EQ(month[2].title, "");  // an empty title stays empty
    EXPECT_EQ(month[0].id, QString("weekly-%1.0").arg(start.toSecsSinceEpoch()));
    EXPECT_EQ(month[1].id, QString("half-%1.5").arg(start.toSecsSinceEpoch()));
    EXPECT_EQ(month[2].id, QString("weekly-%1.0").arg(start.addDays(7).toSecsSinceEpoch()));
    QSet<QString> unique;
    for (const auto &e : month)
        unique.insert(e.id);
    EXPECT_EQ(unique.size(), 3);
}

TEST(CalendarWeatherStore, deniedStatuses)
{
    using A = CalendarSource::Authorization;
    const struct { const char *tag; A status; bool denied; const char *message; } rows[] = {
        {"not determined", A::notDetermined, false, "Allow access to show upcoming events."},
        {"restricted", A::restricted, true, "Calendar access is off. Open System Settings to enable full access."},
        {"denied", A::denied, true, "Calendar access is off. Open System Settings to enable full access."},
        {"write only", A::writeOnly, true, "Calendar access is off. Open System Settings to enable full access."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        Harness h;
        h.calendar.status = row.status;
        h.calendar.records = {event("x", "X", at(2026, 3, 18, 9), at(2026, 3, 18, 10))};
        CalendarWeatherStore &store = h.make();
        store.refreshCalendar();
        EXPECT_FALSE(store.calendarAccessGranted());
        EXPECT_TRUE(store.events().isEmpty());
        EXPECT_EQ(store.calendarPermissionDenied(), row.denied);
        EXPECT_EQ(store.calendarMessage(), row.message);
        store.loadMonth(at(2026, 5, 9, 12));
        EXPECT_EQ(store.displayedMonth(), at(2026, 5, 1));
        EXPECT_TRUE(store.monthEvents().isEmpty());
        store.requestCalendarAccess();
        EXPECT_EQ(h.opened.size(), row.denied ? 1 : 0);
        EXPECT_EQ(h.calendar.accessRequests, row.denied ? 0 : 1);
        EXPECT_EQ(h.dismissed, row.denied ? 0 : 1);
    }
}

TEST(CalendarWeatherStore, accessRequestAnswersAndFailures)
{
    Harness h;
    h.calendar.status = CalendarSource::Authorization::notDetermined;
    CalendarWeatherStore &store = h.make();
    store.requestCalendarAccess();
    store.requestCalendarAccess();  // ignored while one is under way
    EXPECT_EQ(h.calendar.accessRequests, 1);
    EXPECT_TRUE(store.requestingCalendarAccess());
    h.calendar.answerAccess(false, "the calendar service is not running");
    EXPECT_EQ(store.calendarMessage(), "Calendar access could not be requested: the calendar service is not running");
    EXPECT_FALSE(store.requestingCalendarAccess());
    store.requestCalendarAccess();
    h.calendar.answerAccess(true);
    EXPECT_TRUE(store.calendarAccessGranted());
    EXPECT_EQ(h.calendar.resets, 1);
    EXPECT_EQ(store.calendarMessage(), "No upcoming events this week.");
}

TEST(CalendarWeatherStore, monthsMoveAcrossYears)
{
    Harness h;
    CalendarWeatherStore &store = h.make();
    store.loadMonth(at(2026, 1, 17, 15));
    EXPECT_EQ(store.displayedMonth(), at(2026, 1, 1));
    store.moveMonth(-1);
    EXPECT_EQ(store.displayedMonth(), at(2025, 12, 1));
    store.moveMonth(4);
    EXPECT_EQ(store.displayedMonth(), at(2026, 4, 1));
    // April in Berlin starts at 22:00 UTC (summer time).
    EXPECT_EQ(store.displayedMonth().toUTC(), QDateTime(QDate(2026, 3, 31), QTime(22, 0), QTimeZone::utc()));
    EXPECT_EQ(h.calendar.queries.last().second, at(2026, 5, 1));
}

// The calendar answers later, as the service does: the lists wait for the answers, and an answer to
// a month no longer shown (or to an older week) never replaces the newer one.
TEST(CalendarWeatherStore, answersArriveLaterAndOnlyTheNewestCounts)
{
    Harness h;
    h.calendar.deferAnswers = true;
    h.calendar.records = {event("mar", "March", at(2026, 3, 18, 10), at(2026, 3, 18, 11)),
                          event("apr", "April", at(2026, 4, 2, 10), at(2026, 4, 2, 11))};
    CalendarWeatherStore &store = h.make();
    store.refreshCalendar();
    EXPECT_TRUE(store.events().isEmpty());
    store.moveMonth(1);  // April asked while March's answer is still out
    ASSERT_EQ(h.calendar.queries.size(), 3);
    h.calendar.answerQueries({2, 1, 0});  // April's answer first, then March's, then the week's
    ASSERT_EQ(store.monthEvents().size(), 1);
    EXPECT_EQ(store.monthEvents()[0].title, QStringLiteral("April"));
    ASSERT_EQ(store.events().size(), 1);
    EXPECT_EQ(store.calendarMessage(), QStringLiteral("Upcoming events"));

    // A refresh while the first answer is out: only the second is shown.
    store.refreshCalendar();
    h.calendar.records.clear();
    store.refreshCalendar();
    h.calendar.answerQueries({2, 3, 0, 1});
    EXPECT_TRUE(store.events().isEmpty());
    EXPECT_TRUE(store.monthEvents().isEmpty());
    EXPECT_EQ(store.calendarMessage(), QStringLiteral("No upcoming events this week."));
}

TEST(MonthCalendarModel, leadingBlanksAndCells)
{
    // Qt numbers weekdays 1 (Monday) to 7 (Sunday); the rule needs only the same numbering.
    const struct { const char *tag; QDate first; Qt::DayOfWeek firstWeekday; int blanks; int cells; } rows[] = {
        {"Sunday start, Monday first", QDate(2026, 3, 1), Qt::Monday, 6, 37},
        {"Sunday start, Sunday first", QDate(2026, 3, 1), Qt::Sunday, 0, 31},
        {"28 days starting on the first weekday", QDate(2027, 2, 1), Qt::Monday, 0, 28},
        {"Wednesday start, Saturday first", QDate(2026, 4, 1), Qt::Saturday, 4, 34},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(MonthCalendarModel::leadingBlanks(row.first.dayOfWeek(), row.firstWeekday), row.blanks);
        const QList<QDate> days = MonthCalendarModel::monthDays(row.first.addDays(10), row.firstWeekday);
        EXPECT_EQ(days.size(), row.cells);
        EXPECT_EQ(days[row.blanks], row.first);
        EXPECT_FALSE(days.first().isValid() && row.blanks > 0);
    }
}

TEST(MonthCalendarModel, eventsBelongToDays)
{
    const struct { const char *tag; QDateTime start, end; QDate day; bool belongs; } rows[] = {
        {"overnight, first day", at(2026, 3, 10, 22), at(2026, 3, 11, 2), QDate(2026, 3, 10), true},
        {"overnight, second day", at(2026, 3, 10, 22), at(2026, 3, 11, 2), QDate(2026, 3, 11), true},
        {"overnight, third day", at(2026, 3, 10, 22), at(2026, 3, 11, 2), QDate(2026, 3, 12), false},
        {"no length at midnight", at(2026, 3, 11), at(2026, 3, 11), QDate(2026, 3, 11), true},
        {"ends at midnight", at(2026, 3, 10, 20), at(2026, 3, 11), QDate(2026, 3, 11), false},
        {"late on the short DST day", at(2026, 3, 29, 23, 30), at(2026, 3, 29, 23, 45), QDate(2026, 3, 29), true},
        {"late on the long DST day", at(2026, 10, 25, 23, 30), at(2026, 10, 25, 23, 45), QDate(2026, 10, 25), true},
        {"just after the long day", at(2026, 10, 26, 0, 10), at(2026, 10, 26, 1), QDate(2026, 10, 25), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        const CalendarEventSummary summary{"id", "t", row.start, row.end, false, std::nullopt};
        EXPECT_EQ(MonthCalendarModel::belongsToDay(summary, row.day, berlin), row.belongs);
    }
}

TEST(MonthCalendarModel, navigationSelectsTheFirstDayAndTodayReturns)
{
    Harness h;
    h.calendar.records = {event("a", "Standup", at(2026, 2, 1, 9), at(2026, 2, 1, 10)),
                          event("b", "Trip", at(2026, 3, 17, 0), at(2026, 3, 18, 0), true)};
    CalendarWeatherStore &store = h.make();
    MonthCalendarModel model;
    model.setStore(&store);
    model.appear();
    EXPECT_EQ(model.monthTitle(), "March 2026");
    ASSERT_EQ(model.dayEvents().size(), 1);
    EXPECT_EQ(model.dayEvents()[0].toMap()["timeText"], "All day");
    model.previousMonth();
    EXPECT_EQ(model.monthTitle(), "February 2026");
    EXPECT_EQ(model.selectedDay(), at(2026, 2, 1));
    ASSERT_EQ(model.dayEvents().size(), 1);
    EXPECT_EQ(model.dayEvents()[0].toMap()["title"], "Standup");
    // The weekday header starts on the locale's first weekday (Monday in Germany).
    EXPECT_EQ(model.weekdaySymbols().first(), "M");
    model.today();
    EXPECT_EQ(model.monthTitle(), "March 2026");
    int dots = 0;
    for (const QVariant &cell : model.cells())
        dots += cell.toMap()["hasEvents"].toBool();
    EXPECT_EQ(dots, 1);
}

// A day's events show their start without seconds in every locale, the C locale's too.
TEST(MonthCalendarModel, startTimesWithoutSeconds)
{
    const struct { const char *tag; QLocale locale; const char *text; } rows[] = {
        {"C", QLocale::c(), "02:15"},
        {"English, Germany", QLocale(QLocale::English, QLocale::Germany), "02:15"},
        {"English, United States", QLocale(QLocale::English, QLocale::UnitedStates), "2:15 AM"},
        {"German", QLocale(QLocale::German, QLocale::Germany), "02:15"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(MonthCalendarModel::timeText(QTime(2, 15), row.locale), QString::fromUtf8(row.text));
    }

    // The day list itself, under the C locale.
    Harness h;
    h.locale = QLocale::c();
    h.calendar.records = {event("a", "Early", at(2026, 3, 17, 2, 15), at(2026, 3, 17, 3))};
    MonthCalendarModel model;
    model.setStore(&h.make());
    model.appear();
    ASSERT_EQ(model.dayEvents().size(), 1);
    EXPECT_EQ(model.dayEvents()[0].toMap()["timeText"], "02:15");
}

// A calendar that answers with only the earliest of its events (above its cap): today's and the
// week's lists show those, and both say that the list was cut; a later full answer says nothing.
TEST(CalendarWeatherStore, cutAnswersAreSaid)
{
    Harness h;
    const QDateTime now = at(2026, 3, 17, 9);
    for (int i = 4999; i >= 0; --i)  // latest first, two minutes apart from now on
        h.calendar.records.append(event(QString("e%1").arg(i), QString("Event %1").arg(i), now.addSecs(120 * i + 60),
                                        now.addSecs(120 * i + 90)));
    h.calendar.answerCap = 2000;
    CalendarWeatherStore &store = h.make();
    MonthCalendarModel model;
    model.setStore(&store);
    model.appear();
    ASSERT_FALSE(store.events().isEmpty());
    EXPECT_EQ(store.events().first().title, "Event 0");
    EXPECT_FALSE(model.showsNoEvents());
    EXPECT_EQ(model.dayEvents().first().toMap()["title"], "Event 0");
    EXPECT_EQ(store.eventsCutNote(),
              "The calendar holds more events this week than can be read at once: the earliest are shown.");
    EXPECT_EQ(store.monthEventsCutNote(),
              "The calendar holds more events this month than can be read at once: the earliest are shown.");

    h.calendar.records.resize(10);
    store.refreshCalendar();
    EXPECT_EQ(store.eventsCutNote(), "");
    EXPECT_EQ(store.monthEventsCutNote(), "");
}

TEST(CalendarWeatherStore, weatherTextsAndRounding)
{
    const struct { std::optional<double> value; const char *text; } rows[] = {
        {21.5, "22"}, {-0.4, "0"}, {-2.5, "-3"}, {25.2, "25"}, {13.6, "14"}, {11.5, "12"}, {-0.5, "-1"},
        {std::nullopt, ""}, {1e300, ""}, {std::numeric_limits<double>::quiet_NaN(), ""}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CalendarWeatherStore::roundedText(row.value), row.text);
    }
    Harness h;
    h.defaults.setDouble("utilities.weatherLatitude", 52.52);
    h.defaults.setDouble("utilities.weatherLongitude", 13.405);
    CalendarWeatherStore &store = h.make();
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

TEST(CalendarWeatherStore, refreshStalenessAndModes)
{
    Harness h;
    h.defaults.setDouble("utilities.weatherLatitude", 1);
    h.defaults.setDouble("utilities.weatherLongitude", 2);
    CalendarWeatherStore &store = h.make();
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
    noCoordinates.make().refreshSavedWeather(false);
    EXPECT_EQ(noCoordinates.http.count(), 0);
}

TEST(CalendarWeatherStore, searchRulesAndGeocoding)
{
    Harness h;
    CalendarWeatherStore &store = h.make();
    QSignalSpy queryChanges(&store, &CalendarWeatherStore::cityQueryChanged);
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

    const CalendarWeatherStore::Place full{"Springfield", QString("Illinois"), QString("United States"), 0, 0};
    EXPECT_EQ(full.label(), "Springfield, Illinois, United States");
}

TEST(CalendarWeatherStore, currentLocationFlow)
{
    // A fresh store without a stored place starts it at once.
    Harness h;
    h.location.status = LocationSource::Authorization::denied;
    CalendarWeatherStore &store = h.make(false);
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
    CalendarWeatherStore &lost = offline.make(false);
    offline.http.fail(0, HttpResponse::Error::network, "offline");
    EXPECT_FALSE(lost.isLoadingWeather());
    EXPECT_EQ(lost.weatherMessage(), "Could not locate device. Please search for a city.");

    // A location request nobody answers ends in the IP lookup after 15 s; a late location is dropped.
    Harness silent;
    silent.location.status = LocationSource::Authorization::notDetermined;
    CalendarWeatherStore &waiting = silent.make(false);
    silent.clock.advance(15s);
    ASSERT_EQ(silent.http.count(), 1);
    silent.location.changeAuthorization(LocationSource::Authorization::authorizedAlways);
    silent.location.answer(1, 2);
    EXPECT_TRUE(silent.location.geocoded.isEmpty());
    silent.http.reply(0, 500, "");
    EXPECT_FALSE(waiting.isLoadingWeather());

    // With a location: the geocoded name leads.
    Harness located;
    CalendarWeatherStore &here = located.make(false);
    located.location.answer(48.85, 2.35);
    located.location.placeMark = GeoPlaceMark{"", "Paris", "Île-de-France", "Rue"};
    located.location.finishGeocoding();
    EXPECT_EQ(here.cityQuery(), "Paris");
    ASSERT_EQ(located.http.count(), 1);
    EXPECT_EQ(located.http.path(0), "/v1/forecast");
}

TEST(CalendarWeatherStore, webPartsAgainstALoopbackServer)
{
    Harness h;
    NetworkHttpClient http(h.scheduler);
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    server.route("/v1/search", {200, R"({"results":[{"name":"Zürich","admin1":"Zurich","country":"Switzerland",
        "latitude":47.37,"longitude":8.55}]})"});
    server.route("/v1/forecast", {200, forecastBody});
    h.defaults.setString("utilities.weatherLocation", "x");
    CalendarWeatherStore store(CalendarWeatherStore::Services{h.scheduler, h.defaults, h.calendar, h.location, http,
                                                              server.url("/"), server.url("/"), server.url("/"), berlin,
                                                              QLocale(QLocale::German, QLocale::Switzerland), {}, {}, {}});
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
    h.calendar.records = {event("a", "Design review <b>", at(2026, 3, 17, 14), at(2026, 3, 17, 15))};
    h.defaults.setDouble("utilities.weatherLatitude", 1);
    h.defaults.setDouble("utilities.weatherLongitude", 2);
    CalendarWeatherStore &store = h.make();
    store.refreshSavedWeather(false);
    h.http.reply(0, 200, forecastBody);

    QQmlEngine engine;
    engine.addImportPath("qrc:/qt/qml");
    for (const char *view : {"IslandCalendarView", "IslandWeatherView"}) {
        SCOPED_TRACE(view);
        QQmlComponent component(&engine, QUrl(QString("qrc:/qt/qml/Brimlet/Utilities/Weather/%1.qml").arg(view)));
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{"store", QVariant::fromValue(&store)}}));
        ASSERT_TRUE(object) << component.errorString().toStdString();
        auto *item = qobject_cast<QQuickItem *>(object.get());
        ASSERT_TRUE(item);
        EXPECT_GT(item->implicitHeight(), 100);
        if (QString(view) == "IslandCalendarView") {
            EXPECT_EQ(findNamed(item, "monthTitle")->property("text"), "March 2026");
            EXPECT_TRUE(findNamed(item, "dayList")->isVisible());
            EXPECT_FALSE(findNamed(item, "accessRow")->isVisible());
            EXPECT_FALSE(findNamed(item, "noEvents")->isVisible());
        } else {
            EXPECT_TRUE(findNamed(item, "headline")->property("text").toString().startsWith("22° · "));
            EXPECT_TRUE(findNamed(item, "details")->property("text").toString().contains("  ·  H: 25°   L: 14°"));
            EXPECT_EQ(findNamed(item, "placeLabel")->property("textFormat").toInt(), int(Qt::PlainText));
        }
    }
}

TEST(WeatherPanels, weatherPanelStatusLinesAndTheHeldPlace)
{
    Harness h;
    CalendarWeatherStore &store = h.make();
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
