#include "FieldAutofocus.h"
#include "LoopingVideoHost.h"

#include "FakeMoviePlayer.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QUrl locate(const QString &name)
{
    return name == QLatin1String("missing") ? QUrl() : QUrl(QStringLiteral("file:///movies/") + name + QStringLiteral(".mp4"));
}

// A host over a fake player whose pauses run on a manual clock.
struct LoopingVideoRig {
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeMoviePlayer player;
    LoopingVideoHost host{scheduler, player, locate};
};

// A field that may be put into a window, with a count of the focus requests.
struct FocusRig {
    ManualClock clock;
    Scheduler scheduler{clock};
    QQuickWindow window;
    QQuickItem field;
    FieldAutofocus focus{scheduler};
    int readyCount = 0;

    FocusRig() { QObject::connect(&focus, &FieldAutofocus::ready, [this] { ++readyCount; }); }
};

} // namespace

TEST(LoopingVideo, restartsFromTheStartAfterEachPause)
{
    LoopingVideoRig rig;
    auto &[clock, scheduler, player, host] = rig;
    host.configure(QStringLiteral("idleanimation"), 2.0);
    ASSERT_EQ(player.played().size(), 1);
    player.reachEnd();
    clock.advance(1999ms);
    EXPECT_EQ(player.played().size(), 1);
    clock.advance(1ms);
    EXPECT_EQ(player.played().size(), 2);
    EXPECT_EQ(player.played().last(), QUrl(QStringLiteral("file:///movies/idleanimation.mp4")));
    player.reachEnd();
    clock.advance(2s);
    EXPECT_EQ(player.played().size(), 3);
}

TEST(LoopingVideo, sameNameOnlyChangesTheNextPause)
{
    LoopingVideoRig rig;
    auto &[clock, scheduler, player, host] = rig;
    host.configure(QStringLiteral("idleanimation"), 2.0);
    host.configure(QStringLiteral("idleanimation"), 0.5);
    EXPECT_EQ(player.played().size(), 1);
    EXPECT_EQ(player.stopCount(), 0);
    player.reachEnd();
    clock.advance(500ms);
    EXPECT_EQ(player.played().size(), 2);
}

TEST(LoopingVideo, aNewMovieCancelsThePendingRestartOfTheOld)
{
    LoopingVideoRig rig;
    auto &[clock, scheduler, player, host] = rig;
    host.configure(QStringLiteral("first"), 1.0);
    player.reachEnd();
    host.configure(QStringLiteral("second"), 1.0);
    clock.advance(5s);
    EXPECT_EQ(player.played(), (QList<QUrl>{locate(QStringLiteral("first")), locate(QStringLiteral("second"))}));
}

TEST(LoopingVideo, zeroPauseRestartsOnTheNextTurnAndAMissingMovieStaysEmpty)
{
    LoopingVideoRig rig;
    auto &[clock, scheduler, player, host] = rig;
    host.configure(QStringLiteral("idleanimation"), 0);
    player.reachEnd();
    clock.advance(0ms);
    EXPECT_EQ(player.played().size(), 2);

    host.configure(QStringLiteral("missing"), 2);
    EXPECT_FALSE(host.hasMovie());
    EXPECT_EQ(player.played().size(), 2);
    player.reachEnd();
    clock.advance(10s);
    EXPECT_EQ(player.played().size(), 2);
}

TEST(FieldAutofocus, focusesOnceAboutHalfASecondAfterShowingOrGivesUpWithoutAWindow)
{
    struct Row {
        const char *tag;
        std::optional<Duration> windowAfter;
        bool focuses;
    };
    const Row rows[] = {
        {"in a window from the start", 0ms, true},
        {"put into a window at 0.7 s", 700ms, true},
        {"put into a window just before the last look", 870ms, true},
        {"no window by the last look", 900ms, false},
        {"never in a window", std::nullopt, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FocusRig rig;
        auto &[clock, scheduler, window, field, focus, readyCount] = rig;
        if (row.windowAfter == 0ms)
            field.setParentItem(window.contentItem());
        focus.setTarget(&field);
        focus.setEnabled(true);
        if (row.windowAfter && *row.windowAfter > 0ms) {
            clock.advance(*row.windowAfter);
            field.setParentItem(window.contentItem());
        }
        clock.advance(2s);
        EXPECT_EQ(readyCount, row.focuses ? 1 : 0);
        // Re-rendering never repeats it.
        focus.setEnabled(false);
        focus.setEnabled(true);
        clock.advance(2s);
        EXPECT_EQ(readyCount, row.focuses ? 1 : 0);
    }
}

TEST(FieldAutofocus, disabledDoesNothing)
{
    FocusRig rig;
    auto &[clock, scheduler, window, field, focus, readyCount] = rig;
    field.setParentItem(window.contentItem());
    focus.setTarget(&field);
    clock.advance(2s);
    EXPECT_EQ(readyCount, 0);
    EXPECT_FALSE(focus.didSchedule());
}
