#include "AtSpiAccessibilityTree.h"
#include "BrowserMediaAccessibility.h"
#include "Clock.h"
#include "MediaPlaybackBackend.h"
#include "MediaPlaybackQueue.h"
#include "MediaPlayerTarget.h"
#include "MprisNowPlayingSource.h"

#include "../Calls/AccessibilityStandIn.h"

#include <QDBusConnection>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The stand-in's program passes for Chrome.
std::unique_ptr<AtSpiAccessibilityTree> standInTree()
{
    return std::make_unique<AtSpiAccessibilityTree>(AtSpiAccessibilityTree::Services{
        QDBusConnection::sessionBus(), [](const QString &executable) {
            return executable == AccessibilityStandIn::executable() ? MediaPlayerTargets::bundleIdentifier(MediaPlayerTarget::chrome)
                                                                    : QString();
        }});
}

} // namespace

// An application whose children never answer, and one that lists 5,000 children that answer
// slowly: the media walk ends within its deadline and its last call.
TEST(AccessibilityStandInMedia, theMediaWalkEndsWithinItsDeadline)
{
    if (AccessibilityStandIn::program().isEmpty())
        GTEST_SKIP() << "runs under run-with-accessibility-stand-in.sh";
    const std::pair<const char *, int> rows[] = {{"silent", 400}, {"huge", 5000}};
    for (const auto &[mode, children] : rows) {
        SCOPED_TRACE(mode);
        AccessibilityStandIn standIn(QString::fromUtf8(mode), children);
        ASSERT_TRUE(standIn.ready());
        const auto tree = standInTree();
        BrowserMediaAccessibility accessibility(*tree, SystemClock::shared());
        QElapsedTimer timer;
        timer.start();
        const auto controls = accessibility.controls(MediaPlayerTarget::chrome, u"Stand-in Song"_s);
        EXPECT_TRUE(standIn.childAsked()) << "the application's list of children arrived";
        EXPECT_FALSE(controls.next || controls.previous);
        // The walk's deadline and one call's limit past it, with a margin for a busy machine.
        const auto bound = std::chrono::duration_cast<std::chrono::milliseconds>(BrowserMediaAccessibility::deadline).count()
                           + qint64(BrowserMediaAccessibility::messagingTimeout * 1000) + 1500;
        EXPECT_LT(timer.elapsed(), bound) << "unbounded, these walks took from 16 s to hours";
    }
}

// The media queue ends at once while its worker walks a tree that never answers for a Chromium
// player, with more skips queued behind: the walk is cancelled and the queued work dropped.
TEST(AccessibilityStandInMedia, theMediaQueueEndsWhileItsWorkerWalks)
{
    if (AccessibilityStandIn::program().isEmpty())
        GTEST_SKIP() << "runs under run-with-accessibility-stand-in.sh";
    AccessibilityStandIn standIn(u"silent"_s, 400, true);
    ASSERT_TRUE(standIn.ready());
    const auto tree = standInTree();
    MprisNowPlayingSource source(QDBusConnection::sessionBus());
    auto queue = std::make_unique<ThreadedMediaPlaybackQueue>(std::make_unique<MediaPlaybackBackend>(
        MediaPlaybackBackend::Services{*tree, source, SystemClock::shared()}));
    QObject context;
    std::optional<QList<MediaSnapshot>> found;
    queue->discover(MediaPlayerTarget::automatic, std::nullopt, &context, [&](const QList<MediaSnapshot> &snapshots) {
        found = snapshots;
    });
    ASSERT_TRUE(waitUntil([&] { return found.has_value(); }, 30000));
    ASSERT_FALSE(found->isEmpty()) << "the stand-in's player is read";
    EXPECT_TRUE(standIn.childAsked()) << "its page tree was walked";

    // Each skip walks the page tree again for its button, for up to the walk's deadline.
    int answers = 0;
    MediaPlaybackQueue::Command skip{u"next track"_s, MediaPlayerTarget::automatic, std::nullopt,
                                     found->constFirst().systemIdentity, found->constFirst().title};
    for (int press = 0; press < 6; ++press)
        queue->send(skip, &context, [&](bool) { ++answers; });
    queue.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0) << "no answer after the queue is gone";
}
