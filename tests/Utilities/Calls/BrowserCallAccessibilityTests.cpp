#include "BrowserCallAccessibility.h"
#include "FakeAccessibilityTree.h"

#include <QUrl>

#include <optional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Element = AccessibilityTree::Element;

const QString pagesBrowser = u"org.chromium.Chromium"_s;

// One browser window of pages on a tree the test builds, on a clock that moves only when told.
struct BrowserPages : ::testing::Test {
    FakeAccessibilityTree tree;
    qint64 now = 0;
    BrowserCallAccessibility pages{tree, [this] { return now; }, [this](int ms) { now += ms; }};
    Element app = tree.add(0, {});
    Element window = tree.add(0, {{u"AXRole"_s, u"AXWindow"_s}});

    void SetUp() override
    {
        tree.applications.insert(pagesBrowser, app);
        tree.windows[app] = {window};
    }
    Element page(const QString &title, const QString &address)
    {
        return tree.add(window, {{u"AXRole"_s, u"AXWebArea"_s}, {u"AXTitle"_s, title}, {u"AXURL"_s, QUrl(address)}});
    }
    Element button(Element parent, const QString &label)
    {
        return tree.add(parent, {{u"AXRole"_s, u"AXButton"_s}, {u"AXDescription"_s, label}});
    }
    QList<Element> pressed() const
    {
        QList<Element> elements;
        for (const auto &[element, action] : tree.performed)
            elements << element;
        return elements;
    }
};

} // namespace

// A forum page with "Decline invitation" and "Leave group" open before the meeting: End presses
// only the meeting page's own "Leave call".
TEST_F(BrowserPages, endPressesOnlyTheMeetingPagesOwnLeaveControl)
{
    const Element forum = page(u"Forum"_s, u"https://forum.example.org/t/42"_s);
    const Element decline = button(forum, u"Decline invitation"_s);
    const Element leaveGroup = button(forum, u"Leave group"_s);
    const Element otherMeeting = page(u"Meet - xyz-wxyz-xyz"_s, u"https://meet.google.com/xyz-wxyz-xyz"_s);
    const Element otherLeave = button(otherMeeting, u"Leave call"_s);
    const Element meeting = page(u"Meet - abc-defg-hij"_s, u"https://meet.google.com/abc-defg-hij?authuser=0"_s);
    button(meeting, u"Leave chat"_s);
    const Element leave = button(meeting, u"Leave call"_s);

    EXPECT_TRUE(pages.pressLeaveButton(pagesBrowser, u"https://meet.google.com/abc-defg-hij"_s));
    ASSERT_FALSE(pressed().isEmpty());
    for (const Element element : pressed()) {
        EXPECT_EQ(element, leave);
        EXPECT_NE(element, decline);
        EXPECT_NE(element, leaveGroup);
        EXPECT_NE(element, otherLeave);
    }
    EXPECT_FALSE(tree.visited.contains(decline)) << "another page's buttons are not even read";
}

