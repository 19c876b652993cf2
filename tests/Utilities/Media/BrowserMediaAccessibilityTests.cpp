#include "BrowserMediaAccessibility.h"
#include "FakeAccessibilityTree.h"
#include "ManualClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

using Element = AccessibilityTree::Element;

struct BrowserTree : ::testing::Test {
    ManualClock clock;
    FakeAccessibilityTree tree;
    BrowserMediaAccessibility accessibility{tree, clock};
    Element app = tree.add(0, {});

    void SetUp() override { tree.applications.insert(u"com.google.Chrome"_s, app); }
    Element window(const QString &title)
    {
        const Element element = tree.add(0, {{u"AXTitle"_s, title}});
        tree.windows[app].append(element);
        return element;
    }
    Element webArea(Element parent, const QString &title, const QString &url = QString())
    {
        QVariantMap values{{u"AXRole"_s, u"AXWebArea"_s}, {u"AXTitle"_s, title}};
        if (!url.isEmpty())
            values.insert(u"AXURL"_s, QUrl(url));
        return tree.add(parent, values);
    }
    Element button(Element parent, const QString &description, bool enabled = true)
    {
        return tree.add(parent, {{u"AXRole"_s, u"AXButton"_s}, {u"AXDescription"_s, description}, {u"AXEnabled"_s, enabled}});
    }
};

} // namespace

