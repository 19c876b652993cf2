#include "CallsGroupModel.h"

#include "CallDetectionStore.h"
#include "FakeCallProbe.h"
#include "FakeReminderSource.h"
#include "IslandReminderStore.h"
#include "QuickCaptureStore.h"

#include "DefaultsStore.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct CallRig {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeCallProbe probe;
    QStringList presented;
    std::unique_ptr<CallDetectionStore> store;

    void make()
    {
        store = std::make_unique<CallDetectionStore>(CallDetectionStore::Services{
            scheduler, defaults, probe, nullptr, [this](bool) { presented << u"island"_s; },
            [](const QString &) {}, [](bool) {}, {u"Sam Owner"_s, u"sam"_s}});
    }
};

struct Switch {
    const char *name;
    const QString &key;
    std::function<bool(const CallsGroupModel &)> read;
    std::function<void(CallsGroupModel &, bool)> write;
};

const Switch switches[] = {
    {"Active Call Detection", CallDetectionStore::enabledKey, &CallsGroupModel::isEnabled, &CallsGroupModel::setEnabled},
    {"Auto-pause media", CallDetectionStore::autoPauseKey, &CallsGroupModel::autoPauseMedia,
     &CallsGroupModel::setAutoPauseMedia},
    {"Auto-resume media", CallDetectionStore::autoResumeKey, &CallsGroupModel::autoResumeMedia,
     &CallsGroupModel::setAutoResumeMedia},
};

} // namespace

TEST(CallsGroup, switchesStartOnOnOffWhateverElseIsStored)
{
    // Unset keys and values that are no Booleans read as the defaults; stored Booleans win.
    const struct {
        const char *tag;
        std::function<void(DefaultsStore &, const QString &)> store;
        bool expected[3];
    } rows[] = {
        {"unset", [](DefaultsStore &, const QString &) {}, {true, true, false}},
        {"text", [](DefaultsStore &d, const QString &k) { d.setString(k, u"no"_s); }, {true, true, false}},
        {"stored false", [](DefaultsStore &d, const QString &k) { d.setBool(k, false); }, {false, false, false}},
        {"stored true", [](DefaultsStore &d, const QString &k) { d.setBool(k, true); }, {true, true, true}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        CallRig rig;
        for (const Switch &s : switches)
            row.store(rig.defaults, s.key);
        rig.make();
        CallsGroupModel model;
        model.bind(rig.store.get());
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(switches[i].name);
            EXPECT_EQ(switches[i].read(model), row.expected[i]);
        }
    }
    CallsGroupModel unbound;
    unbound.bind(nullptr);
    EXPECT_TRUE(unbound.isEnabled());
    EXPECT_TRUE(unbound.autoPauseMedia());
    EXPECT_FALSE(unbound.autoResumeMedia());
}

TEST(CallsGroup, eachSwitchWritesItsKeyAndNotifies)
{
    for (const Switch &s : switches) {
        SCOPED_TRACE(s.name);
        CallRig rig;
        rig.make();
        CallsGroupModel model;
        model.bind(rig.store.get());
        QSignalSpy spy(&model, &CallsGroupModel::switchesChanged);
        for (const bool value : {!s.read(model), s.read(model)}) {
            spy.clear();
            s.write(model, value);
            EXPECT_GE(spy.count(), 1);
            EXPECT_EQ(rig.defaults.boolean(s.key), std::optional<bool>(value));
            EXPECT_EQ(s.read(model), value);
        }
        // The other two keys are left alone.
        for (const Switch &other : switches) {
            if (&other != &s) {
                EXPECT_FALSE(rig.defaults.contains(other.key)) << other.name;
            }
        }
        // A change made elsewhere (the island's call panel, the store) reaches the switch too.
        spy.clear();
        rig.defaults.setBool(s.key, !s.read(model));
        EXPECT_GE(spy.count(), 1);
    }
}