// Each service's own leave control, and the controls of the same page that are not it.
TEST_F(BrowserPages, eachServiceIsLeftByItsOwnControl)
{
    struct Row {
        const char *tag;
        const char *pageTitle;
        const char *address;   // of the page, and of the meeting unless given
        const char *meeting;
        const char *label;
        bool pressed;
    } rows[] = {
        {"Meet's leave call", "Meet - abc-defg-hij", "https://meet.google.com/abc-defg-hij", "", "Leave call", true},
        {"Meet: leave with its shortcut", "Meet - abc-defg-hij", "https://meet.google.com/abc-defg-hij", "",
         "Leave call (Ctrl+Alt+H)", true},
        {"Meet: no other leave", "Meet - abc-defg-hij", "https://meet.google.com/abc-defg-hij", "", "Leave group", false},
        {"Meet: no decline", "Meet - abc-defg-hij", "https://meet.google.com/abc-defg-hij", "", "Decline", false},
        {"Zoom's leave", "Zoom Meeting", "https://zoom.us/wc/123456789/join", "", "Leave", true},
        {"Zoom from a window title's address", "Zoom Meeting", "https://zoom.us/wc/123456789/join", "https://zoom.us/wc/",
         "Leave", true},
        {"Zoom: not Meet's label", "Zoom Meeting", "https://zoom.us/wc/123456789/join", "", "End meeting for all", false},
        {"Teams' hang up", "Meeting | Microsoft Teams", "https://teams.microsoft.com/l/meetup-join/19%3a1", "", "Hang up", true},
        {"WhatsApp's end call", "Call - WhatsApp", "https://web.whatsapp.com/", "", "End call", true},
        {"another meeting's page", "Meet - abc-defg-hij", "https://meet.google.com/abc-defg-hij",
         "https://meet.google.com/xyz-wxyz-xyz", "Leave call", false},
        {"Meet from a window title's address, page on a port", "Meet - abc-defg-hij",
         "http://meet.google.com:8080/abc-defg-hij", "https://meet.google.com/abc-defg-hij", "Leave call", true},
        {"the meeting on another port", "Meet - abc-defg-hij", "http://meet.google.com:8080/abc-defg-hij",
         "http://meet.google.com:9090/abc-defg-hij", "Leave call", false},
        {"a page that is no meeting", "Group", "https://forum.example.org/abc-defg-hij", "https://forum.example.org/abc-defg-hij",
         "Leave", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        tree.children.clear();
        tree.performed.clear();
        const Element area = page(QString::fromUtf8(row.pageTitle), QString::fromUtf8(row.address));
        const Element control = button(area, QString::fromUtf8(row.label));
        const QString meeting = QString::fromUtf8(*row.meeting ? row.meeting : row.address);
        EXPECT_EQ(pages.pressLeaveButton(pagesBrowser, meeting), row.pressed);
        EXPECT_EQ(!pressed().isEmpty() && pressed().constFirst() == control, row.pressed);
    }
}

// A loaded machine's browser answers each call after 250 ms for a while, later than the first
// walk allows a call: End walks again, allowing each call longer, and presses the page's button
// within its time; a page that has no button is walked until the time is up, then given up.
TEST_F(BrowserPages, endWalksAgainWhenABusyBrowserAnswersLate)
{
    const Element forum = page(u"Forum"_s, u"https://forum.example.org/forum"_s);
    const Element decoy = button(forum, u"Leave call"_s);
    const Element meeting = page(u"Meet - abc-defg-hij"_s, u"https://meet.google.com/abc-defg-hij"_s);
    const Element leave = button(meeting, u"Leave call"_s);
    tree.elapse = [this](int ms) { now += ms; };
    const qint64 start = now;
    tree.answerMs = [&] { return now - start < 1500 ? 250 : 5; };
    EXPECT_TRUE(pages.pressLeaveButton(pagesBrowser, u"https://meet.google.com/abc-defg-hij"_s, 3000));
    ASSERT_FALSE(pressed().isEmpty()) << "the first walk's calls all came too late";
    for (const Element element : pressed())
        EXPECT_EQ(element, leave);
    EXPECT_FALSE(pressed().contains(decoy));
    EXPECT_LE(now - start, 3000);

    // Busy all along, with no button on the meeting's page: given up only at the time limit.
    tree.children[meeting].clear();
    tree.performed.clear();
    const qint64 again = now;
    tree.answerMs = [] { return 250; };
    EXPECT_FALSE(pages.pressLeaveButton(pagesBrowser, u"https://meet.google.com/abc-defg-hij"_s, 3000));
    EXPECT_GE(now - again, 3000 - BrowserCallAccessibility::pressCheckMs);
    EXPECT_LE(now - again, 3000 + 250);
    EXPECT_TRUE(tree.performed.isEmpty());
    EXPECT_GT(tree.messagingTimeout, BrowserCallAccessibility::callTimeoutMs / 1000.0)
        << "a later walk allowed its calls longer than the first";
}

// A busy Firefox answers the press but drops it, and then answers the next walk's calls after
// their time: that walk says nothing about the button, so the page is walked again, each call
// allowed longer, and its button pressed again until a press takes it away.
TEST_F(BrowserPages, aDroppedPressIsMadeAgainWhenTheNextWalkIsNotAnswered)
{
    const Element meeting = page(u"Meet - abc-defg-hij"_s, u"https://meet.google.com/abc-defg-hij"_s);
    const Element leave = button(meeting, u"Leave call"_s);
    tree.elapse = [this](int ms) { now += ms; };
    std::optional<qint64> busySince;
    tree.answerMs = [&] { return busySince && now - *busySince < 1000 ? 250 : 5; };
    tree.onPerform = [&](Element) {
        if (!busySince)
            busySince = now;  // the first press is dropped, and the browser gets busy
        else
            tree.children[meeting].clear();  // the page left
    };
    EXPECT_TRUE(pages.pressLeaveButton(pagesBrowser, u"https://meet.google.com/abc-defg-hij"_s, 3000));
    EXPECT_EQ(pressed(), (QList<Element>{leave, leave}));
}

// The user presses End while the worker reads the pages: the reading ends at its next step, says
// it was cut short, and the press that waited for it walks with its whole time.
TEST_F(BrowserPages, aReadingGivesWayToAnActionThatWaits)
{
    const Element meeting = page(u"Meet - abc-defg-hij"_s, u"https://meet.google.com/abc-defg-hij"_s);
    for (int index = 0; index < 50; ++index)
        tree.add(meeting, {{u"AXRole"_s, u"AXStaticText"_s}, {u"AXValue"_s, u"Text %1"_s.arg(index)}});
    const Element leave = button(meeting, u"Leave call"_s);
    int read = 0;
    tree.onVisit = [&](Element) {
        if (++read == 10)
            pages.actionWaiting();
    };
    pages.tabs(pagesBrowser, 1000);
    EXPECT_TRUE(pages.lastReadingCutShort());
    EXPECT_LE(read, 11) << "the reading stopped at its next step";
    EXPECT_EQ(tree.waits.constLast(), 0);

    tree.onVisit = nullptr;
    pages.actionStarted();
    EXPECT_TRUE(pages.pressLeaveButton(pagesBrowser, u"https://meet.google.com/abc-defg-hij"_s, 1000));
    EXPECT_TRUE(pressed().contains(leave));
    const QList<CallBrowserTab> tabs = pages.tabs(pagesBrowser, 1000);
    EXPECT_FALSE(pages.lastReadingCutShort());
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_EQ(tabs.constFirst().texts.size(), 51);
}

// Chromium shows only the front tab's page: with the meeting in a background tab, End presses that
// tab (found by the meeting's title in the tab strip) and then the page's leave control; the other
// tabs are never pressed.
TEST_F(BrowserPages, endBringsABackgroundMeetingTabToTheFront)
{
    const Element strip = tree.add(window, {{u"AXRole"_s, u"AX:page tab list"_s}});
    const Element forumTab = tree.add(strip, {{u"AXRole"_s, u"AX:page tab"_s}, {u"AXTitle"_s, u"Forum"_s}});
    const Element meetingTab = tree.add(
        strip, {{u"AXRole"_s, u"AX:page tab"_s}, {u"AXTitle"_s, u"Meet - abc-defg-hij - Camera or microphone recording"_s}});
    const Element forum = page(u"Forum"_s, u"https://forum.example.org/forum"_s);
    const Element decoy = button(forum, u"Leave call"_s);
    Element leave = 0;
    // Pressing a tab shows its page instead of the forum's.
    tree.pressSucceeds = true;
    tree.onVisit = [&](Element element) {
        if (element == window && !tree.performed.isEmpty() && tree.performed.constLast().first == meetingTab && !leave) {
            tree.children[window].removeAll(forum);
            const Element meeting = page(u"Meet - abc-defg-hij"_s, u"https://meet.google.com/abc-defg-hij"_s);
            leave = button(meeting, u"Leave call"_s);
        }
    };
    EXPECT_TRUE(pages.pressLeaveButton(pagesBrowser, u"https://meet.google.com/abc-defg-hij"_s, 3000, u"Meet - abc-defg-hij"_s));
    ASSERT_GE(pressed().size(), 2);
    EXPECT_EQ(pressed().constFirst(), meetingTab);
    EXPECT_EQ(pressed().at(1), leave);
    EXPECT_FALSE(pressed().contains(forumTab));
    EXPECT_FALSE(pressed().contains(decoy));

    struct Row {
        const char *label;
        bool matches;
    } rows[] = {{"Meet - abc-defg-hij", true},
                {"Meet - abc-defg-hij - Memory usage - 22.8 MB", true},
                {"Meet - abc-defg-hijk", false},
                {"Forum", false},
                {"", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(BrowserCallAccessibility::isTabOf(QString::fromUtf8(row.label), u"Meet - abc-defg-hij"_s), row.matches);
    }
    EXPECT_FALSE(BrowserCallAccessibility::isTabOf(u"Forum"_s, QString())) << "no title, no tab";
}

// Every call into the tree is given no more than the walk's time left, and no list call asks
// for more elements than the walk reads.
TEST_F(BrowserPages, everyCallGetsTheWalksRemainingTimeAndCap)
{
    Element parent = page(u"Meet - abc-defg-hij"_s, u"https://meet.google.com/abc-defg-hij"_s);
    for (int depth = 0; depth < 20; ++depth)
        parent = tree.add(parent, {{u"AXRole"_s, u"AXGroup"_s}});
    for (int index = 0; index < 3000; ++index)
        tree.add(parent, {{u"AXRole"_s, u"AXStaticText"_s}});
    // Each element read costs 30 ms of the walk's second.
    tree.onVisit = [this](Element) { now += 30; };
    const qint64 start = now;
    pages.tabs(pagesBrowser, 1000);
    ASSERT_FALSE(tree.waits.isEmpty());
    EXPECT_LE(now - start, 1000 + 30) << "the walk ends at its limit";
    // Each wait is at most what was left when it was asked; the walk never asks with time to spare
    // after its deadline.
    EXPECT_EQ(tree.waits.constFirst(), 1000);
    for (const int wait : std::as_const(tree.waits))
        EXPECT_LE(wait, 1000);
    EXPECT_EQ(tree.waits.constLast(), std::max<qint64>(0, 1000 - (now - start)));
    for (const int limit : std::as_const(tree.limits))
        EXPECT_LE(limit, BrowserCallAccessibility::elementsPerWalk);
    EXPECT_TRUE(tree.limits.contains(BrowserCallAccessibility::windowLimit)) << "the windows asked for are capped";
}

// A cancelled walk gives no call any time to wait (the tree then asks nothing) and presses nothing.
TEST_F(BrowserPages, aCancelledWalkGivesNoCallAnyTime)
{
    const Element meeting = page(u"Meet - abc-defg-hij"_s, u"https://meet.google.com/abc-defg-hij"_s);
    button(meeting, u"Leave call"_s);
    pages.cancel();
    EXPECT_FALSE(pages.pressLeaveButton(pagesBrowser, u"https://meet.google.com/abc-defg-hij"_s));
    EXPECT_TRUE(pages.tabs(pagesBrowser).isEmpty());
    for (const int wait : std::as_const(tree.waits))
        EXPECT_EQ(wait, 0);
    EXPECT_TRUE(tree.performed.isEmpty());
}
