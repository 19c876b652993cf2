#include "BrightnessPanelModel.h"
#include "FakeBacklightDevice.h"
#include "HardwareBrightnessStore.h"
#include "ManualClock.h"
#include "Scheduler.h"
#include "SliderMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace {

struct BrightnessFixture {
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeBacklightDevice display;
    FakeBacklightDevice keyboard;
    std::unique_ptr<HardwareBrightnessStore> store;

    HardwareBrightnessStore &make()
    {
        store = std::make_unique<HardwareBrightnessStore>(scheduler, display, keyboard);
        return *store;
    }
};

} // namespace

TEST(HardwareBrightnessStore, displayIsClampedWhenSetButNotWhenRead)
{
    BrightnessFixture f;
    f.display.level = 0.01f;  // dimmed by the system below the floor
    HardwareBrightnessStore &store = f.make();
    EXPECT_FLOAT_EQ(store.displayBrightness(), 0.01);

    const struct {
        double level;
        double stored;
    } rows[] = {{0.0, 0.02}, {1.5, 1.0}, {-1.0, 0.02}, {0.3, 0.3}, {0.3, 0.3}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.level);
        const qsizetype writes = f.display.writes.size();
        store.setDisplayBrightness(row.level);
        EXPECT_DOUBLE_EQ(store.displayBrightness(), row.stored);
        ASSERT_EQ(f.display.writes.size(), writes + 1);  // applied even when unchanged
        EXPECT_FLOAT_EQ(f.display.writes.last(), static_cast<float>(row.stored));
    }
    store.setDisplayBrightness(std::nan(""));
    EXPECT_DOUBLE_EQ(store.displayBrightness(), 0.3);

    f.display.level = 1.7f;
    store.readDisplayBrightness();
    EXPECT_DOUBLE_EQ(store.displayBrightness(), 1.0);
    f.display.level = std::nullopt;  // a failed reading keeps the level
    store.readDisplayBrightness();
    EXPECT_DOUBLE_EQ(store.displayBrightness(), 1.0);
}

TEST(HardwareBrightnessStore, displayWithoutSetterStillShowsTheLevel)
{
    BrightnessFixture f;
    f.display.readable = false;
    f.display.writable = false;
    f.display.level = 0.9f;
    HardwareBrightnessStore &store = f.make();
    EXPECT_DOUBLE_EQ(store.displayBrightness(), 0.5);
    store.setDisplayBrightness(0.7);
    EXPECT_DOUBLE_EQ(store.displayBrightness(), 0.7);
    EXPECT_TRUE(f.display.writes.isEmpty());
}

TEST(HardwareBrightnessStore, keyboardRemembersLevelsAboveFivePercent)
{
    BrightnessFixture f;
    f.keyboard.level = 0.8f;
    HardwareBrightnessStore &store = f.make();
    ASSERT_TRUE(store.keyboardBacklightAvailable());
    EXPECT_FLOAT_EQ(store.lastNonZeroKeyboardLevel(), 0.8);

    const struct {
        double level;
        double stored;
        double remembered;
    } rows[] = {{-0.2, 0.0, 0.8}, {0.05, 0.05, 0.8}, {0.06, 0.06, 0.06}, {1.4, 1.0, 1.0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.level);
        store.setKeyboardBrightness(row.level);
        EXPECT_DOUBLE_EQ(store.keyboardBrightness(), row.stored);
        EXPECT_FLOAT_EQ(store.lastNonZeroKeyboardLevel(), row.remembered);
        EXPECT_FLOAT_EQ(f.keyboard.writes.last(), static_cast<float>(row.stored));
    }

    f.keyboard.level = 0.03f;
    store.readKeyboardBrightness();
    EXPECT_FLOAT_EQ(store.keyboardBrightness(), 0.03);
    EXPECT_FLOAT_EQ(store.lastNonZeroKeyboardLevel(), 1.0);
    f.keyboard.level = std::numeric_limits<float>::quiet_NaN();
    store.readKeyboardBrightness();
    EXPECT_FLOAT_EQ(store.keyboardBrightness(), 0.03);
    f.keyboard.level = std::numeric_limits<float>::infinity();
    store.readKeyboardBrightness();
    EXPECT_FLOAT_EQ(store.keyboardBrightness(), 0.03);
}

