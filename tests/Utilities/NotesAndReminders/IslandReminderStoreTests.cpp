#include "DefaultsStore.h"
#include "FakeLockStateSource.h"
#include "IslandReminderStore.h"
#include "JsonConventions.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QDateTime start(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);

struct ReminderRig {
    ManualClock clock{start};
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeLockStateSource lock;
    std::unique_ptr<IslandReminderStore> store;

    IslandReminderStore &make()
    {
        store = std::make_unique<IslandReminderStore>(IslandReminderStore::Services{clock, scheduler, defaults, &lock});
        store->ensureRunning();
        return *store;
    }
    QByteArray stored() const { return defaults.data(IslandReminderStore::storageKey()).value_or(QByteArray()); }
};

QStringList titles(const QList<IslandReminder> &items)
{
    QStringList out;
    for (const auto &item : items)
        out << item.title;
    return out;
}

// Repeater rows are items of the view, not its QObject children.
void collectItems(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            found << child;
        collectItems(child, name, found);
    }
}

} // namespace

TEST(IslandReminderStore, storedFormMatchesTheListConvention)
{
    IslandReminder timed{QUuid(u"{0f8fad5b-d9cb-469f-a165-70867728950e}"_s), u"Call \"Sam\""_s,
                         QDateTime(QDate(2001, 1, 1), QTime(0, 1, 30), Qt::UTC), true};
    IslandReminder open{QUuid(u"{7c9e6679-7425-40de-944b-e07fc1f90ae7}"_s), u"Buy milk"_s, std::nullopt, false};
    EXPECT_EQ(IslandReminderStore::encode({timed, open}),
              QByteArray(R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"Call \"Sam\"","due":90.0,"alerted":true},)"
                         R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","title":"Buy milk","alerted":false}])"));
    const auto back = IslandReminderStore::decode(IslandReminderStore::encode({timed, open}));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (QList<IslandReminder>{timed, open}));
}

TEST(IslandReminderStore, oneBadElementMakesTheValueUnreadable)
{
    const QByteArray good = R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"ok","alerted":false})";
    struct Row {
        const char *tag;
        QByteArray second;
        bool readable;
    };
    const Row rows[] = {
        {"members in another order, extra member", R"({"alerted":true,"extra":1,"title":"t","id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"})", true},
        {"lower-case id is read", R"({"id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","title":"t","alerted":true})", true},
        {"alerted missing", R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","title":"t"})", false},
        {"title missing", R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","alerted":true})", false},
        {"id not a UUID", R"({"id":"seven","title":"t","alerted":true})", false},
        {"due as text", R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","title":"t","due":"soon","alerted":true})", false},
        {"alerted as number", R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","title":"t","alerted":1})", false},
        {"element not an object", R"("text")", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(IslandReminderStore::decode("[" + good + "," + row.second + "]").has_value(), row.readable);
    }
    EXPECT_FALSE(IslandReminderStore::decode("{}"));
    EXPECT_FALSE(IslandReminderStore::decode("not json"));
}

TEST(IslandReminderStore, recordedReminderFallsDueAtItsInstantAndIsSaved)
{
    ReminderRig rig;
    IslandReminderStore &store = rig.make();
    store.record(u"Stretch"_s, start.addSecs(3600));
    EXPECT_TRUE(store.dueItems().isEmpty());
    ASSERT_TRUE(store.nextCheck());
    EXPECT_EQ(*store.nextCheck(), rig.clock.now() + 3600s);

    rig.clock.advance(3599s);
    EXPECT_FALSE(store.hasDueItems());
    rig.clock.advance(1s);
    EXPECT_EQ(titles(store.dueItems()), QStringList{u"Stretch"_s});
    EXPECT_EQ(store.alertTitle(), u"Stretch"_s);
    EXPECT_FALSE(store.nextCheck());
    const auto saved = IslandReminderStore::decode(rig.stored());
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1);
    EXPECT_TRUE(saved->first().alerted);
}

TEST(IslandReminderStore, pastOrPresentDueFallsDueWithinTheRecordCall)
{
    for (const int offset : {0, -60}) {
        SCOPED_TRACE(offset);
        ReminderRig rig;
        IslandReminderStore &store = rig.make();
        store.record(u"Now"_s, start.addSecs(offset));
        EXPECT_TRUE(store.hasDueItems());
        EXPECT_TRUE(IslandReminderStore::decode(rig.stored())->first().alerted);
    }
}

