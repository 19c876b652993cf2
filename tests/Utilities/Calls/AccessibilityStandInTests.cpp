#include "AccessibilityStandIn.h"
#include "AtSpiAccessibilityTree.h"
#include "BrowserCallAccessibility.h"
#include "DesktopCallProbe.h"

#include "FakeRunningProcessList.h"
#include "TestWait.h"

#include <QDBusConnection>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString standInBrowser = u"org.chromium.Chromium"_s;
const QString standInMeeting = u"https://meet.google.com/abc-defg-hij"_s;

// The stand-in's program passes for Chromium.
std::shared_ptr<AtSpiAccessibilityTree> standInTree()
{
    return std::make_shared<AtSpiAccessibilityTree>(AtSpiAccessibilityTree::Services{
        QDBusConnection::sessionBus(),
        [](const QString &executable) { return executable == AccessibilityStandIn::executable() ? standInBrowser : QString(); }});
}

// Far more than a walk's second and its last call, far less than the walks took unbounded (from
// 20 s for 100 silent children to hours).
constexpr qint64 walkBound = 5000;

} // namespace

// An application whose children never answer, and one that lists 5,000 children that answer
// slowly: the page walk and the leave-button search each end within their own time limit.
TEST(AccessibilityStandIn, theCallWalksEndWithinTheirLimit)
{
    if (AccessibilityStandIn::program().isEmpty())
        GTEST_SKIP() << "runs under run-with-accessibility-stand-in.sh";
    const std::pair<const char *, int> rows[] = {{"silent", 400}, {"huge", 5000}};
    for (const auto &[mode, children] : rows) {
        SCOPED_TRACE(mode);
        AccessibilityStandIn standIn(QString::fromUtf8(mode), children);
        ASSERT_TRUE(standIn.ready());
        const auto tree = standInTree();
        BrowserCallAccessibility pages(*tree);
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(pages.tabs(standInBrowser, 1000).isEmpty());
        EXPECT_TRUE(standIn.childAsked()) << "the application's list of children arrived";
        EXPECT_LT(timer.elapsed(), walkBound);
        timer.restart();
        EXPECT_FALSE(pages.pressLeaveButton(standInBrowser, standInMeeting, 1000));
        EXPECT_LT(timer.elapsed(), walkBound);
    }
}

// The probe ends at once while its worker walks a tree that never answers, with more walks queued
// behind: the walk is cancelled, the queued ones dropped, and the main thread never waits for them.
TEST(AccessibilityStandIn, theCallProbeEndsWhileItsWorkerWalks)
{
    if (AccessibilityStandIn::program().isEmpty())
        GTEST_SKIP() << "runs under run-with-accessibility-stand-in.sh";
    AccessibilityStandIn standIn(u"silent"_s, 400);
    ASSERT_TRUE(standIn.ready());
    auto tree = standInTree();
    auto probe = std::make_unique<DesktopCallProbe>(
        DesktopCallProbe::Services{std::make_shared<FakeRunningProcessList>(), false, {}, tree});
    QObject context;
    bool answered = false;
    // Five presses queued: each walk alone takes its limit.
    for (int press = 0; press < 5; ++press)
        probe->pressLeaveButton(standInBrowser, standInMeeting, QString(), &context, [&](bool) { answered = true; });
    ASSERT_TRUE(standIn.childAsked()) << "the worker is walking the children that never answer";
    // The tree's owner lets go of it with the probe, as the application does as it quits.
    probe.reset();
    tree.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered) << "no answer after the probe is gone";
}