TEST(HardwareBrightnessStore, keyboardWithoutBacklightIsUnavailableForGood)
{
    BrightnessFixture f;
    f.keyboard.writable = false;
    HardwareBrightnessStore &store = f.make();
    EXPECT_FALSE(store.keyboardBacklightAvailable());
    store.setKeyboardBrightness(0.7);
    EXPECT_DOUBLE_EQ(store.keyboardBrightness(), 0.5);
    EXPECT_DOUBLE_EQ(store.lastNonZeroKeyboardLevel(), 0.5);
    EXPECT_TRUE(f.keyboard.writes.isEmpty());
    f.keyboard.writable = true;  // decided once, at creation
    f.clock.advance(2s);
    store.setKeyboardBrightness(0.7);
    EXPECT_FALSE(store.keyboardBacklightAvailable());
    EXPECT_DOUBLE_EQ(store.keyboardBrightness(), 0.5);
}

TEST(HardwareBrightnessStore, levelsChangedElsewhereArriveWithinTwoSeconds)
{
    BrightnessFixture f;
    HardwareBrightnessStore &store = f.make();
    f.display.level = 0.25f;
    f.keyboard.level = 0.75f;
    f.clock.advance(1999ms);
    EXPECT_DOUBLE_EQ(store.displayBrightness(), 0.5);
    f.clock.advance(1ms);
    EXPECT_DOUBLE_EQ(store.displayBrightness(), 0.25);
    EXPECT_DOUBLE_EQ(store.keyboardBrightness(), 0.75);
    f.display.level = 0.5f;
    f.clock.advance(2s);
    EXPECT_DOUBLE_EQ(store.displayBrightness(), 0.5);
}

TEST(SliderMath, fractionPercentAndInk)
{
    const struct {
        double value, lower, upper;
        double fraction;
        const char *percent;
    } rows[] = {
        {0.5, 0, 1, 0.5, "50%"},  {0.125, 0, 1, 0.125, "13%"}, {-0.3, 0, 1, 0, "0%"},
        {1.3, 0, 1, 1, "100%"},   {0.504, 0, 1, 0.504, "50%"}, {0.506, 0, 1, 0.506, "51%"},
        {0.02, 0.02, 1, 0, "0%"}, {0.5, 1, 1, 0, "0%"},        {0.5, 1, 0, 0, "0%"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.percent);
        const double f = SliderMath::fraction(row.value, row.lower, row.upper);
        EXPECT_NEAR(f, row.fraction, 1e-12);
        EXPECT_EQ(SliderMath::percentText(f), QString::fromUtf8(row.percent));
    }
    EXPECT_FALSE(SliderMath::compactIconDark(0.16));
    EXPECT_TRUE(SliderMath::compactIconDark(0.1601));
    EXPECT_FALSE(SliderMath::compactPercentDark(0.82));
    EXPECT_TRUE(SliderMath::compactPercentDark(0.8201));
    EXPECT_FALSE(SliderMath::panelIconDark(0.18));
    EXPECT_TRUE(SliderMath::panelIconDark(0.1801));
}

TEST(SliderMath, pressPositionsAndFill)
{
    const struct {
        double x, width, lower, upper, value;
    } rows[] = {
        {100, 200, 0, 1, 0.5}, {-20, 200, 0, 1, 0}, {260, 200, 0, 1, 1}, {0, 200, 0.02, 1, 0.02}, {50, 200, 0.02, 1, 0.265},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.x);
        EXPECT_NEAR(SliderMath::valueAt(row.x, row.width, row.lower, row.upper), row.value, 1e-12);
    }
    EXPECT_DOUBLE_EQ(SliderMath::fillWidth(200, 28, 0), 28);  // a circle at the lowest value
    EXPECT_DOUBLE_EQ(SliderMath::fillWidth(200, 28, 0.5), 100);
}

