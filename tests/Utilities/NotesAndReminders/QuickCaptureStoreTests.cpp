#include "DefaultsStore.h"
#include "FakeReminderSource.h"
#include "FileSizeLimit.h"
#include "IslandReminderStore.h"
#include "ManualClock.h"
#include "QuickCaptureStore.h"
#include "Scheduler.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QDateTime created(QDate(2026, 5, 4), QTime(9, 0, 30), Qt::UTC);

struct CaptureRig {
    ManualClock clock{created};
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeReminderSource reminders;
    IslandReminderStore island{{clock, scheduler, defaults, nullptr}};
    QList<QUrl> opened;
    bool acceptUrls = true;
    std::unique_ptr<QuickCaptureStore> store;

    CaptureRig() { island.ensureRunning(); }
    QuickCaptureStore &make()
    {
        store = std::make_unique<QuickCaptureStore>(QuickCaptureStore::Services{
            clock, scheduler, defaults, reminders, island, [this](const QUrl &url) {
                opened << url;
                return acceptUrls;
            }});
        return *store;
    }
};

} // namespace

TEST(QuickCaptureStore, startsWithStoredNoteDueInAnHourAndAccessMessage)
{
    struct Row {
        const char *tag;
        ReminderSource::Authorization status;
        QString message;
    };
    const Row rows[] = {
        {"full access", ReminderSource::Authorization::fullAccess, u"Reminders ready"_s},
        {"not determined", ReminderSource::Authorization::notDetermined, u"Allow access to add reminders."_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        CaptureRig rig;
        rig.defaults.setString(u"utilities.quickNote"_s, u"milk, eggs"_s);
        rig.reminders.status = row.status;
        QuickCaptureStore &store = rig.make();
        EXPECT_EQ(store.note(), u"milk, eggs"_s);
        EXPECT_EQ(store.reminderMessage(), row.message);
        EXPECT_EQ(store.shortcutMessage(), u"Enter a Shortcut name to run it."_s);
        EXPECT_TRUE(store.reminderHasDueDate());
        EXPECT_EQ(store.reminderDueDate(), created.addSecs(3600));
        // Read later, the default is an hour from then: a reminder added hours after the start is
        // not overdue at once.
        rig.clock.advance(2h);
        EXPECT_EQ(store.reminderDueDate(), created.addSecs(3 * 3600));
    }

    // The service answers the first status read later: the greeting follows its answer.
    CaptureRig rig;
    QuickCaptureStore &store = rig.make();
    EXPECT_EQ(store.reminderMessage(), u"Allow access to add reminders."_s);
    rig.reminders.status = ReminderSource::Authorization::fullAccess;
    Q_EMIT rig.reminders.authorizationChanged();
    EXPECT_EQ(store.reminderMessage(), u"Reminders ready"_s);
}

TEST(QuickCaptureStore, everyNoteAssignmentIsWrittenAndReadBackAfterARestart)
{
    CaptureRig rig;
    QuickCaptureStore &store = rig.make();
    int changes = 0;
    QObject::connect(&store, &QuickCaptureStore::noteChanged, [&] { ++changes; });
    store.setNote(u"first"_s);
    rig.defaults.setString(u"utilities.quickNote"_s, u"changed elsewhere"_s);
    store.setNote(u"first"_s);
    EXPECT_EQ(rig.defaults.string(u"utilities.quickNote"_s), u"first"_s) << "same text written again";
    EXPECT_EQ(changes, 1) << "but notified once";
    EXPECT_EQ(rig.make().note(), u"first"_s);
}

// Where the note is typed, the caption says when it is not on disk, and says so until a retry of
// the write succeeds; the typed text stays in the field meanwhile.
TEST(QuickCaptureStore, aNoteThatCannotBeSavedSaysSoUntilARetrySucceeds)
{
    QTemporaryDir dir;
    ManualClock clock{created};
    Scheduler scheduler{clock};
    DefaultsStore defaults(dir.filePath(u"Brimlet/defaults.json"_s));
    defaults.useScheduler(scheduler, 400ms, 10s);
    FakeReminderSource reminders;
    IslandReminderStore island{{clock, scheduler, defaults, nullptr}};
    QuickCaptureStore store({clock, scheduler, defaults, reminders, island, {}});
    int notices = 0;
    QObject::connect(&store, &QuickCaptureStore::noteSaveStatusChanged, [&] { ++notices; });
    EXPECT_EQ(store.noteSaveText(), u"Saved on this computer automatically"_s);

    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.isActive());
        store.setNote(u"call the plumber"_s);
        EXPECT_FALSE(store.isNoteSaveFailing()) << "not failed before the write was tried";
        clock.advance(400ms);
        EXPECT_TRUE(store.isNoteSaveFailing());
        EXPECT_EQ(store.noteSaveText(), u"Not saved yet: "_s + defaults.saveError() + u". Trying again."_s);
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(store.note(), u"call the plumber"_s);
    }
    clock.advance(10s);
    EXPECT_FALSE(store.isNoteSaveFailing());
    EXPECT_EQ(store.noteSaveText(), u"Saved on this computer automatically"_s);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(DefaultsStore(dir.filePath(u"Brimlet/defaults.json"_s)).string(u"utilities.quickNote"_s), u"call the plumber"_s);
}

