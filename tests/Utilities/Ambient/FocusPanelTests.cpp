#include "FakeSleepInhibitor.h"
#include "FocusPanelModel.h"
#include "FocusAwakeStore.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

struct Rig {
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeSleepInhibitor inhibitor;
    FocusAwakeStore store{scheduler, inhibitor};
    FocusPanelModel model;
    Rig() { model.setStore(&store); }

    QString state() const
    {
        return model.statusText() + u" | "_s + model.primaryTitle() + (model.showsStop() ? u" + Stop"_s : u""_s)
            + (model.isIdle() ? u" | stepper"_s : u""_s);
    }
};

} // namespace

TEST(FocusPanel, stepperStaysWithinOneTo180)
{
    Rig rig;
    EXPECT_EQ(rig.model.minutes(), 25);
    const std::pair<int, int> rows[] = {{0, 1}, {-5, 1}, {180, 180}, {181, 180}, {45, 45}};
    for (const auto &[asked, kept] : rows) {
        SCOPED_TRACE(asked);
        rig.model.setMinutes(asked);
        EXPECT_EQ(rig.model.minutes(), kept);
    }
    rig.model.setMinutes(2);
    rig.model.stepDown();
    rig.model.stepDown();
    EXPECT_EQ(rig.model.minutes(), 1);
    EXPECT_FALSE(rig.model.canStepDown());
    rig.model.setMinutes(179);
    rig.model.stepUp();
    rig.model.stepUp();
    EXPECT_EQ(rig.model.minutes(), 180);
    EXPECT_FALSE(rig.model.canStepUp());
    EXPECT_EQ(rig.model.minutesText(), u"180 minutes"_s);
    rig.model.pressPrimary();
    EXPECT_EQ(rig.store.timerText(), u"180:00"_s);
}

TEST(FocusPanel, eachStateShowsItsButtonsAndPauseFreezesTheTime)
{
    Rig rig;
    rig.model.setMinutes(2);
    struct Row {
        const char *tag;
        std::function<void()> act;
        QString state;
        QString timer;
    };
    const Row rows[] = {
        {"idle", [] {}, u"Choose your focus duration | Start focus | stepper"_s, u"00:00"_s},
        {"started", [&] { rig.model.pressPrimary(); }, u"Time to focus | Pause + Stop"_s, u"02:00"_s},
        {"a second and a half later, paused: rounds up", [&] { rig.clock.advance(1500ms); rig.model.pressPrimary(); },
         u"Paused | Resume + Stop"_s, u"01:59"_s},
        {"paused time does not run", [&] { rig.clock.advance(30s); }, u"Paused | Resume + Stop"_s, u"01:59"_s},
        {"resumed", [&] { rig.model.pressPrimary(); rig.clock.advance(9s); }, u"Time to focus | Pause + Stop"_s, u"01:50"_s},
        {"stopped", [&] { rig.model.pressStop(); }, u"Choose your focus duration | Start focus | stepper"_s, u"00:00"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        row.act();
        EXPECT_EQ(rig.state(), row.state);
        EXPECT_EQ(rig.store.timerText(), row.timer);
    }
    EXPECT_EQ(rig.model.minutes(), 2) << "stop keeps the chosen duration";
}

TEST(FocusPanel, countdownEndingReturnsTheViewToIdle)
{
    Rig rig;
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Ambient/IslandFocusView.qml"_s));
    ASSERT_EQ(component.status(), QQmlComponent::Ready) << component.errorString().toStdString();
    std::unique_ptr<QObject> view(component.createWithInitialProperties({{u"store"_s, QVariant::fromValue(&rig.store)}}));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    auto *model = view->property("model").value<FocusPanelModel *>();
    ASSERT_TRUE(model);
    model->setMinutes(1);
    QMetaObject::invokeMethod(view->findChild<QObject *>(u"primaryButton"_s), "clicked");
    EXPECT_FALSE(view->findChild<QObject *>(u"stepper"_s)->property("visible").toBool());
    EXPECT_EQ(view->findChild<QObject *>(u"timerText"_s)->property("text").toString(), u"01:00"_s);
    rig.clock.advance(60s);
    EXPECT_EQ(rig.store.timerText(), u"00:00"_s);
    // Back at rest the panel offers the chosen length again.
    EXPECT_EQ(view->findChild<QObject *>(u"timerText"_s)->property("text").toString(), u"01:00"_s);
    EXPECT_EQ(view->findChild<QObject *>(u"statusText"_s)->property("text").toString(), u"Choose your focus duration"_s);
    EXPECT_TRUE(view->findChild<QObject *>(u"stepper"_s)->property("visible").toBool());
    EXPECT_EQ(view->findChild<QObject *>(u"primaryButton"_s)->property("text").toString(), u"Start focus"_s);

    // Keep-awake switches whatever the countdown does.
    QObject *keepAwake = view->findChild<QObject *>(u"keepAwakeSwitch"_s);
    QMetaObject::invokeMethod(keepAwake, "edited", Q_ARG(bool, true));
    EXPECT_TRUE(rig.store.keepAwake());

    // Refused by the system, it turns off and the panel says why.
    auto *message = view->findChild<QObject *>(u"keepAwakeMessage"_s);
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->property("visible").toBool());
    rig.inhibitor.fail(rig.inhibitor.lastToken, u"no inhibitor answered"_s);
    EXPECT_FALSE(keepAwake->property("isOn").toBool());
    EXPECT_TRUE(message->property("visible").toBool());
    EXPECT_EQ(message->property("text").toString(), rig.store.keepAwakeMessage());
    EXPECT_TRUE(message->property("text").toString().contains(u"no inhibitor answered"_s));
}

// Before a start the big timer shows the chosen length, not "00:00"; then the countdown.
TEST(FocusPanel, timerShowsTheChosenLengthUntilTheCountdownRuns)
{
    Rig rig;
    EXPECT_EQ(rig.model.timerText(), u"25:00"_s);
    rig.model.setMinutes(120);
    EXPECT_EQ(rig.model.timerText(), u"120:00"_s);
    rig.model.setMinutes(5);
    rig.model.pressPrimary();
    rig.clock.advance(61s);
    EXPECT_EQ(rig.model.timerText(), u"03:59"_s);
    rig.model.pressPrimary();  // pause
    EXPECT_EQ(rig.model.timerText(), u"03:59"_s);
    rig.model.pressStop();
    EXPECT_EQ(rig.model.timerText(), u"05:00"_s);
}
