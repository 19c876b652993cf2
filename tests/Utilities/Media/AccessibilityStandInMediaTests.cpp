#include "AtSpiAccessibilityTree.h"
#include "BrowserMediaAccessibility.h"
#include "Clock.h"
#include "ManualClock.h"
#include "MediaPlaybackBackend.h"
#include "MediaPlaybackQueue.h"
#include "MediaPlayerTarget.h"
#include "MprisNowPlayingSource.h"

#include "../Calls/AccessibilityStandIn.h"

#include <QDBusConnection>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace {

// The stand-in's program passes for Chrome.
std::unique_ptr<AtSpiAccessibilityTree> standInTree()
{
    return std::make_unique<AtSpiAccessibilityTree>(AtSpiAccessibilityTree::Services{
        QDBusConnection::sessionBus(), [](const QString &executable) {
            return executable == AccessibilityStandIn::executable() ? MediaPlayerTargets::applicationId(MediaPlayerTarget::chrome)
                                                                    : QString();
        }});
}

// The real tree with the walk's clock moved by what each call really took, and nothing else: a
// walk measured in its own calls' time, which a busy machine's slow scheduling between calls
// does not stretch. Each call's start on that clock and the wait it was given are kept.
class CallTimedTree final : public AccessibilityTree {
    template<typename Work>
    auto timed(int waitMs, Work work)
    {
        const Instant start = m_clock.now();
        QElapsedTimer timer;
        timer.start();
        auto result = work();
        const std::chrono::nanoseconds took(timer.nsecsElapsed());
        calls.append({start, waitMs, took.count() / 1e6});
        m_clock.advance(took);
        return result;
    }

public:
    struct Call {
        Instant start;
        int waitMs;
        double tookMs;
    };
    CallTimedTree(AccessibilityTree &tree, ManualClock &clock)
        : m_tree(tree)
        , m_clock(clock)
    {
    }

    bool isProcessTrusted(int waitMs) override
    {
        return timed(waitMs, [&] { return m_tree.isProcessTrusted(waitMs); });
    }
    std::optional<Element> applicationElement(const QString &applicationId, int waitMs) override
    {
        return timed(waitMs, [&] { return m_tree.applicationElement(applicationId, waitMs); });
    }
    void setMessagingTimeout(Element element, double seconds) override { m_tree.setMessagingTimeout(element, seconds); }
    std::optional<QList<Element>> elements(Element element, const QString &attribute, int limit, int waitMs) override
    {
        auto found = timed(waitMs, [&] { return m_tree.elements(element, attribute, limit, waitMs); });
        listed = listed || (attribute == u"AXWindows"_s && found.has_value());
        return found;
    }
    QVariant value(Element element, const QString &attribute, int waitMs) override
    {
        return timed(waitMs, [&] { return m_tree.value(element, attribute, waitMs); });
    }
    bool perform(Element element, const QString &action, int waitMs) override
    {
        return timed(waitMs, [&] { return m_tree.perform(element, action, waitMs); });
    }

    QList<Call> calls;
    // The application's list of children arrived (its window list was read).
    bool listed = false;

private:
    AccessibilityTree &m_tree;
    ManualClock &m_clock;
};

} // namespace

// An application whose children never answer, and one that lists 5,000 children that answer
// slowly: every call of the media walk gets no more than the walk's time left, none is made once
// that is up, and each ends within the wait it was given.
TEST(AccessibilityStandInMedia, theMediaWalkEndsWithinItsDeadline)
{
    if (AccessibilityStandIn::program().isEmpty())
        GTEST_SKIP() << "runs under run-with-accessibility-stand-in.sh";
    const auto deadlineMs = std::chrono::duration_cast<std::chrono::milliseconds>(BrowserMediaAccessibility::deadline).count();
    const std::pair<const char *, int> rows[] = {{"silent", 400}, {"huge", 5000}};
    for (const auto &[mode, children] : rows) {
        SCOPED_TRACE(mode);
        AccessibilityStandIn standIn(QString::fromUtf8(mode), children);
        ASSERT_TRUE(standIn.ready());
        const auto tree = standInTree();
        // A walk on a busy machine may find the stand-in too slow to list its children within
        // one call's limit and end early; the walk under test is one that reached them.
        bool reached = false;
        for (int walk = 0; walk < 5 && !reached; ++walk) {
            SCOPED_TRACE(walk);
            ManualClock clock;
            CallTimedTree timed(*tree, clock);
            BrowserMediaAccessibility accessibility(timed, clock);
            const Instant start = clock.now();
            const auto controls = accessibility.controls(MediaPlayerTarget::chrome, u"Stand-in Song"_s);
            EXPECT_FALSE(controls.next || controls.previous);
            for (const auto &call : timed.calls) {
                const qint64 left
                    = std::max<qint64>(0, deadlineMs - std::chrono::duration_cast<std::chrono::milliseconds>(call.start - start).count());
                EXPECT_LE(call.waitMs, left) << "a call waits no longer than the walk has left";
                // One that ignored its wait would wait for D-Bus's own limit, 25 s.
                EXPECT_LT(call.tookMs, call.waitMs + 5000) << "a call ends when its wait is up";
            }
            reached = timed.listed;
            if (!reached)
                continue;
            EXPECT_TRUE(standIn.childAsked()) << "the walk asked about the children it was given";
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start).count();
            if (std::string_view(mode) == "huge") {
                // Calls are given whole milliseconds: less than one left is none.
                EXPECT_GE(spent, deadlineMs - 1) << "5,000 children that answer keep the walk busy until its deadline";
            }
        }
        EXPECT_TRUE(reached) << "a walk got the application's list of children";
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
    std::shared_ptr<AtSpiAccessibilityTree> tree = standInTree();
    auto queue = std::make_unique<ThreadedMediaPlaybackQueue>(std::make_unique<MediaPlaybackBackend>(MediaPlaybackBackend::Services{
        tree, std::make_shared<MprisNowPlayingSource>(QDBusConnection::sessionBus()), SystemClock::shared()}));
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