TEST(CallsGroup, onlyTheDetectionSwitchStartsAndStopsMonitoring)
{
    CallRig rig;
    rig.make();
    CallsGroupModel model;
    model.bind(rig.store.get());
    ASSERT_TRUE(rig.store->isMonitoring());

    model.setAutoPauseMedia(false);
    model.setAutoResumeMedia(true);
    EXPECT_TRUE(rig.store->isMonitoring());

    model.setEnabled(false);
    EXPECT_FALSE(rig.store->isMonitoring());
    EXPECT_FALSE(rig.store->isEnabled()) << "the store reads what the switch wrote";
    model.setAutoPauseMedia(true);
    EXPECT_FALSE(rig.store->isMonitoring());

    model.setEnabled(true);
    EXPECT_TRUE(rig.store->isMonitoring());
}

TEST(CallsGroup, testCallRowFollowsTheCall)
{
    const struct {
        bool active;
        const char *caller;
        const char *subtitle;
        const char *button;
    } rows[] = {
        {false, "Jane Doe", "Simulate an ongoing call to test the notch island.", "Simulate Call"},
        {true, "Jane Doe", "Call is currently active: Jane Doe", "End Test Call"},
        {true, "", "Call is currently active: ", "End Test Call"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.subtitle);
        EXPECT_EQ(CallsGroupModel::testCallSubtitle(row.active, QString::fromUtf8(row.caller)),
                  QString::fromUtf8(row.subtitle));
        EXPECT_EQ(CallsGroupModel::testCallButtonTitle(row.active), QString::fromUtf8(row.button));
    }

    CallRig rig;
    rig.defaults.setBool(CallDetectionStore::enabledKey, false);
    rig.make();
    CallsGroupModel model;
    model.bind(rig.store.get());
    QSignalSpy spy(&model, &CallsGroupModel::callChanged);
    model.toggleTestCall();
    EXPECT_GE(spy.count(), 1);
    EXPECT_TRUE(model.isCallActive());
    EXPECT_EQ(model.testCallSubtitle(), u"Call is currently active: Jane Doe"_s);
    EXPECT_EQ(model.testCallButtonTitle(), u"End Test Call"_s);
    EXPECT_EQ(rig.presented, QStringList{u"island"_s}) << "a simulated call opens the island";

    spy.clear();
    model.toggleTestCall();
    EXPECT_GE(spy.count(), 1);
    EXPECT_FALSE(model.isCallActive());
    EXPECT_EQ(model.testCallButtonTitle(), u"Simulate Call"_s);
}

namespace {

void collect(QQuickItem *item, QStringList *rows, QList<QQuickItem *> *dividers)
{
    if (!item)
        return;
    if (item->objectName().startsWith(u"row-"_s))
        rows->append(item->objectName().mid(4));
    if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"SettingsGroupDivider"_s) && item->isVisible())
        dividers->append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, rows, dividers);
}

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

struct GroupViews : testing::Test {
    CallRig call;
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeReminderSource reminders;
    IslandReminderStore island{{clock, scheduler, defaults, nullptr}};
    std::unique_ptr<QuickCaptureStore> capture;
    QQmlEngine engine;

    GroupViews()
    {
        call.defaults.setBool(CallDetectionStore::enabledKey, false);
        call.make();
        CallDetectionStore::setShared(call.store.get());
        capture = std::make_unique<QuickCaptureStore>(QuickCaptureStore::Services{
            clock, scheduler, defaults, reminders, island, [](const QUrl &) { return false; }});
        QuickCaptureStore::setShared(capture.get());
        engine.addImportPath(u"qrc:/qt/qml"_s);
    }
    ~GroupViews() override
    {
        CallDetectionStore::setShared(nullptr);
        QuickCaptureStore::setShared(nullptr);
    }

    std::unique_ptr<QQuickItem> load(const QString &file)
    {
        QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/SettingsWindow/Utilities/"_s + file));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
        EXPECT_TRUE(item) << qPrintable(component.errorString());
        return item;
    }
};

} // namespace

