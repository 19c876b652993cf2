#include "XwaylandCrossing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What Xwayland sends a window, in order, and what the window then makes of the pointer.
struct CrossingCase {
    std::string name;
    std::function<void(XwaylandCrossing &)> events;
    bool awaitsPointer;
};

} // namespace

// Measured on GNOME 43: a window mapped again under where Xwayland last saw the pointer gets an
// enter from the master pointer and no motion; the island growing under a still pointer gets a
// leave and an enter from the master pointer, and the pointer is there all along.
TEST(XwaylandCrossing, anEnterCountsUnlessMadeUpForAWindowMappedSinceThePointerWasThere)
{
    const std::vector<CrossingCase> cases{
        {"mapped, then the master's enter", [](XwaylandCrossing &c) { c.mapped(); c.entered(true, true); }, true},
        {"the first map", [](XwaylandCrossing &c) { c.entered(true, true); }, true},
        {"the pointer's own enter", [](XwaylandCrossing &c) { c.mapped(); c.entered(false, true); }, false},
        {"grown under the still pointer",
         [](XwaylandCrossing &c) {
             c.mapped();
             c.entered(false, true);
             c.left();
             c.entered(true, true);
         },
         false},
        {"a press after a map", [](XwaylandCrossing &c) { c.mapped(); c.moved(true); c.entered(true, true); }, false},
        {"mapped again after the pointer was there",
         [](XwaylandCrossing &c) {
             c.entered(false, true);
             c.left();
             c.mapped();
             c.entered(true, true);
         },
         true},
        {"made up, then left", [](XwaylandCrossing &c) { c.entered(true, true); c.left(); }, false},
    };
    for (const CrossingCase &test : cases) {
        XwaylandCrossing crossing;
        test.events(crossing);
        EXPECT_EQ(crossing.awaitsPointer(), test.awaitsPointer) << test.name;
    }
}

TEST(XwaylandCrossing, thePointersFirstMoveAfterAMadeUpEnterIsItsArrival)
{
    XwaylandCrossing crossing;
    crossing.mapped();
    EXPECT_FALSE(crossing.entered(true, true));
    EXPECT_TRUE(crossing.moved(true));
    EXPECT_FALSE(crossing.awaitsPointer());
    EXPECT_FALSE(crossing.moved(true));
    // Grown under it since: true at once.
    EXPECT_TRUE(crossing.entered(true, true));
}

TEST(XwaylandCrossing, aPointerLastMovedByADeviceWhoseLeavingGoesUnheardIsSaidSo)
{
    XwaylandCrossing crossing;
    crossing.entered(false, true);
    EXPECT_FALSE(crossing.leavingUnheard());
    crossing.moved(false);
    EXPECT_TRUE(crossing.leavingUnheard());
    // Leaving is never heard after such moves; the mouse moving over it again is heard.
    crossing.moved(true);
    EXPECT_FALSE(crossing.leavingUnheard());
}
