#include "ScanAnimationHost.h"

#include "FakeMoviePlayer.h"
#include "ManualClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QUrl successMovie(QStringLiteral("file:///media/unlockanimation.mp4"));
const QUrl failureMovie(QStringLiteral("file:///media/unsuccessfulunlockanimation.mp4"));

class ScanAnimationHostTest : public testing::Test {
protected:
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeMoviePlayer player;
    bool hasFailureMovie = true;
    ScanAnimationHost host{scheduler, player,
                           [this](ScanMedia media) {
                               if (media == ScanMedia::success)
                                   return successMovie;
                               return media == ScanMedia::failure && hasFailureMovie ? failureMovie : QUrl();
                           },
                           QUrl(QStringLiteral("qrc:/still.png"))};
};

} // namespace

TEST_F(ScanAnimationHostTest, sameMediaTwicePlaysOnceAndIdleInBetweenReplays)
{
    EXPECT_FALSE(host.currentMedia());
    host.apply(ScanMedia::success);
    host.apply(ScanMedia::success);
    EXPECT_EQ(player.played(), QList<QUrl>{successMovie});
    host.apply(ScanMedia::idle);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(host.showsStill());
    EXPECT_FALSE(host.showsPlayer());
    host.apply(ScanMedia::success);
    EXPECT_EQ(player.played(), (QList<QUrl>{successMovie, successMovie}));
}

TEST_F(ScanAnimationHostTest, stillStaysUntilTheMovieIsReadyOr06s)
{
    host.apply(ScanMedia::idle);
    host.apply(ScanMedia::success);
    clock.advance(200ms);
    EXPECT_TRUE(host.showsStill());
    player.becomeReady();
    EXPECT_TRUE(host.showsPlayer());
    EXPECT_FALSE(host.showsStill());

    host.apply(ScanMedia::idle);
    host.apply(ScanMedia::failure);  // never reports ready
    clock.advance(599ms);
    EXPECT_TRUE(host.showsStill());
    clock.advance(1ms);
    EXPECT_TRUE(host.showsPlayer());
    // The end of the movie changes nothing: its last frame stays.
    player.reachEnd();
    EXPECT_TRUE(host.showsPlayer());
}

TEST_F(ScanAnimationHostTest, movieThatFailsToLoadFallsBackToTheStill)
{
    host.apply(ScanMedia::success);
    player.failToLoad();
    EXPECT_TRUE(host.showsStill());
    EXPECT_FALSE(host.showsPlayer());
    clock.advance(1s);  // the fallback reveal was cancelled
    EXPECT_TRUE(host.showsStill());
}

TEST_F(ScanAnimationHostTest, missingMovieKeepsWhatIsShown)
{
    hasFailureMovie = false;
    host.apply(ScanMedia::success);
    player.becomeReady();
    host.apply(ScanMedia::failure);
    EXPECT_EQ(player.played(), QList<QUrl>{successMovie});
    EXPECT_TRUE(host.showsPlayer());
    EXPECT_EQ(host.currentMedia(), ScanMedia::failure);
}