TEST_F(GroupViews, rowsAndDividers)
{
    const struct {
        const char *file;
        QStringList rows;
        bool dividersUnderText;
    } groups[] = {
        {"CallsGroup.qml", {u"enabled"_s, u"autoPause"_s, u"autoResume"_s, u"testCall"_s}, true},
        {"QuickNotesGroup.qml", {u"editor"_s, u"hint"_s}, false},
        {"RemindersGroup.qml", {u"form"_s, u"message"_s}, false},
        {"ShortcutsGroup.qml", {u"form"_s, u"message"_s}, false},
    };
    for (const auto &group : groups) {
        SCOPED_TRACE(group.file);
        std::unique_ptr<QQuickItem> root = load(QString::fromLatin1(group.file));
        ASSERT_TRUE(root);
        QStringList rows;
        QList<QQuickItem *> dividers;
        collect(root.get(), &rows, &dividers);
        EXPECT_EQ(rows, group.rows);
        // One divider between every two rows, under the text when the rows carry badges.
        ASSERT_EQ(dividers.size(), group.rows.size() - 1);
        for (QQuickItem *divider : dividers)
            EXPECT_EQ(divider->property("hasLeadingIcon").toBool(), group.dividersUnderText);
    }
}

TEST_F(GroupViews, captureCardsShowAndEditTheSharedStore)
{
    capture->setReminderText(u"half typed"_s);
    capture->setShortcutsName(u"Morning"_s);
    auto reminders = load(u"RemindersGroup.qml"_s);
    auto shortcuts = load(u"ShortcutsGroup.qml"_s);
    ASSERT_TRUE(reminders && shortcuts);
    QQuickItem *reminderField = findItem(reminders.get(), u"reminderField"_s);
    QQuickItem *shortcutField = findItem(shortcuts.get(), u"shortcutField"_s);
    ASSERT_TRUE(reminderField && shortcutField);
    EXPECT_EQ(reminderField->property("text").toString(), u"half typed"_s);
    EXPECT_EQ(reminderField->property("placeholderText").toString(), u"Add a reminder\u2026"_s);
    EXPECT_EQ(shortcutField->property("text").toString(), u"Morning"_s);

    // The message lines show the store's outcome verbatim.
    capture->setShortcutsName(u"   "_s);
    capture->runShortcut();
    QQuickItem *message = findItem(shortcuts.get(), u"shortcutMessage"_s);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->property("text").toString(), capture->shortcutMessage());
    EXPECT_EQ(capture->shortcutMessage(), u"Enter a Shortcut name first."_s);

    // Typing in the island shows here while the page is open.
    capture->setReminderText(u"from the island"_s);
    EXPECT_EQ(reminderField->property("text").toString(), u"from the island"_s);
}

TEST_F(GroupViews, noteEditorWritesEveryChangeAndClearEmptiesIt)
{
    auto notes = load(u"QuickNotesGroup.qml"_s);
    ASSERT_TRUE(notes);
    QQuickItem *editor = findItem(notes.get(), u"noteEditor"_s);
    QQuickItem *clear = findItem(notes.get(), u"clearNoteButton"_s);
    QQuickItem *caption = findItem(notes.get(), u"noteSaveCaption"_s);
    ASSERT_TRUE(editor && clear && caption);
    EXPECT_GE(editor->height(), 90);
    // The caption is the store's: saved, or why not (a failed save is tested with the store).
    EXPECT_EQ(caption->property("text").toString(), capture->noteSaveText());
    EXPECT_EQ(caption->property("text").toString(), u"Saved on this computer automatically"_s);
    editor->setProperty("text", u"milk"_s);
    EXPECT_EQ(capture->note(), u"milk"_s);
    EXPECT_EQ(defaults.string(u"utilities.quickNote"_s), std::optional<QString>(u"milk"_s));
    ASSERT_TRUE(QMetaObject::invokeMethod(clear, "clicked"));
    EXPECT_EQ(capture->note(), QString());
    EXPECT_EQ(editor->property("text").toString(), QString());
    EXPECT_EQ(defaults.string(u"utilities.quickNote"_s), std::optional<QString>(QString()));
}