TEST(QuickCaptureStore, addReminderOutcomes)
{
    struct Row {
        const char *tag;
        ReminderSource::Authorization status;
        QString typed;
        std::function<void(FakeReminderSource &)> answer;  // null: no access request expected
        std::optional<QString> saveError;
        QString message;
        bool saved;
        QString textAfter;
    };
    using A = ReminderSource::Authorization;
    const Row rows[] = {
        {"blank title asks nothing", A::notDetermined, u" \n\t "_s, nullptr, {}, u"Type a reminder first."_s, false, u" \n\t "_s},
        {"with access", A::fullAccess, u"  Stretch \n"_s, nullptr, {}, u"Added to Reminders"_s, true, QString()},
        {"granted on request", A::notDetermined, u"Stretch"_s, [](FakeReminderSource &r) { r.answer(true); }, {},
         u"Added to Reminders"_s, true, QString()},
        {"refused", A::notDetermined, u"Stretch"_s, [](FakeReminderSource &r) { r.answer(false); }, {},
         u"Reminders access was not allowed."_s, false, u"Stretch"_s},
        {"request failed", A::notDetermined, u"Stretch"_s,
         [](FakeReminderSource &r) { r.answer(false, u"The service is not running."_s); }, {},
         u"The service is not running."_s, false, u"Stretch"_s},
        {"save failed", A::fullAccess, u"Stretch"_s, nullptr, u"The list is read-only."_s, u"The list is read-only."_s,
         false, u"Stretch"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        CaptureRig rig;
        rig.reminders.status = row.status;
        rig.reminders.failSaveWith = row.saveError;
        QuickCaptureStore &store = rig.make();
        store.setReminderText(row.typed);
        store.addReminder();
        rig.clock.runPending();
        if (row.answer) {
            ASSERT_EQ(rig.reminders.pending.size(), 1);
            row.answer(rig.reminders);
        }
        EXPECT_EQ(rig.reminders.requestCount, row.answer ? 1 : 0);
        EXPECT_EQ(store.reminderMessage(), row.message);
        EXPECT_EQ(store.reminderText(), row.textAfter);
        EXPECT_EQ(rig.reminders.saved.size(), row.saved ? 1 : 0);
        EXPECT_EQ(rig.island.items().size(), row.saved ? 1 : 0) << "the island records only what was saved";
        if (row.saved) {
            EXPECT_EQ(rig.reminders.saved.first().title, u"Stretch"_s);
            EXPECT_EQ(rig.reminders.saved.first().due, created.addSecs(3600));
            EXPECT_EQ(rig.island.items().first().title, u"Stretch"_s);
            EXPECT_EQ(rig.island.items().first().due, created.addSecs(3600));
        }
        EXPECT_FALSE(store.isAddingReminder());
    }
}

TEST(QuickCaptureStore, aReminderAddedLongAfterTheStartIsDueAnHourFromItsAdding)
{
    CaptureRig rig;
    rig.reminders.status = ReminderSource::Authorization::fullAccess;
    QuickCaptureStore &store = rig.make();
    rig.clock.advance(5h);
    store.setReminderText(u"Stretch"_s);
    store.addReminder();
    rig.clock.runPending();
    ASSERT_EQ(rig.reminders.saved.size(), 1);
    EXPECT_EQ(rig.reminders.saved.first().due, created.addSecs(6 * 3600));

    // A chosen date is used once; the next reminder starts from the default again.
    store.setReminderDueText(u"2026-07-01 08:15"_s);
    store.setReminderText(u"Call"_s);
    store.addReminder();
    rig.clock.runPending();
    ASSERT_EQ(rig.reminders.saved.size(), 2);
    EXPECT_EQ(rig.reminders.saved.last().due, QDateTime(QDate(2026, 7, 1), QTime(8, 15)));
    EXPECT_EQ(store.reminderDueDate(), created.addSecs(6 * 3600));
}

TEST(QuickCaptureStore, withoutDueDateNeitherListGetsOne)
{
    CaptureRig rig;
    rig.reminders.status = ReminderSource::Authorization::fullAccess;
    QuickCaptureStore &store = rig.make();
    store.setReminderHasDueDate(false);
    store.setReminderText(u"Someday"_s);
    store.addReminder();
    rig.clock.runPending();
    ASSERT_EQ(rig.reminders.saved.size(), 1);
    EXPECT_FALSE(rig.reminders.saved.first().due);
    EXPECT_FALSE(rig.island.items().first().due);
    EXPECT_FALSE(store.reminderHasDueDate()) << "the switch stays as set";
}

TEST(QuickCaptureStore, secondAddWhileAskingForAccessDoesNothing)
{
    CaptureRig rig;
    QuickCaptureStore &store = rig.make();
    store.setReminderText(u"Once"_s);
    store.addReminder();
    rig.clock.runPending();
    store.setReminderText(u"Edited meanwhile"_s);
    store.addReminder();
    rig.clock.runPending();
    EXPECT_EQ(rig.reminders.requestCount, 1);
    rig.reminders.answer(true);
    ASSERT_EQ(rig.reminders.saved.size(), 1);
    EXPECT_EQ(rig.reminders.saved.first().title, u"Once"_s) << "the title trimmed at the press";
    EXPECT_EQ(rig.island.items().size(), 1);

    store.setReminderText(u"Next"_s);
    store.addReminder();
    rig.clock.runPending();
    EXPECT_EQ(rig.reminders.saved.size(), 2) << "the guard ends with the outcome";
}

TEST(QuickCaptureStore, dueTextEditsTheDateAndIgnoresOtherText)
{
    CaptureRig rig;
    QuickCaptureStore &store = rig.make();
    const QDateTime before = store.reminderDueDate();
    store.setReminderDueText(u"tomorrow"_s);
    EXPECT_EQ(store.reminderDueDate(), before);
    store.setReminderDueText(u"2026-07-01 08:15"_s);
    EXPECT_EQ(store.reminderDueDate(), QDateTime(QDate(2026, 7, 1), QTime(8, 15)));
    EXPECT_EQ(store.reminderDueText(), u"2026-07-01 08:15"_s);
}

TEST(QuickCaptureStore, runShortcutOutcomes)
{
    struct Row {
        const char *tag;
        QString typed;
        bool accept;
        QString message;
        QString openedName;  // empty: nothing opened
    };
    const Row rows[] = {
        {"blank", u"  \n"_s, true, u"Enter a Shortcut name first."_s, QString()},
        {"accepted, trimmed", u"  Morning Routine \n"_s, true, u"Opened Morning Routine in Shortcuts."_s, u"Morning Routine"_s},
        {"query characters stay in the value", u"a&b=c+d#e?"_s, true, u"Opened a&b=c+d#e? in Shortcuts."_s, u"a&b=c+d#e?"_s},
        {"refused by the desktop", u"Morning"_s, false, u"Could not open Shortcuts."_s, u"Morning"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        CaptureRig rig;
        rig.acceptUrls = row.accept;
        QuickCaptureStore &store = rig.make();
        store.setShortcutsName(row.typed);
        store.runShortcut();
        EXPECT_EQ(store.shortcutMessage(), row.message);
        EXPECT_EQ(store.shortcutsName(), row.typed) << "left as typed";
        if (row.openedName.isEmpty()) {
            EXPECT_TRUE(rig.opened.isEmpty());
            continue;
        }
        ASSERT_EQ(rig.opened.size(), 1);
        const QUrl url = rig.opened.first();
        EXPECT_EQ(url.scheme(), u"shortcuts"_s);
        EXPECT_EQ(url.host(), u"run-shortcut"_s);
        const QUrlQuery query(url);
        EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
        EXPECT_EQ(query.queryItemValue(u"name"_s, QUrl::FullyDecoded), row.openedName);
    }
}

TEST(QuickCaptureStore, thisDesktopHasNoShortcutsApp)
{
    CaptureRig rig;
    QuickCaptureStore store({rig.clock, rig.scheduler, rig.defaults, rig.reminders, rig.island,
                             &QuickCaptureStore::openWithoutShortcutsApp});
    store.setShortcutsName(u"Morning"_s);
    store.runShortcut();
    EXPECT_EQ(store.shortcutMessage(), u"Could not open Shortcuts."_s);
}

// Without a Shortcuts application the panel says so from the start and offers nothing to run.
TEST(QuickCaptureViews, withoutAShortcutsAppThePanelIsUnavailable)
{
    CaptureRig rig;
    QStringList opened;
    QuickCaptureStore store({rig.clock, rig.scheduler, rig.defaults, rig.reminders, rig.island,
                             [&opened](const QUrl &url) { opened << url.toString(); return true; }, false});
    EXPECT_FALSE(store.canRunShortcuts());
    EXPECT_EQ(store.shortcutMessage(), u"Could not open Shortcuts."_s);
    store.setShortcutsName(u"Morning"_s);
    store.runShortcut();
    EXPECT_TRUE(opened.isEmpty());

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandShortcutsView.qml"_s));
    std::unique_ptr<QObject> panel(component.createWithInitialProperties({{u"store"_s, QVariant::fromValue(&store)}}));
    ASSERT_TRUE(panel) << component.errorString().toStdString();
    EXPECT_FALSE(panel->findChild<QObject *>(u"shortcutField"_s)->property("enabled").toBool());
    EXPECT_FALSE(panel->findChild<QObject *>(u"runShortcutButton"_s)->property("enabled").toBool());
    EXPECT_EQ(panel->findChild<QObject *>(u"shortcutMessage"_s)->property("text").toString(), u"Could not open Shortcuts."_s);
}

TEST(QuickCaptureViews, panelsLoadAndBindTheStore)
{
    CaptureRig rig;
    rig.reminders.status = ReminderSource::Authorization::fullAccess;
    QuickCaptureStore &store = rig.make();
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    for (const char *view : {"IslandQuickNoteView", "IslandRemindersView", "IslandShortcutsView"}) {
        SCOPED_TRACE(view);
        QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/"_s + QLatin1String(view) + u".qml"_s));
        ASSERT_EQ(component.status(), QQmlComponent::Ready) << component.errorString().toStdString();
        std::unique_ptr<QObject> panel(component.createWithInitialProperties(
            {{u"store"_s, QVariant::fromValue(&store)}, {u"reminders"_s, QVariant::fromValue(&rig.island)}}));
        ASSERT_TRUE(panel);
    }
    QQmlComponent reminders(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandRemindersView.qml"_s));
    std::unique_ptr<QObject> panel(reminders.createWithInitialProperties(
        {{u"store"_s, QVariant::fromValue(&store)}, {u"reminders"_s, QVariant::fromValue(&rig.island)}}));
    store.setReminderText(u"Water plants"_s);
    QMetaObject::invokeMethod(panel->findChild<QObject *>(u"addReminderButton"_s), "clicked");
    rig.clock.runPending();
    EXPECT_EQ(panel->findChild<QObject *>(u"reminderMessage"_s)->property("text").toString(), u"Added to Reminders"_s);
    EXPECT_EQ(panel->findChild<QObject *>(u"reminderField"_s)->property("text").toString(), QString());
}
