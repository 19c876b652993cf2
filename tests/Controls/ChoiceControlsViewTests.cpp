#include "FakeScanPreviewPresenter.h"
#include "ManualClock.h"
#include "QmlHarness.h"
#include "Scheduler.h"
#include "UnlockAnimationPreviewer.h"

#include <QColor>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QVariant choiceProperty(QObject *object, const char *name)
{
    return object ? object->property(name) : QVariant();
}

} // namespace

TEST(ChoiceControlsView, selectingATileAddsWashRingAndStrongTitleWithoutMovingAnything)
{
    QmlHarness harness;
    QQuickItem *row = harness.load(
        "RowLayout { spacing: 15\n"
        "  SettingsOptionTile { objectName: \"off\"; title: \"Light\"; previewWidth: 70; previewHeight: 44 }\n"
        "  SettingsOptionTile { objectName: \"on\"; title: \"Heavy\"; previewWidth: 70; previewHeight: 44; isSelected: true }\n"
        "}", {}, {0, 0});
    ASSERT_TRUE(row) << harness.errors().toStdString();
    QQuickItem *off = harness.find("off");
    QQuickItem *on = harness.find("on");
    ASSERT_TRUE(off && on);
    EXPECT_EQ(off->size(), on->size());
    auto child = [](QQuickItem *tile, const char *name) { return tile->findChild<QQuickItem *>(QString::fromLatin1(name)); };
    EXPECT_FALSE(child(off, "tileWash")->isVisible());
    EXPECT_FALSE(child(off, "tileRing")->isVisible());
    EXPECT_TRUE(child(on, "tileWash")->isVisible());
    EXPECT_TRUE(child(on, "tileRing")->isVisible());
    EXPECT_NE(choiceProperty(child(on, "tileTitle"), "color"), choiceProperty(child(off, "tileTitle"), "color"));
    EXPECT_DOUBLE_EQ(child(on, "tilePreview")->width(), 70);

    QSignalSpy clicked(off, SIGNAL(clicked()));
    harness.click(off);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ChoiceControlsView, tilesWithoutPreviewWidthShareTheRow)
{
    QmlHarness harness;
    QQuickItem *row = harness.load(
        "RowLayout { spacing: 15\n"
        "  SettingsOptionTile { objectName: \"a\"; title: \"A\"; previewHeight: 40 }\n"
        "  SettingsOptionTile { objectName: \"b\"; title: \"B\"; previewHeight: 40 }\n"
        "  SettingsOptionTile { objectName: \"c\"; title: \"C\"; previewHeight: 40; previewWidth: 60 }\n"
        "}", {}, {415, 0});
    ASSERT_TRUE(row) << harness.errors().toStdString();
    EXPECT_DOUBLE_EQ(harness.find("c")->width(), 60);
    EXPECT_NEAR(harness.find("a")->width(), (415 - 30 - 60) / 2.0, 1.0);
    EXPECT_NEAR(harness.find("a")->width(), harness.find("b")->width(), 1.0);
}

TEST(ChoiceControlsView, slidersOfferWholeStopsAndReportDrags)
{
    const struct {
        int stopCount;
        double upper;
    } rows[] = {{0, 1}, {1, 1}, {2, 1}, {5, 4}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stopCount);
        QmlHarness harness;
        QQuickItem *item = harness.load("SettingsSteppedSliderRowContent { title: \"Auto-lock\"; valueLabel: \"30 days\" }",
                                        {{QStringLiteral("stopCount"), row.stopCount}, {QStringLiteral("index"), 0}},
                                        {300, 0});
        ASSERT_TRUE(item) << harness.errors().toStdString();
        QQuickItem *slider = harness.find("stopSlider");
        ASSERT_TRUE(slider);
        EXPECT_EQ(choiceProperty(slider, "to").toDouble(), row.upper);
        EXPECT_EQ(choiceProperty(slider, "stepSize").toDouble(), 1.0);
        EXPECT_EQ(choiceProperty(harness.find("sliderValueLabel"), "text").toString(), QStringLiteral("30 days"));

        QSignalSpy edited(item, SIGNAL(indexEdited(int)));
        const QPointF leftEnd(-slider->width() / 2 + 10, 0);
        const QPointF rightEnd(slider->width() / 2 - 2, 0);
        harness.press(slider, leftEnd);
        harness.moveBy(slider, {0, 0});
        harness.moveBy(slider, rightEnd);
        harness.release(slider, rightEnd);
        ASSERT_FALSE(edited.isEmpty());
        EXPECT_EQ(edited.last().at(0).toInt(), int(row.upper));
        // The owner did not write the index back: the slider still shows it.
        EXPECT_EQ(choiceProperty(slider, "value").toDouble(), 0.0);
    }
}