TEST(BrightnessPanelModel, presetsAndKeyboardChip)
{
    BrightnessFixture f;
    f.display.level = 0.995f;
    f.keyboard.level = 0.8f;
    HardwareBrightnessStore &store = f.make();
    BrightnessPanelModel model;
    model.setStore(&store);

    const auto selected = [](const KeyedListModel *chips) {
        QStringList labels;
        for (const QVariantMap &chip : chips->rows())
            if (chip.value(QStringLiteral("selected")).toBool())
                labels << chip.value(QStringLiteral("label")).toString();
        return labels;
    };
    EXPECT_EQ(model.displayPercentText(), QStringLiteral("100%"));
    EXPECT_EQ(selected(model.displayPresets()), QStringList{QStringLiteral("100%")});
    store.setDisplayBrightness(0.6);
    EXPECT_TRUE(selected(model.displayPresets()).isEmpty());
    store.setDisplayBrightness(0);
    EXPECT_EQ(model.displayPercentText(), QStringLiteral("2%"));

    EXPECT_EQ(model.keyboardChipSymbol(), QStringLiteral("lightbulb.fill"));
    EXPECT_EQ(model.keyboardChipText(), QStringLiteral("80%"));
    model.toggleKeyboard();
    EXPECT_DOUBLE_EQ(store.keyboardBrightness(), 0.0);
    EXPECT_EQ(model.keyboardChipSymbol(), QStringLiteral("lightbulb.slash"));
    EXPECT_EQ(model.keyboardChipText(), QStringLiteral("Off"));
    EXPECT_EQ(selected(model.keyboardPresets()), QStringList{QStringLiteral("Off")});
    model.toggleKeyboard();
    EXPECT_FLOAT_EQ(store.keyboardBrightness(), 0.8);

    // Switching on never gives less than 40 %.
    model.chooseKeyboardPreset(30);
    model.toggleKeyboard();
    model.toggleKeyboard();
    EXPECT_DOUBLE_EQ(store.keyboardBrightness(), 0.4);

    // Exactly 0.01 counts as off: a tap switches it on.
    f.keyboard.level = 0.01f;
    store.readKeyboardBrightness();
    EXPECT_EQ(model.keyboardChipText(), QStringLiteral("Off"));
    model.toggleKeyboard();
    EXPECT_DOUBLE_EQ(store.keyboardBrightness(), 0.4);

    // The panel coming on screen takes up a level changed elsewhere at once.
    f.display.level = 0.33f;
    model.readLevels();
    EXPECT_EQ(model.displayPercentText(), QStringLiteral("33%"));
}

// Without a display backlight the panel says "Unavailable" instead of a level nobody set.
TEST(BrightnessPanelModel, aDisplayWithoutBacklightIsUnavailable)
{
    BrightnessFixture f;
    f.display.readable = false;
    f.display.writable = false;
    HardwareBrightnessStore &store = f.make();
    BrightnessPanelModel model;
    model.setStore(&store);
    EXPECT_FALSE(store.displayBacklightAvailable());
    EXPECT_FALSE(model.displayAvailable());
    EXPECT_EQ(model.displayPercentText(), QStringLiteral("Unavailable"));
    EXPECT_EQ(model.displayLevel(), 0.0);
    for (const QVariantMap &chip : model.displayPresets()->rows())
        EXPECT_FALSE(chip.value(QStringLiteral("selected")).toBool()) << "no preset is the level";

    BrightnessFixture lit;
    lit.display.level = 0.5f;
    HardwareBrightnessStore &litStore = lit.make();
    model.setStore(&litStore);
    EXPECT_TRUE(model.displayAvailable());
    EXPECT_EQ(model.displayPercentText(), QStringLiteral("50%"));
}