TEST(IslandReminderStore, timerAimsAtTheEarliestPendingDueAndNeverBelowATenthOfASecond)
{
    ReminderRig rig;
    IslandReminderStore &store = rig.make();
    store.record(u"later"_s, start.addSecs(600));
    store.record(u"sooner"_s, start.addSecs(120));
    store.record(u"no due"_s, std::nullopt);
    EXPECT_EQ(*store.nextCheck(), rig.clock.now() + 120s);
    EXPECT_EQ(rig.scheduler.pendingCount(), 1);

    rig.clock.advance(120s);
    EXPECT_EQ(titles(store.dueItems()), QStringList{u"sooner"_s});
    EXPECT_EQ(*store.nextCheck(), rig.clock.now() + 480s);

    // A due instant only a few milliseconds ahead still waits the shortest interval.
    store.record(u"imminent"_s, rig.clock.wallNow().addMSecs(5));
    EXPECT_EQ(*store.nextCheck(), rig.clock.now() + IslandReminderStore::shortestWait);
    EXPECT_EQ(rig.scheduler.pendingCount(), 1);
}

TEST(IslandReminderStore, farAwayDueIsReachedThroughCappedWaits)
{
    ReminderRig rig;
    IslandReminderStore &store = rig.make();
    // Nanoseconds to this date overflow a 64-bit duration.
    store.record(u"next century"_s, QDateTime(QDate(2400, 1, 1), QTime(0, 0), Qt::UTC));
    ASSERT_TRUE(store.nextCheck());
    EXPECT_EQ(*store.nextCheck(), rig.clock.now() + IslandReminderStore::longestWait);
    rig.clock.advance(IslandReminderStore::longestWait);
    EXPECT_FALSE(store.hasDueItems());
    EXPECT_EQ(*store.nextCheck(), rig.clock.now() + IslandReminderStore::longestWait);
}

TEST(IslandReminderStore, sameInstantRemindersFallDueTogetherAndTheCardShowsTheFirstRecorded)
{
    ReminderRig rig;
    IslandReminderStore &store = rig.make();
    store.record(u"first"_s, start.addSecs(60));
    store.record(u"second"_s, start.addSecs(60));
    rig.clock.advance(60s);
    EXPECT_EQ(titles(store.dueItems()), (QStringList{u"first"_s, u"second"_s}));
    EXPECT_EQ(store.alertTitle(), u"first"_s);
    store.dismiss(store.alertID());
    EXPECT_EQ(store.alertTitle(), u"second"_s);
}

TEST(IslandReminderStore, wakeMarksEveryPassedReminderDue)
{
    ReminderRig rig;
    IslandReminderStore &store = rig.make();
    store.record(u"a"_s, start.addSecs(60));
    store.record(u"b"_s, start.addSecs(120));
    // The wall clock jumps past both while the monotonic timer has not fired.
    rig.clock.setWallTime(start.addSecs(3600));
    Q_EMIT rig.lock.didWake();
    EXPECT_FALSE(store.hasDueItems()) << "handled on a later turn";
    rig.clock.runPending();
    EXPECT_EQ(titles(store.dueItems()), (QStringList{u"a"_s, u"b"_s}));
}

TEST(IslandReminderStore, dismissingAnUnknownIdChangesNothingButSavesAndRearms)
{
    ReminderRig rig;
    IslandReminderStore &store = rig.make();
    store.record(u"keep"_s, start.addSecs(300));
    rig.defaults.remove(IslandReminderStore::storageKey());
    int changes = 0;
    QObject::connect(&store, &IslandReminderStore::itemsChanged, [&] { ++changes; });
    store.dismiss(QUuid::createUuid());
    store.dismiss(u"not an id"_s);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(titles(store.items()), QStringList{u"keep"_s});
    EXPECT_FALSE(rig.stored().isEmpty());
    EXPECT_EQ(*store.nextCheck(), rig.clock.now() + 300s);
}

TEST(IslandReminderStore, listSurvivesARestartAndMissedDuesFallDueAtCreation)
{
    ReminderRig rig;
    rig.make().record(u"while away"_s, start.addSecs(60));
    rig.store->record(u"undated"_s, std::nullopt);
    rig.store.reset();
    rig.clock.setWallTime(start.addSecs(7200));
    IslandReminderStore &again = rig.make();
    EXPECT_EQ(titles(again.items()), (QStringList{u"while away"_s, u"undated"_s}));
    EXPECT_EQ(titles(again.dueItems()), QStringList{u"while away"_s});
}