TEST(BrowserMediaTitles, normalisedForComparison)
{
    struct Row {
        const char *tag;
        QString a, b;
        bool equal;
    };
    const Row rows[] = {
        {"case, accents and space runs", u"Café  del\tMAR\n"_s, u"cafe del mar"_s, true},
        {"line breaks are whitespace", u"One\r\nTwo"_s, u"one two"_s, true},
        {"different words", u"Song A"_s, u"Song B"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(BrowserMediaAccessibility::normalizedTitle(row.a) == BrowserMediaAccessibility::normalizedTitle(row.b), row.equal);
    }
}

TEST_F(BrowserTree, findsButtonsAndThumbnailOfTheMatchingWebArea)
{
    const Element w = window(u"Café Song - YouTube - Chrome"_s);
    const Element other = webArea(w, u"Unrelated page"_s);
    button(other, u"Next track"_s);
    const Element web = webArea(w, QString(), u"https://www.youtube.com/watch?v=abcdefghijk&t=3"_s);
    const Element disabledNext = button(web, u"Next track"_s, false);
    const Element nested = button(disabledNext, u"next song"_s);
    const Element previous = button(web, u"Previous (SHIFT+p)"_s);
    const auto controls = accessibility.controls(MediaPlayerTarget::chrome, u"cafe   SONG"_s);
    EXPECT_EQ(controls.next, nested) << "a disabled button is skipped and its children are searched";
    EXPECT_EQ(controls.previous, previous);
    EXPECT_EQ(controls.artworkURL, QUrl(u"https://i.ytimg.com/vi/abcdefghijk/hqdefault.jpg"_s));
    EXPECT_EQ(tree.messagingTimeout, BrowserMediaAccessibility::messagingTimeout);
    EXPECT_FALSE(tree.visited.contains(tree.children.value(other).value(0))) << "a web area that does not match is not entered";
}

TEST_F(BrowserTree, nothingWithoutTrustBrowserOrTitle)
{
    const Element w = window(u"Song"_s);
    button(webArea(w, u"Song"_s), u"next track"_s);
    struct Row {
        const char *tag;
        bool trusted;
        MediaPlayerTarget player;
        QString title;
    };
    const Row rows[] = {{"not trusted", false, MediaPlayerTarget::chrome, u"Song"_s},
                        {"not a browser", true, MediaPlayerTarget::spotify, u"Song"_s},
                        {"blank title", true, MediaPlayerTarget::chrome, u"  \n"_s},
                        {"browser not running", true, MediaPlayerTarget::brave, u"Song"_s}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        tree.trusted = row.trusted;
        const auto controls = accessibility.controls(row.player, row.title);
        EXPECT_FALSE(controls.next || controls.previous || controls.artworkURL);
        EXPECT_FALSE(accessibility.press(u"next track"_s, row.player, row.title));
    }
}

TEST_F(BrowserTree, walksAreCapped)
{
    // Five windows: the fifth is never looked at.
    for (int i = 0; i < 4; ++i)
        window(u"Other %1"_s.arg(i));
    const Element fifth = window(u"Song"_s);
    button(webArea(fifth, u"Song"_s), u"next track"_s);
    EXPECT_FALSE(accessibility.controls(MediaPlayerTarget::chrome, u"Song"_s).next);

    // A window with 300 elements before the web area: only 240 are taken.
    tree.windows[app].clear();
    tree.visited.clear();
    const Element deep = window(u"Deep"_s);
    Element parent = deep;
    for (int i = 0; i < 300; ++i)
        parent = tree.add(parent, {{u"AXRole"_s, u"AXGroup"_s}});
    button(webArea(parent, u"Deep"_s), u"next track"_s);
    EXPECT_FALSE(accessibility.controls(MediaPlayerTarget::chrome, u"Deep"_s).next);
    EXPECT_LE(tree.visited.size(), 240 + 100) << "the window walk and the address-bar search";
}

TEST_F(BrowserTree, deadlineEndsTheWalk)
{
    const Element w = window(u"Song"_s);
    Element parent = w;
    for (int i = 0; i < 20; ++i)
        parent = tree.add(parent, {{u"AXRole"_s, u"AXGroup"_s}});
    button(webArea(parent, u"Song"_s), u"next track"_s);
    tree.onVisit = [this](Element) { clock.advance(100ms); };
    EXPECT_FALSE(accessibility.controls(MediaPlayerTarget::chrome, u"Song"_s).next);
}

TEST_F(BrowserTree, stopsOnceBothButtonsAreFound)
{
    const Element w = window(u"Song"_s);
    const Element web = webArea(w, u"Song"_s);
    button(web, u"skip back"_s);
    button(web, u"skip forward"_s);
    for (int i = 0; i < 50; ++i)
        tree.add(web, {{u"AXRole"_s, u"AXGroup"_s}});
    tree.visited.clear();
    const auto controls = accessibility.controls(MediaPlayerTarget::chrome, u"Song"_s);
    EXPECT_TRUE(controls.next && controls.previous);
    EXPECT_LT(tree.visited.size(), 10);
}

TEST_F(BrowserTree, addressBarArtwork)
{
    struct Row {
        const char *tag;
        QString value;
        std::optional<QUrl> expect;
    };
    const Row rows[] = {
        {"without a scheme", u"youtube.com/watch?v=A1b2C3d4E5_"_s, QUrl(u"https://i.ytimg.com/vi/A1b2C3d4E5_/hqdefault.jpg"_s)},
        {"ten characters", u"https://www.youtube.com/watch?v=abcdefghij"_s, std::nullopt},
        {"other path", u"https://www.youtube.com/embed?v=abcdefghijk"_s, std::nullopt},
        {"other host", u"https://example.com/watch?v=abcdefghijk"_s, std::nullopt},
        {"character outside the set", u"https://m.youtube.com/watch?v=abcdefghij!"_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        tree.windows[app].clear();
        const Element w = window(u"Song"_s);
        tree.add(w, {{u"AXRole"_s, u"AXTextField"_s}, {u"AXValue"_s, row.value}});
        EXPECT_EQ(accessibility.controls(MediaPlayerTarget::chrome, u"Song"_s).artworkURL, row.expect);
    }
}

TEST_F(BrowserTree, pressReportsTheAction)
{
    const Element w = window(u"Song"_s);
    const Element web = webArea(w, u"Song"_s);
    const Element next = button(web, u"Next song"_s);
    EXPECT_TRUE(accessibility.press(u"next track"_s, MediaPlayerTarget::chrome, u"Song"_s));
    EXPECT_EQ(tree.performed.last(), qMakePair(next, u"AXPress"_s));
    EXPECT_FALSE(accessibility.press(u"previous track"_s, MediaPlayerTarget::chrome, u"Song"_s)) << "no previous button";
    tree.pressSucceeds = false;
    EXPECT_FALSE(accessibility.press(u"next track"_s, MediaPlayerTarget::chrome, u"Song"_s));
}