TEST(ChoiceControlsView, stepLabelsSitAtTheEdgesAndInTheMiddleWhateverTheStopCount)
{
    QmlHarness harness;
    QQuickItem *item = harness.load(
        "SettingsOptionSliderRowContent { title: \"Match threshold\"; stopCount: 7; stepLabels: [\"Lenient\", \"Balanced\", \"Strict\"] }",
        {}, {360, 0});
    ASSERT_TRUE(item) << harness.errors().toStdString();
    QQuickItem *labels = harness.find("stepLabels");
    ASSERT_TRUE(labels);
    QList<QQuickItem *> texts;
    for (QQuickItem *child : labels->childItems())
        if (child->property("text").isValid())
            texts.append(child);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(choiceProperty(texts[0], "horizontalAlignment").toInt(), int(Qt::AlignLeft));
    EXPECT_EQ(choiceProperty(texts[1], "horizontalAlignment").toInt(), int(Qt::AlignHCenter));
    EXPECT_EQ(choiceProperty(texts[2], "horizontalAlignment").toInt(), int(Qt::AlignRight));
    EXPECT_NEAR(texts[0]->width(), texts[2]->width(), 1.0);
    EXPECT_EQ(choiceProperty(harness.find("stopSlider"), "to").toDouble(), 6.0);
}

TEST(ChoiceControlsView, menuPillElidesALongLabelOnOneLineAndOpensItsMenu)
{
    QmlHarness harness;
    QQuickItem *pill = harness.load(
        "SettingsMenuPickerPill { id: pill; label: \"FaceTime HD Camera (Built-in) on the left display\"\n"
        "  property int chosen: 0\n"
        "  MenuItem { objectName: \"first\"; text: \"Automatic\"; onTriggered: pill.chosen = 1 }\n"
        "}", {}, {0, 0});
    ASSERT_TRUE(pill) << harness.errors().toStdString();
    const double idealWidth = pill->implicitWidth();
    pill->setWidth(140);
    QQuickItem *label = harness.find("pillLabel");
    ASSERT_TRUE(label);
    EXPECT_TRUE(choiceProperty(label, "truncated").toBool());
    EXPECT_EQ(choiceProperty(label, "lineCount").toInt(), 1);
    EXPECT_DOUBLE_EQ(pill->height(), 28);
    EXPECT_GT(idealWidth, 140);

    QObject *menu = pill->findChild<QObject *>(QStringLiteral("pillMenu"));
    ASSERT_TRUE(menu);
    harness.click(pill);
    EXPECT_TRUE(choiceProperty(menu, "visible").toBool());
    auto *item = pill->findChild<QQuickItem *>(QStringLiteral("first"));
    ASSERT_TRUE(item);
    harness.click(item);
    EXPECT_EQ(choiceProperty(pill, "chosen").toInt(), 1);
}

TEST(ChoiceControlsView, labelledRowSubtitleIsOptionalAndWrapsWithin260)
{
    const struct {
        const char *tag;
        QByteArray subtitle;
        bool visible;
        bool wraps;
    } rows[] = {
        {"none", "", false, false},
        {"long", "Light includes basic protection. Heavy requires you to blink or slightly move your head.", true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        QmlHarness harness;
        QQuickItem *item = harness.load("SettingsLabeledOptionRow { title: \"Strength\"; subtitle: \"" + row.subtitle +
                                            "\"\n Rectangle { implicitWidth: 70; implicitHeight: 44 } }",
                                        {}, {560, 0});
        ASSERT_TRUE(item) << harness.errors().toStdString();
        QQuickItem *subtitle = harness.find("optionRowSubtitle");
        EXPECT_EQ(subtitle->isVisible(), row.visible);
        if (row.visible) {
            EXPECT_LE(subtitle->width(), 260.0);
            EXPECT_EQ(choiceProperty(subtitle, "lineCount").toInt() > 1, row.wraps);
        }
    }
}

class PickerViewTest : public testing::Test {
protected:
    PickerViewTest() : scheduler(clock), previewer(scheduler) { previewer.setPresenter(&presenter); }

    QQuickItem *tile(QmlHarness &harness, const char *value)
    {
        return harness.find((QByteArray("tile_") + value).constData());
    }

    ManualClock clock;
    Scheduler scheduler;
    FakeScanPreviewPresenter presenter;
    UnlockAnimationPreviewer previewer;
};

TEST_F(PickerViewTest, animationPickerShowsTheSelectableStylesAndPreviewsAChoice)
{
    QmlHarness harness;
    QQuickItem *picker = harness.load("UnlockAnimationPicker { }",
                                      {{QStringLiteral("selection"), QStringLiteral("none")},
                                       {QStringLiteral("previewer"), QVariant::fromValue<QObject *>(&previewer)}},
                                      {600, 0});
    ASSERT_TRUE(picker) << harness.errors().toStdString();
    EXPECT_FALSE(tile(harness, "none"));
    ASSERT_TRUE(tile(harness, "minimal") && tile(harness, "original"));
    EXPECT_FALSE(choiceProperty(tile(harness, "minimal"), "isSelected").toBool());
    EXPECT_FALSE(choiceProperty(tile(harness, "original"), "isSelected").toBool());
    EXPECT_EQ(choiceProperty(picker, "title").toString(), QStringLiteral("Style"));

    QSignalSpy edited(picker, SIGNAL(selectionEdited(QString)));
    harness.click(tile(harness, "original"));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), QStringLiteral("original"));
    EXPECT_EQ(presenter.presented, QList<UnlockAnimationStyle>{UnlockAnimationStyle::original});
    clock.advance(1500ms);
    EXPECT_EQ(presenter.finished.size(), 1);

    picker->setProperty("selection", QStringLiteral("minimal"));
    EXPECT_TRUE(choiceProperty(tile(harness, "minimal"), "isSelected").toBool());
}

