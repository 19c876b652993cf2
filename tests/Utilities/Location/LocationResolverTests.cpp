#include "LocationResolver.h"

#include "FakeHttpClient.h"
#include "FakeLocationSource.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using A = LocationSource::Authorization;

namespace {
// The three ways the stores ask: only while a request waits, with a 15 s limit; whenever running,
// with a limit that consent restarts and "when in use" refused; whenever automatic, without a
// limit, with the prompt and the position asked together and a fix reused for 900 s.
enum class Kind { whileAsking, whileRunning, automatic };

struct Rig {
    ManualClock clock{QDateTime(QDate(2026, 3, 17), QTime(9, 0), QTimeZone::utc())};
    Scheduler scheduler{clock};
    FakeLocationSource location;
    FakeHttpClient http;
    bool listening = true;
    QStringList outcomes;
    std::unique_ptr<LocationResolver> resolver;

    explicit Rig(Kind kind, A status)
    {
        location.status = status;
        LocationResolver::Behaviour behaviour;
        switch (kind) {
        case Kind::whileAsking:
            behaviour.timeLimit = 15s;
            break;
        case Kind::whileRunning:
            behaviour.timeLimit = 15s;
            behaviour.consentRestartsTimeLimit = true;
            behaviour.whenInUseChangeUnavailable = true;
            behaviour.listening = [this] { return listening; };
            break;
        case Kind::automatic:
            behaviour.positionWithPrompt = true;
            behaviour.whenInUseLocates = true;
            behaviour.reuseFixFor = 900s;
            behaviour.listening = [this] { return listening; };
            break;
        }
        resolver = std::make_unique<LocationResolver>(
            LocationResolver::Services{scheduler, location, http, QUrl("https://ip.test")}, behaviour,
            LocationResolver::Handlers{
                [this](const GeoCoordinate &at) {
                    outcomes.append(QString("located %1 %2").arg(at.latitude).arg(at.longitude));
                },
                [this] { outcomes.append("unavailable"); }});
    }
};
} // namespace

