#include "IslandWindow.h"
#include "LogCapture.h"
#include "ToolStandIns.h"

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// One mode of one tool: how a person brings the tool into it with the panel shown, what its
// sources do meanwhile, and, once it is opened again, the control pressed and where that press
// must arrive.
struct ToolMode {
    const char *tag;
    const char *section;
    std::function<bool(ToolStandIns &, IslandWindow &)> enter;
    std::function<void(ToolStandIns &)> changeSources;
    const char *firstControl;
    std::function<bool(ToolStandIns &)> reached;
};

// The visible item of that name whose `property` reads `value`.
QQuickItem *findWith(QQuickItem *root, const QString &name, const char *property, const QVariant &value)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name && root->property(property) == value)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findWith(child, name, property, value))
            return found;
    return nullptr;
}

// Presses a fan mode's button and lets the fan tool answer.
std::function<bool(ToolStandIns &, IslandWindow &)> fanMode(const char *button)
{
    return [button](ToolStandIns &tools, IslandWindow &island) {
        if (!island.click(QString::fromLatin1(button)))
            return false;
        tools.answerFanToolRuns();
        island.frame();
        return true;
    };
}

const auto fansChange = [](ToolStandIns &tools) {
    // A third fan comes (the two cards become a list), then one goes again, at new speeds.
    tools.setFanSpeeds({1240, 990, 2010});
    tools.setFanSpeeds({1300, 1010});
};

const auto unitToggled = [](ToolStandIns &tools) { return tools.monitor->useFahrenheit(); };

const ToolMode modes[] = {
    {"fans in Auto", "fan-monitor", fanMode("autoButton"), fansChange, "unitButton", unitToggled},
    {"fans in Manual", "fan-monitor", fanMode("manualButton"), fansChange, "unitButton", unitToggled},
    {"fans in TURBO", "fan-monitor", fanMode("turboButton"), fansChange, "unitButton", unitToggled},
    {"fans at a preset chip", "fan-monitor",
     [](ToolStandIns &tools, IslandWindow &island) {
         if (!fanMode("manualButton")(tools, island))
             return false;
         QQuickItem *chip = findWith(island.panel(), u"presetChip"_s, "label", u"High Flow"_s);
         if (!island.click(chip))
             return false;
         tools.answerFanToolRuns();
         return tools.lastFanToolRun() == QStringList{u"set"_s, u"3800"_s};
     },
     fansChange, "unitButton", unitToggled},
};

} // namespace

// Each tool in each of its modes, in the island as a person uses it: opened from All tools, its
// sources changing while it is shown, Home, opened again, its first control pressed. Nothing may
// crash, nothing may be logged as a warning, and every press must reach what it presses.
TEST(ToolsReopened, everyToolSurvivesBeingLeftAndOpenedAgainInEachMode)
{
    for (const ToolMode &mode : modes) {
        SCOPED_TRACE(mode.tag);
        const QString section = QString::fromLatin1(mode.section);
        const LogCapture log;
        ToolStandIns tools;
        IslandWindow island(tools.overlay);
        ASSERT_TRUE(island.error().isEmpty()) << qPrintable(island.error());

        ASSERT_TRUE(island.openFromAllTools(section));
        ASSERT_TRUE(mode.enter(tools, island)) << "the mode could not be chosen";
        mode.changeSources(tools);
        island.frame();
        ASSERT_TRUE(island.goHome());
        ASSERT_TRUE(island.openFromAllTools(section));
        island.frame();
        mode.changeSources(tools);
        island.frame();
        EXPECT_TRUE(island.click(QString::fromLatin1(mode.firstControl))) << "not on screen: " << mode.firstControl;
        EXPECT_TRUE(mode.reached(tools)) << "the press on " << mode.firstControl << " was lost";
        EXPECT_EQ(log.warnings(), QStringList());
    }
}
