#include "IPLocationLookup.h"
#include "NotchWeatherRim.h"
#include "WeatherCondition.h"

#include "HttpClient.h"
#include "LoopbackHttpServer.h"
#include "ManualClock.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QImage>
#include <QPainterPath>
#include <QTimeZone>
#include <QPainter>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(WeatherCondition, everyCodeFromMinusOneToHundred)
{
    const QMap<int, QPair<QString, NotchWeatherScene>> listed{
        {0, {"Clear", NotchWeatherScene::clear}}, {1, {"Mostly clear", NotchWeatherScene::clear}},
        {2, {"Partly cloudy", NotchWeatherScene::partlyCloudy}}, {3, {"Cloudy", NotchWeatherScene::cloudy}},
        {45, {"Fog", NotchWeatherScene::fog}}, {48, {"Fog", NotchWeatherScene::fog}},
        {51, {"Drizzle", NotchWeatherScene::drizzle}}, {53, {"Drizzle", NotchWeatherScene::drizzle}},
        {55, {"Drizzle", NotchWeatherScene::drizzle}}, {56, {"Drizzle", NotchWeatherScene::drizzle}},
        {57, {"Drizzle", NotchWeatherScene::drizzle}}, {61, {"Rain", NotchWeatherScene::rain}},
        {63, {"Rain", NotchWeatherScene::rain}}, {65, {"Rain", NotchWeatherScene::rain}},
        {66, {"Rain", NotchWeatherScene::rain}}, {67, {"Rain", NotchWeatherScene::rain}},
        {71, {"Snow", NotchWeatherScene::snow}}, {73, {"Snow", NotchWeatherScene::snow}},
        {75, {"Snow", NotchWeatherScene::snow}}, {77, {"Snow", NotchWeatherScene::snow}},
        {80, {"Showers", NotchWeatherScene::showers}}, {81, {"Showers", NotchWeatherScene::showers}},
        {82, {"Showers", NotchWeatherScene::showers}}, {85, {"Snow showers", NotchWeatherScene::snow}},
        {86, {"Snow showers", NotchWeatherScene::snow}}, {95, {"Thunderstorm", NotchWeatherScene::thunderstorm}},
        {96, {"Thunderstorm", NotchWeatherScene::thunderstorm}}, {99, {"Thunderstorm", NotchWeatherScene::thunderstorm}}};
    const QMap<int, QString> symbols{{0, "sun.max.fill"}, {2, "cloud.sun.fill"}, {3, "cloud.fill"}, {48, "cloud.fog.fill"},
                                     {57, "cloud.drizzle.fill"}, {67, "cloud.rain.fill"}, {77, "cloud.snow.fill"},
                                     {82, "cloud.heavyrain.fill"}, {86, "cloud.snow.fill"}, {99, "cloud.bolt.rain.fill"},
                                     {98, "cloud.fill"}, {-1, "cloud.fill"}, {100, "cloud.fill"}};
    for (int code = -1; code <= 100; ++code) {
        SCOPED_TRACE(code);
        const WeatherCondition condition = WeatherCondition::forCode(code);
        const auto expected = listed.value(code, {"Conditions unavailable", NotchWeatherScene::cloudy});
        EXPECT_EQ(condition.name, expected.first);
        EXPECT_EQ(condition.scene, expected.second);
        EXPECT_NE(condition.scene, NotchWeatherScene::unknown);
        if (symbols.contains(code)) {
            EXPECT_EQ(condition.symbol, symbols[code]);
        }
    }
}

