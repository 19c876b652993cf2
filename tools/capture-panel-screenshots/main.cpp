// capture-panel-screenshots <output folder>: shows the break room, focus, reminder and Shortcuts
// panels on the island's dark background over made-up data and saves each state as a PNG. Needs a
// real X server (see take-screenshots.sh).
#include "AmbientSoundStore.h"
#include "DefaultsStore.h"
#include "IslandReminderStore.h"
#include "FocusAwakeStore.h"
#include "ManualClock.h"
#include "QuickCaptureStore.h"
#include "ReminderSource.h"
#include "SafeFileWriter.h"
#include "Scheduler.h"
#include "SlidingPuzzle.h"

#include "QuietDevices.h"
#include "ScreenshotSupport.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using namespace ScreenshotSupport;

namespace {

class GrantedReminders : public ReminderSource {
public:
    Authorization authorizationStatus() const override { return Authorization::fullAccess; }
    void requestFullAccess(QObject *, std::function<void(bool, const QString &)> completion) override
    {
        completion(true, {});
    }
    void save(const NewReminder &, QObject *, std::function<void(const std::optional<QString> &)> done) override
    {
        done(std::nullopt);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = outputFolderArgument(argc, argv, 1, "capture-panel-screenshots <output folder>");
    if (!folder)
        return 1;
    const QDir &out = *folder;

    ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC));
    Scheduler scheduler(clock);
    DefaultsStore defaults;
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);

    // The break room: a shuffled board after two moves, then the sound controls while playing.
    QuietAudio audio;
    AmbientSoundStore sounds(audio, AmbientSoundStore::systemRandom());
    {
        PanelWindow room;
        if (!room.load(engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Ambient/IslandBreakView.qml"_s), 400,
                       {{u"sounds"_s, QVariant::fromValue(&sounds)}}))
            return 1;
        auto *puzzle = room.panel()->property("puzzle").value<SlidingPuzzle *>();
        puzzle->setTiles({1, 2, 3, 0, 4, 6, 7, 5, 8});
        puzzle->move(4);
        puzzle->move(1);
        if (!room.save(out, u"break-room-puzzle.png"_s))
            return 1;
        puzzle->setTiles({1, 2, 3, 4, 5, 6, 7, 8, 0});
        if (!room.save(out, u"break-room-solved.png"_s))
            return 1;
        puzzle->setMode(u"Sounds"_s);
        sounds.setSound(u"Ocean"_s);
        sounds.setVolume(0.3f);
        sounds.play();
        if (!room.save(out, u"break-room-sounds.png"_s))
            return 1;
    }

    // The focus panel: idle, running and paused.
    NoSleepInhibitor inhibitor;
    FocusAwakeStore utilities(scheduler, inhibitor);
    {
        PanelWindow focus;
        if (!focus.load(engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Ambient/IslandFocusView.qml"_s), 380,
                        {{u"store"_s, QVariant::fromValue(&utilities)}}))
            return 1;
        if (!focus.save(out, u"focus-idle.png"_s))
            return 1;
        utilities.startFocusTimer(25);
        clock.advance(252s);
        if (!focus.save(out, u"focus-running.png"_s))
            return 1;
        utilities.pauseFocusTimer();
        utilities.setKeepAwake(true);
        if (!focus.save(out, u"focus-paused.png"_s))
            return 1;
        utilities.stopFocusTimer();
    }

    // Reminders: one due (the alert card), one pending, one without a due time.
    IslandReminderStore reminders({clock, scheduler, defaults, nullptr});
    reminders.ensureRunning();
    GrantedReminders system;
    QuickCaptureStore capture({clock, scheduler, defaults, system, reminders, &QuickCaptureStore::openWithoutShortcutsApp});
    reminders.record(u"Stand up and stretch"_s, clock.wallNow().addSecs(60));
    reminders.record(u"Send the Q3 numbers to Priya before the review"_s, clock.wallNow().addSecs(5400));
    reminders.record(u"Buy oat milk"_s, std::nullopt);
    clock.advance(60s);
    {
        PanelWindow alert;
        if (!alert.load(engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandReminderAlert.qml"_s), 420,
                        {{u"store"_s, QVariant::fromValue(&reminders)}}))
            return 1;
        if (!alert.save(out, u"reminder-alert.png"_s))
            return 1;
    }
    {
        PanelWindow panel;
        if (!panel.load(engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandRemindersView.qml"_s), 440,
                        {{u"store"_s, QVariant::fromValue(&capture)}, {u"reminders"_s, QVariant::fromValue(&reminders)}}))
            return 1;
        capture.setReminderText(u"Water the plants"_s);
        if (!panel.save(out, u"reminders-panel.png"_s))
            return 1;
    }
    {
        PanelWindow panel;
        if (!panel.load(engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandShortcutsView.qml"_s), 420,
                        {{u"store"_s, QVariant::fromValue(&capture)}}))
            return 1;
        capture.setShortcutsName(u"Morning Routine"_s);
        capture.runShortcut();
        if (!panel.save(out, u"shortcuts-panel.png"_s))
            return 1;
    }
    {
        PanelWindow panel;
        if (!panel.load(engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandQuickNoteView.qml"_s), 420,
                        {{u"store"_s, QVariant::fromValue(&capture)}}))
            return 1;
        capture.setNote(u"Ideas for the offsite:\n- shorter stand-ups\n- demo Fridays"_s);
        if (!panel.save(out, u"quick-note-panel.png"_s))
            return 1;
    }
    // The same note when it cannot be written: a file-size limit of zero bytes, as a full disk.
    {
        QTemporaryDir folder;
        DefaultsStore settings(folder.filePath(u"defaults.json"_s));
        settings.useScheduler(scheduler);
        QuickCaptureStore unsaved({clock, scheduler, settings, system, reminders, &QuickCaptureStore::openWithoutShortcutsApp});
        SafeFileWriter::reportFileSizeLimitAsFailure();
        struct rlimit previous {};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        struct rlimit full = previous;
        full.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &full);
        unsaved.setNote(u"Ideas for the offsite:\n- shorter stand-ups\n- demo Fridays"_s);
        clock.advance(1s);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        PanelWindow panel;
        if (!panel.load(engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/NotesAndReminders/IslandQuickNoteView.qml"_s), 420,
                        {{u"store"_s, QVariant::fromValue(&unsaved)}}))
            return 1;
        if (!panel.save(out, u"quick-note-panel-not-saved.png"_s))
            return 1;
        settings.stopWriting();
    }
    return 0;
}