TEST(LocationResolver, askingByStatus)
{
    const struct {
        const char *tag;
        Kind kind;
        A status;
        const char *outcome;  // at once; empty while waiting
        int prompts, requests;
    } rows[] = {
        {"asking, denied", Kind::whileAsking, A::denied, "unavailable", 0, 0},
        {"asking, restricted", Kind::whileAsking, A::restricted, "unavailable", 0, 0},
        {"asking, when in use", Kind::whileAsking, A::authorizedWhenInUse, "unavailable", 0, 0},
        {"asking, not determined", Kind::whileAsking, A::notDetermined, "", 1, 0},
        {"asking, always", Kind::whileAsking, A::authorizedAlways, "", 0, 1},
        {"running, denied", Kind::whileRunning, A::denied, "unavailable", 0, 0},
        {"running, when in use", Kind::whileRunning, A::authorizedWhenInUse, "unavailable", 0, 0},
        {"running, not determined", Kind::whileRunning, A::notDetermined, "", 1, 0},
        {"running, always", Kind::whileRunning, A::authorizedAlways, "", 0, 1},
        {"automatic, denied", Kind::automatic, A::denied, "unavailable", 0, 0},
        {"automatic, when in use", Kind::automatic, A::authorizedWhenInUse, "", 0, 1},
        {"automatic, not determined", Kind::automatic, A::notDetermined, "", 1, 1},
        {"automatic, always", Kind::automatic, A::authorizedAlways, "", 0, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        Rig rig(row.kind, row.status);
        rig.resolver->locate();
        EXPECT_EQ(rig.outcomes.join(","), row.outcome);
        EXPECT_EQ(rig.location.authorizationRequests, row.prompts);
        EXPECT_EQ(rig.location.locationRequests, row.requests);
        EXPECT_EQ(rig.resolver->isWaiting(), QString(row.outcome).isEmpty());
        // The service's position ends a waiting request, after the service stops.
        rig.location.answer(1, 2);
        if (QString(row.outcome).isEmpty()) {
            EXPECT_EQ(rig.outcomes, QStringList{"located 1 2"});
            EXPECT_EQ(rig.location.stops, 1);
        }
        EXPECT_FALSE(rig.resolver->isWaiting());
    }
}

TEST(LocationResolver, timeLimitsAndConsent)
{
    const struct {
        const char *tag;
        Kind kind;
        A consent;             // given 10 s after the prompt
        QStringList after10s;  // another 10 s later
        int requests;
    } rows[] = {
        {"asking: consent asks for the position within the first limit", Kind::whileAsking, A::authorizedAlways,
         {"unavailable"}, 1},
        {"asking: when in use is ignored", Kind::whileAsking, A::authorizedWhenInUse, {"unavailable"}, 0},
        {"asking: refusal ends it at once", Kind::whileAsking, A::denied, {"unavailable"}, 0},
        {"running: consent restarts the limit", Kind::whileRunning, A::authorizedAlways, {}, 1},
        {"running: when in use ends it at once", Kind::whileRunning, A::authorizedWhenInUse, {"unavailable"}, 0},
        {"automatic: no limit", Kind::automatic, A::authorizedWhenInUse, {}, 1},
        {"automatic: consent asks again", Kind::automatic, A::authorizedAlways, {}, 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        Rig rig(row.kind, A::notDetermined);
        rig.resolver->locate();
        rig.clock.advance(10s);
        rig.location.changeAuthorization(row.consent);
        rig.clock.advance(10s);
        EXPECT_EQ(rig.outcomes, row.after10s);
        EXPECT_EQ(rig.location.locationRequests, row.requests);
        // One answer only: a limit or refusal already spent leaves nothing more to say.
        rig.clock.advance(60s);
        EXPECT_LE(rig.outcomes.size(), 1);
    }

    // The limit stops the silent service before it falls back.
    Rig silent(Kind::whileAsking, A::authorizedAlways);
    silent.resolver->locate();
    silent.clock.advance(14s);
    EXPECT_TRUE(silent.outcomes.isEmpty());
    silent.clock.advance(1s);
    EXPECT_EQ(silent.outcomes, QStringList{"unavailable"});
    EXPECT_EQ(silent.location.stops, 1);
}

TEST(LocationResolver, listeningReuseAndCancel)
{
    // Outside a request: heard only where the store listens, and only while it says so.
    Rig asking(Kind::whileAsking, A::authorizedAlways);
    asking.resolver->locate();
    asking.location.answer(1, 2);
    asking.location.answer(3, 4);
    asking.location.fail();
    EXPECT_EQ(asking.outcomes, QStringList{"located 1 2"});

    Rig running(Kind::whileRunning, A::authorizedAlways);
    running.resolver->locate();
    running.location.answer(1, 2);
    running.location.fail();
    running.listening = false;
    running.location.answer(3, 4);
    EXPECT_EQ(running.outcomes, (QStringList{"located 1 2", "unavailable"}));

    // A fix within 900 s either way answers at once (the service is stopped again); an older one asks.
    Rig automatic(Kind::automatic, A::authorizedAlways);
    automatic.resolver->locate();
    automatic.location.answer(1, 2);
    automatic.clock.advance(899s);
    automatic.resolver->locate();
    EXPECT_EQ(automatic.outcomes, (QStringList{"located 1 2", "located 1 2"}));
    EXPECT_EQ(automatic.location.locationRequests, 1);
    EXPECT_EQ(automatic.location.stops, 2);
    automatic.clock.advance(1s);
    automatic.resolver->locate();
    EXPECT_EQ(automatic.outcomes.size(), 2);
    EXPECT_EQ(automatic.location.locationRequests, 2);

    // Cancelling stops the service and the limit.
    Rig cancelled(Kind::whileAsking, A::notDetermined);
    cancelled.resolver->locate();
    cancelled.resolver->cancel();
    cancelled.clock.advance(60s);
    cancelled.location.answer(1, 2);
    EXPECT_TRUE(cancelled.outcomes.isEmpty());
    EXPECT_EQ(cancelled.location.stops, 1);
}

TEST(LocationResolver, namesAndTheAddressLookup)
{
    const GeoPlaceMark mark{"", "Sub", "Area", "Name"};
    EXPECT_EQ(LocationResolver::firstNamed(mark, {&GeoPlaceMark::locality, &GeoPlaceMark::administrativeArea}), "Area");
    EXPECT_EQ(LocationResolver::firstNamed(mark, {&GeoPlaceMark::locality, &GeoPlaceMark::subAdministrativeArea}), "Sub");
    EXPECT_EQ(LocationResolver::firstNamed(GeoPlaceMark{}, {&GeoPlaceMark::locality, &GeoPlaceMark::name}), "");

    Rig rig(Kind::whileAsking, A::denied);
    std::optional<IPLocation> found;
    rig.resolver->lookUpIPLocation(rig.resolver.get(), [&](std::optional<IPLocation> answer) { found = answer; });
    ASSERT_EQ(rig.http.count(), 1);
    EXPECT_EQ(rig.http.url(0).toString(), "https://ip.test/json/");
    rig.http.reply(0, 200, R"({"latitude":40.5,"longitude":-74,"city":"Newark"})");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (IPLocation{40.5, -74, "Newark"}));
}