TEST(WeatherText, shortestDecimalReadsBackAsTheSameNumber)
{
    const struct { double value; const char *text; } rows[] = {
        {52.52, "52.52"}, {-0.1278, "-0.1278"}, {1e-05, "1e-05"}, {13, "13"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(WeatherText::shortestDecimal(row.value), QString::fromLatin1(row.text));
    }
}

TEST(IPLocationLookup, answerRules)
{
    const struct Row {
        const char *tag;
        int status;
        QByteArray body;
        std::optional<IPLocation> expected;
    } rows[] = {
        {"array", 200, R"([{"latitude":1,"longitude":2}])", std::nullopt},
        {"berlin", 200, R"({"latitude":52.52,"longitude":13.4,"city":"Berlin","region":"Land Berlin"})",
         IPLocation{52.52, 13.4, "Berlin"}},
        {"whole numbers, no place", 200, R"({"latitude":52,"longitude":13})", IPLocation{52, 13, ""}},
        {"latitude as text", 200, R"({"latitude":"40.7","longitude":13})", std::nullopt},
        {"longitude missing", 200, R"({"latitude":40.7})", std::nullopt},
        {"null city takes region", 200, R"({"latitude":48,"longitude":11,"city":null,"region":"Bavaria"})",
         IPLocation{48, 11, "Bavaria"}},
        {"empty city stays empty", 200, R"({"latitude":48,"longitude":11,"city":"","region":"Bavaria"})",
         IPLocation{48, 11, ""}},
        {"status checked before the body", 429, R"({"latitude":48,"longitude":11,"city":"X"})", std::nullopt},
        {"server error", 500, R"({"latitude":48,"longitude":11})", std::nullopt},
        {"not JSON", 200, "<html>", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(IPLocationLookup::parse(httpReply(row.status, row.body)), row.expected);
    }
}

namespace {
struct LoopbackLookup : LoopbackHttpRig {
    std::optional<std::optional<IPLocation>> result;

    void fetch()
    {
        IPLocationLookup lookup(http, server.url(QStringLiteral("/")));
        lookup.fetchIPLocation(&context, [this](std::optional<IPLocation> location) { result = location; });
    }
};
} // namespace

TEST(IPLocationLookup, asksTheJsonPathOfTheServiceHost)
{
    LoopbackLookup h;
    ASSERT_TRUE(h.server.listen());
    h.server.route("/json/", {200, R"({"latitude":52.52,"longitude":13.4,"city":"Berlin"})"});
    h.fetch();
    ASSERT_TRUE(waitUntil([&] { return h.result.has_value(); }));
    EXPECT_EQ(*h.result, (IPLocation{52.52, 13.4, "Berlin"}));
    EXPECT_EQ(h.server.requests(), QList<QByteArray>{"/json/"});
}

TEST(IPLocationLookup, noAnswerWithinFourSecondsGivesNothing)
{
    LoopbackLookup h;
    ASSERT_TRUE(h.server.listen());
    LoopbackHttpServer::Reply silent;
    silent.silent = true;
    h.server.route("/json/", silent);
    h.fetch();
    ASSERT_TRUE(waitUntil([&] { return h.server.requests().size() == 1; }));
    h.clock.advance(3900ms);
    EXPECT_FALSE(h.result.has_value());
    h.clock.advance(100ms);
    ASSERT_TRUE(waitUntil([&] { return h.result.has_value(); }));
    EXPECT_EQ(*h.result, std::nullopt);
}

TEST(NotchWeatherRim, seedsSamplingAndIndices)
{
    const auto &seeds = NotchWeatherRim::seeds();
    EXPECT_NEAR(seeds[0], 0.92169, 1e-5);
    EXPECT_NEAR(seeds[1], 0.0572, 1e-4);
    for (double s : seeds) {
        EXPECT_GE(s, 0);
        EXPECT_LT(s, 1);
    }
    // Streak widths follow from the seeds: 0 is wide, 1 is thin.
    EXPECT_GT(seeds[0], 0.75);
    EXPECT_LT(seeds[1], 0.75);

    const struct { double seed; int index; } indices[] = {{0, 11}, {0.5, 35}, {0.9999, 59}};
    for (const auto &row : indices) {
        SCOPED_TRACE(row.seed);
        EXPECT_EQ(NotchWeatherRim::rimIndex(row.seed, 72), row.index);
    }
    EXPECT_EQ(NotchWeatherRim::rimIndex(0.99, 1), 0);  // capped at the last point
}

TEST(NotchWeatherRim, flatteningAndResampling)
{
    // A line gives four points, a cubic eight.
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(8, 0);
    path.cubicTo(8, 4, 8, 4, 8, 8);
    const QList<QPointF> flat = NotchRimSampler::flatten(path);
    ASSERT_EQ(flat.size(), 1 + 4 + 8);
    EXPECT_EQ(flat[1], QPointF(2, 0));
    EXPECT_EQ(flat[4], QPointF(8, 0));
    EXPECT_EQ(flat.last(), QPointF(8, 8));

    const QList<QPointF> line{{0, 0}, {10, 0}, {30, 0}};
    const QList<QPointF> even = NotchRimSampler::resample(line, 5);
    ASSERT_EQ(even.size(), 5);
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(even[j].x(), 7.5 * j, 1e-9);

    // Too short or of no length: unchanged.
    EXPECT_EQ(NotchRimSampler::resample({{1, 1}}, 72).size(), 1);
    EXPECT_EQ(NotchRimSampler::resample({{1, 1}, {1, 1}, {1, 1}}, 72).size(), 3);

    for (NotchPanelStyle style : {NotchPanelStyle::notch, NotchPanelStyle::pill}) {
        SCOPED_TRACE(int(style));
        const QRectF rect(0, 0, 200, 32);
        const QList<QPointF> rim = NotchRimSampler::points(8, 12, style, rect, 72);
        ASSERT_EQ(rim.size(), 72);
        // Runs from the top-left end along the bottom to the top-right end.
        EXPECT_LT(rim.first().x(), 20);
        EXPECT_GT(rim.last().x(), 180);
        EXPECT_NEAR(rim[36].y(), 32, 0.5);
        double step = -1;
        for (int i = 1; i < 72; ++i) {
            const QPointF d = rim[i] - rim[i - 1];
            const double length = std::hypot(d.x(), d.y());
            if (step < 0)
                step = length;
            EXPECT_NEAR(length, step, step * 0.25);  // chords of an evenly spaced walk
        }
    }
}

TEST(NotchWeatherRim, lightningWindowsAndTime)
{
    const struct { double t; double strength; } rows[] = {
        {0, 1}, {0.069, 1}, {0.07, 0.2}, {0.139, 0.2}, {0.14, 0.75}, {0.239, 0.75}, {0.24, 0}, {8.49, 0}, {8.5, 1}, {17.1, 0.2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.t);
        EXPECT_DOUBLE_EQ(NotchWeatherRim::lightningStrength(row.t), row.strength);
    }
    EXPECT_DOUBLE_EQ(NotchWeatherRim::frameTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc())), 0);
    EXPECT_DOUBLE_EQ(NotchWeatherRim::frameTime(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1, 500), QTimeZone::utc())), 86401.5);
    // 1 January 2001 at midnight in Berlin is an hour earlier in UTC.
    EXPECT_DOUBLE_EQ(NotchWeatherRim::frameTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone("Europe/Berlin"))), -3600);
}

