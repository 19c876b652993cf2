#include "WebReverseGeocoder.h"

#include "HttpClient.h"
#include "LoopbackHttpServer.h"
#include "ManualClock.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

std::optional<GeoPlaceMark> mark(QString locality, QString sub, QString area, QString name)
{
    return GeoPlaceMark{std::move(locality), std::move(sub), std::move(area), std::move(name)};
}

} // namespace

TEST(WebReverseGeocoder, readsThePlaceFromTheAddressDefensively)
{
    struct Row {
        const char *tag;
        int status;
        QByteArray body;
        std::optional<GeoPlaceMark> expected;
    };
    const Row rows[] = {
        {"a city", 200,
         R"({"name":"Berlin","display_name":"Berlin, Deutschland","address":{"city":"Berlin","state":"Berlin","country":"Deutschland"}})",
         mark("Berlin", "", "Berlin", "Berlin")},
        {"a village in a county", 200,
         R"({"name":"","address":{"village":"Hallstatt","county":"Bezirk Gmunden","state":"Oberösterreich"}})",
         mark("Hallstatt", "Bezirk Gmunden", "Oberösterreich", "")},
        {"a town before a municipality", 200, R"({"address":{"municipality":"M","town":"T"}})", mark("T", "", "", "")},
        {"open sea: the service's error", 200, R"({"error":"Unable to geocode"})", std::nullopt},
        {"no address", 200, R"({"name":"Somewhere"})", std::nullopt},
        {"address of the wrong kind", 200, R"({"address":["Berlin"]})", std::nullopt},
        {"parts of the wrong kind are passed over", 200, R"({"name":7,"address":{"city":["x"],"town":"Tórshavn"}})",
         mark("Tórshavn", "", "", "")},
        {"nothing usable", 200, R"({"address":{"country":"Nowhere"}})", std::nullopt},
        {"not JSON", 200, "<html>busy</html>", std::nullopt},
        {"JSON cut off", 200, R"({"address":{"city":"Ber)", std::nullopt},
        {"status 429", 429, R"({"address":{"city":"Berlin"}})", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(WebReverseGeocoder::parse(httpReply(row.status, row.body)), row.expected);
    }
}

namespace {
struct LoopbackGeocoder : LoopbackHttpRig {
    std::optional<std::optional<GeoPlaceMark>> result;

    void reverseGeocode(GeoCoordinate at, QString language = QStringLiteral("de"))
    {
        WebReverseGeocoder geocoder(http, server.url(QStringLiteral("/")), std::move(language));
        geocoder.reverseGeocode(at, &context, [this](std::optional<GeoPlaceMark> place) { result = place; });
    }
};
} // namespace

TEST(WebReverseGeocoder, asksTheServiceForTheRoundedPositionInTheUsersLanguage)
{
    LoopbackGeocoder h;
    ASSERT_TRUE(h.server.listen());
    h.server.route("/reverse", {200, R"({"address":{"city":"München","state":"Bayern"}})"});
    h.reverseGeocode({48.137154, 11.576124});
    ASSERT_TRUE(waitUntil([&] { return h.result.has_value(); }));
    EXPECT_EQ(*h.result, mark("München", "", "Bayern", ""));
    EXPECT_EQ(h.server.requests(),
              QList<QByteArray>{"/reverse?format=jsonv2&lat=48.137&lon=11.576&zoom=10&accept-language=de"});
}

TEST(WebReverseGeocoder, noAnswerWithinSixSecondsGivesNoPlace)
{
    LoopbackGeocoder h;
    ASSERT_TRUE(h.server.listen());
    LoopbackHttpServer::Reply silent;
    silent.silent = true;
    h.server.route("/reverse", silent);
    h.reverseGeocode({-33.8688, 151.2093});
    ASSERT_TRUE(waitUntil([&] { return h.server.requests().size() == 1; }));
    h.clock.advance(5900ms);
    EXPECT_FALSE(h.result.has_value());
    h.clock.advance(100ms);
    ASSERT_TRUE(waitUntil([&] { return h.result.has_value(); }));
    EXPECT_EQ(*h.result, std::nullopt);
    // The position left the machine rounded, with the sign kept.
    EXPECT_TRUE(h.server.requests().first().contains("lat=-33.869&lon=151.209"));
}
