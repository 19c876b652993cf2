#include "BrowserCallAccessibility.h"
#include "FakeAccessibilityTree.h"

#include <QUrl>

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