TEST(NotchWeatherRim, particlesOnlyWithMotionAndAKnownScene)
{
    const auto render = [](NotchWeatherScene scene, bool reduceMotion, double t) {
        QImage image(240, 36 + 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        NotchWeatherRim::paint(&painter, {scene, true, 8, 12, NotchPanelStyle::notch}, image.size(), t, reduceMotion);
        return image;
    };
    // Reduced motion: the strokes alone, the same at every moment.
    EXPECT_EQ(render(NotchWeatherScene::rain, true, 1), render(NotchWeatherScene::rain, true, 2.3));
    EXPECT_EQ(render(NotchWeatherScene::unknown, false, 1), render(NotchWeatherScene::unknown, false, 2.3));
    // Rain falls: frames differ, and there is paint below the outline.
    const QImage a = render(NotchWeatherScene::rain, false, 1);
    EXPECT_NE(a, render(NotchWeatherScene::rain, false, 1.4));
    bool below = false;
    for (int y = 40 + 6; y < a.height() && !below; ++y)
        for (int x = 0; x < a.width() && !below; ++x)
            below = qAlpha(a.pixel(x, y)) > 0;
    EXPECT_TRUE(below);
    // The same moment gives the same picture.
    EXPECT_EQ(a, render(NotchWeatherScene::rain, false, 1));
}