TEST(IslandReminderStore, recordingBeforeTheFirstStartKeepsTheStoredList)
{
    ReminderRig rig;
    rig.make().record(u"stored"_s, std::nullopt);
    rig.store = std::make_unique<IslandReminderStore>(
        IslandReminderStore::Services{rig.clock, rig.scheduler, rig.defaults, &rig.lock});
    rig.store->record(u"early"_s, std::nullopt);
    EXPECT_EQ(titles(rig.store->items()), (QStringList{u"stored"_s, u"early"_s}));
    EXPECT_EQ(titles(*IslandReminderStore::decode(rig.stored())), (QStringList{u"stored"_s, u"early"_s}));
}

TEST(IslandReminderStore, unreadableStoredListIsKeptUntilTheListFirstChanges)
{
    ReminderRig rig;
    const QByteArray broken = R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"no flag"}])";
    rig.defaults.setData(IslandReminderStore::storageKey(), broken);
    IslandReminderStore &store = rig.make();
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_FALSE(store.nextCheck());
    EXPECT_EQ(rig.stored(), broken) << "creation does not overwrite it";
    store.dismiss(QUuid::createUuid());
    EXPECT_EQ(rig.stored(), broken) << "nor does a dismissal that removes nothing";
    EXPECT_EQ(rig.defaults.data(IslandReminderStore::storageKey() + u".unreadable"_s), broken);

    store.record(u"new"_s, std::nullopt);
    EXPECT_EQ(titles(*IslandReminderStore::decode(rig.stored())), QStringList{u"new"_s});
    EXPECT_EQ(rig.defaults.data(IslandReminderStore::storageKey() + u".unreadable"_s), broken);
}

TEST(IslandReminderStore, dueInstantsDoNotDependOnTheTimeZone)
{
    ReminderRig rig;
    IslandReminderStore &store = rig.make();
    const QDateTime dueInTokyo = start.addSecs(600).toTimeZone(QTimeZone("Asia/Tokyo"));
    store.record(u"zone"_s, dueInTokyo);
    const auto saved = IslandReminderStore::decode(rig.stored());
    EXPECT_DOUBLE_EQ(JsonConventions::secondsSinceReferenceDate(*saved->first().due),
                     JsonConventions::secondsSinceReferenceDate(start.addSecs(600)));
    EXPECT_EQ(*store.nextCheck(), rig.clock.now() + 600s);
}

TEST(IslandReminderViews, alertCardShowsTheFirstDueAndDismissesIt)
{
    ReminderRig rig;
    IslandReminderStore &store = rig.make();
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent alert(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandReminderAlert.qml"_s));
    std::unique_ptr<QObject> card(alert.createWithInitialProperties({{u"store"_s, QVariant::fromValue(&store)}}));
    ASSERT_TRUE(card) << alert.errorString().toStdString();
    EXPECT_FALSE(card->property("visible").toBool());
    EXPECT_EQ(card->property("implicitHeight").toDouble(), 0);

    store.record(u"Water the plants"_s, start);
    EXPECT_TRUE(card->property("visible").toBool());
    EXPECT_EQ(card->findChild<QObject *>(u"alertTitle"_s)->property("text").toString(), u"Water the plants"_s);
    QMetaObject::invokeMethod(card->findChild<QObject *>(u"dismissButton"_s), "clicked");
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_FALSE(card->property("visible").toBool());
}

TEST(IslandReminderViews, listOffersRemovalOnlyForRemindersWithoutDueTime)
{
    ReminderRig rig;
    IslandReminderStore &store = rig.make();
    store.record(u"dated"_s, start.addSecs(600 + 47));
    store.record(u"undated"_s, std::nullopt);
    const QVariantMap dated = store.itemRows()->rows().first();
    EXPECT_TRUE(dated.value(u"dueText"_s).toString().contains(u" · "_s));
    EXPECT_FALSE(dated.value(u"dueText"_s).toString().contains(u"47"_s)) << "no seconds";
    EXPECT_EQ(dated.value(u"due"_s).toDateTime(), start.addSecs(600 + 47));
    EXPECT_FALSE(store.itemRows()->rows().last().value(u"due"_s).toDateTime().isValid());
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent list(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandReminderList.qml"_s));
    std::unique_ptr<QObject> view(list.createWithInitialProperties({{u"store"_s, QVariant::fromValue(&store)}}));
    ASSERT_TRUE(view) << list.errorString().toStdString();
    QList<QQuickItem *> buttons;
    collectItems(qobject_cast<QQuickItem *>(view.get()), u"removeButton"_s, buttons);
    ASSERT_EQ(buttons.size(), 2);
    QList<QQuickItem *> visible;
    for (QQuickItem *button : buttons)
        if (button->isVisible())
            visible << button;
    ASSERT_EQ(visible.size(), 1);
    QMetaObject::invokeMethod(visible.first(), "clicked");
    EXPECT_EQ(titles(store.items()), QStringList{u"dated"_s});
}