TEST_F(PickerViewTest, disabledPickersAreDimmedIgnoreClicksAndStillShowTheSelection)
{
    const struct {
        const char *tag;
        QByteArray qml;
        QVariant selection;
        const char *tileValue;
        const char *signal;
    } rows[] = {
        {"animation", "UnlockAnimationPicker { }", QStringLiteral("minimal"), "minimal", SIGNAL(selectionEdited(QString))},
        {"liveness", "LivenessModePicker { }", QStringLiteral("light"), "light", SIGNAL(selectionEdited(QString))},
        {"trigger", "UnlockTriggerPicker { }", QStringList{QStringLiteral("onWake"), QStringLiteral("onLock")}, "onWake",
         SIGNAL(selectionEdited(QVariant))},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        QmlHarness harness;
        QVariantMap initial{{QStringLiteral("selection"), row.selection}, {QStringLiteral("isEnabled"), false}};
        if (QByteArray(row.tag) == "animation")
            initial.insert(QStringLiteral("previewer"), QVariant::fromValue<QObject *>(&previewer));
        QQuickItem *picker = harness.load(row.qml, initial, {640, 0});
        ASSERT_TRUE(picker) << harness.errors().toStdString();
        EXPECT_DOUBLE_EQ(picker->opacity(), 0.4);
        QSignalSpy edited(picker, row.signal);
        ASSERT_TRUE(tile(harness, row.tileValue));
        EXPECT_TRUE(choiceProperty(tile(harness, row.tileValue), "isSelected").toBool());
        harness.click(tile(harness, row.tileValue));
        EXPECT_EQ(edited.count(), 0);
    }
    EXPECT_TRUE(presenter.presented.isEmpty());
}

TEST_F(PickerViewTest, triggerPickerKeepsTheLastTriggerAndLivenessPickerWritesTheMode)
{
    QmlHarness harness;
    QQuickItem *triggers = harness.load("UnlockTriggerPicker { }",
                                        {{QStringLiteral("selection"), QStringList{QStringLiteral("onLock")}}}, {640, 0});
    ASSERT_TRUE(triggers) << harness.errors().toStdString();
    QSignalSpy edited(triggers, SIGNAL(selectionEdited(QVariant)));
    harness.click(tile(harness, "onLock"));
    EXPECT_EQ(edited.count(), 0);
    harness.click(tile(harness, "onSpace"));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toStringList(), (QStringList{QStringLiteral("onLock"), QStringLiteral("onSpace")}));

    QmlHarness livenessHarness;
    QQuickItem *liveness = livenessHarness.load("LivenessModePicker { }", {{QStringLiteral("selection"), QStringLiteral("light")}},
                                                {640, 0});
    ASSERT_TRUE(liveness) << livenessHarness.errors().toStdString();
    QSignalSpy mode(liveness, SIGNAL(selectionEdited(QString)));
    livenessHarness.click(tile(livenessHarness, "heavy"));
    ASSERT_EQ(mode.count(), 1);
    EXPECT_EQ(mode.at(0).at(0).toString(), QStringLiteral("heavy"));
}
