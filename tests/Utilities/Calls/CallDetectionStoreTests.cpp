#include "CallDetectionStore.h"
#include "FakeCallProbe.h"

#include "DefaultsStore.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

CallInputDevice mic(const QString &name, int channels, bool inUse)
{
    return CallInputDevice{name, channels, inUse};
}

struct Rig {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeCallProbe probe;
    FakeCallMedia media;
    QStringList presented;
    QString section;
    std::optional<bool> gallery;
    std::unique_ptr<CallDetectionStore> store;

    bool readsWindowTitles = true;

    void make()
    {
        store = std::make_unique<CallDetectionStore>(CallDetectionStore::Services{
            scheduler, defaults, probe, &media, [this](bool focus) { presented.append(focus ? u"focus"_s : u"quiet"_s); },
            [this](const QString &s) { section = s; }, [this](bool showing) { gallery = showing; },
            {u"Sam Owner"_s, u"sam"_s}, readsWindowTitles});
    }
    void zoomCall(const QString &title = u"Jane Doe - Zoom"_s)
    {
        probe.snapshot.inputs = QList{mic(u"Headset"_s, 1, true)};
        probe.snapshot.runningAppIds = {u"us.zoom.xos"_s};
        probe.snapshot.windows = {CallWindow{41, 7, u"us.zoom.xos"_s, title}};
    }
    void idle() { probe.snapshot = CallSnapshot{}; }
    void tick(std::chrono::nanoseconds by = 1s) { clock.advance(by); }
};

} // namespace

// Where other windows are hidden (Wayland), the panel says what detection cannot see there.
TEST(CallDetectionStore, SaysWhatItCannotSeeWhereWindowTitlesAreHidden)
{
    Rig rig;
    rig.make();
    EXPECT_TRUE(rig.store->windowLimitText().isEmpty());
    Rig wayland;
    wayland.readsWindowTitles = false;
    wayland.make();
    EXPECT_TRUE(wayland.store->windowLimitText().contains(u"cannot read other windows' titles"_s));
    EXPECT_TRUE(wayland.store->windowLimitText().contains(u"microphone use, running apps and browser tabs"_s));
}

TEST(CallDetectionStore, FormatsTheDurationAndInitials)
{
    const std::vector<std::pair<double, const char *>> durations = {
        {0, "00:00"}, {59.9, "00:59"}, {3599, "59:59"}, {3600, "1:00:00"}, {36061, "10:01:01"}};
    for (const auto &[seconds, text] : durations) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CallDetectionStore::formatDuration(seconds), QString::fromUtf8(text));
    }
    const std::vector<std::pair<const char *, const char *>> names = {
        {"Jane Doe", "JD"}, {"Zoom", "ZO"}, {"kitchen", "KI"}, {"A", "A"}, {"", "📞"}, {"+1 555 0100", "📞"},
        {"José  Álvarez", "JÁ"}};
    for (const auto &[name, initials] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CallDetectionStore::initialsOf(QString::fromUtf8(name)), QString::fromUtf8(initials));
    }
}

TEST(CallDetectionStore, TheSubtitleNamesTheNumberOnlyWhenItSaysMoreThanTheName)
{
    struct Row {
        const char *name;
        QString callerName;
        QString callerNumber;
        QString expected;
    };
    const std::vector<Row> rows = {
        {"a different number", u"Jane Doe"_s, u"+1 555 0100"_s, u"Zoom · 00:05 · +1 555 0100"_s},
        {"no number", u"Jane Doe"_s, QString(), u"Zoom · 00:05"_s},
        {"the name again, other case", u"Jane Doe"_s, u"JANE DOE"_s, u"Zoom · 00:05"_s},
        {"accented name again", u"José Álvarez"_s, u"JOSÉ ÁLVAREZ"_s, u"Zoom · 00:05"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CallDetectionStore::subtitleOf(u"Zoom"_s, u"00:05"_s, row.callerName, row.callerNumber),
                  row.expected);
    }

    Rig rig;
    rig.zoomCall();
    rig.make();
    rig.tick(2s);
    EXPECT_EQ(rig.store->callSubtitle(), u"Zoom · 00:02 · Zoom Meeting"_s);
}

TEST(CallDetectionStore, ReadsItsSwitchesWithTheirDefaults)
{
    Rig rig;
    rig.defaults.setString(CallDetectionStore::enabledKey, u"no"_s);
    rig.make();
    EXPECT_TRUE(rig.store->isEnabled());
    EXPECT_TRUE(rig.store->isMonitoring());
    EXPECT_TRUE(rig.store->autoPauseMedia());
    EXPECT_FALSE(rig.store->autoResumeMedia());
    rig.store->setAutoResumeMedia(true);
    EXPECT_EQ(rig.defaults.boolean(CallDetectionStore::autoResumeKey), std::optional<bool>(true));

    Rig off;
    off.defaults.setBool(CallDetectionStore::enabledKey, false);
    off.make();
    EXPECT_FALSE(off.store->isMonitoring());
    EXPECT_EQ(off.probe.reads, 0);
}

TEST(CallDetectionStore, CountsACallOnlyForAMeetingTabOrAnInputInUseWithAKnownApplication)
{
    struct Row {
        const char *name;
        bool inputInUse;
        QStringList apps;
        bool meetingTab;
        bool expected;
    };
    const std::vector<Row> rows = {
        {"microphone only", true, {}, false, false},
        {"application only", false, {u"us.zoom.xos"_s}, false, false},
        {"browser only", true, {u"com.google.Chrome"_s}, false, false},
        {"both", true, {u"us.zoom.xos"_s}, false, true},
        {"meeting tab without microphone", false, {u"com.google.Chrome"_s}, true, true},
        {"meeting tab in a browser that does not run", false, {}, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.probe.snapshot.inputs = QList{mic(u"Built-in"_s, 2, false), mic(u"Headset"_s, 1, row.inputInUse)};
        rig.probe.snapshot.runningAppIds = row.apps;
        if (row.meetingTab)
            rig.probe.snapshot.browserTabs[u"com.google.Chrome"_s] = {{u"Meet"_s, u"https://zoom.us/j/1"_s}};
        rig.make();
        EXPECT_EQ(rig.store->isCallActive(), row.expected);
        EXPECT_EQ(rig.store->activeInputChannels(), 3);
        EXPECT_EQ(rig.store->inputDeviceName(), row.inputInUse ? u"Headset"_s : u"Default microphone"_s);
    }
}

TEST(CallDetectionStore, PollsOnceASecondOneProbeAtATimeAndGivesUpOnAHungProbe)
{
    Rig rig;
    rig.make();
    EXPECT_EQ(rig.probe.reads, 1);
    rig.store->startMonitoring();
    rig.tick(1s);
    EXPECT_EQ(rig.probe.reads, 2);
    rig.probe.hold = true;
    rig.tick(1s);
    EXPECT_EQ(rig.probe.reads, 3);
    rig.tick(2s);
    EXPECT_EQ(rig.probe.reads, 3) << "a second probe while one is out";
    rig.tick(1s);  // the time limit passes: the loop goes on
    rig.tick(1s);
    EXPECT_EQ(rig.probe.reads, 4);
    // The late answer of the abandoned probe is dropped.
    rig.zoomCall();
    rig.probe.hold = false;
    EXPECT_FALSE(rig.store->isCallActive());
}

TEST(CallDetectionStore, WhileNothingRecordsItWaitsForTheProbesReportInsteadOfPolling)
{
    Rig rig;
    rig.probe.snapshot.changesWatched = true;
    rig.probe.snapshot.inputs = QList{mic(u"Headset"_s, 1, false)};
    rig.make();
    ASSERT_TRUE(rig.probe.reportChange);
    EXPECT_EQ(rig.probe.reads, 1);
    rig.tick(30s);
    EXPECT_EQ(rig.probe.reads, 1) << "nothing records: no poll";

    // A stream starts: the report reads at once, and while it records the poll runs each second.
    rig.zoomCall();
    rig.probe.snapshot.changesWatched = true;
    rig.probe.reportChange();
    EXPECT_EQ(rig.probe.reads, 2);
    EXPECT_TRUE(rig.store->isCallActive());
    rig.tick(1s);
    EXPECT_EQ(rig.probe.reads, 3);

    // The stream ends: the call ends on the next look, and the poll stops again.
    rig.idle();
    rig.probe.snapshot.changesWatched = true;
    rig.probe.snapshot.inputs = QList{mic(u"Headset"_s, 1, false)};
    rig.probe.reportChange();
    EXPECT_FALSE(rig.store->isCallActive());
    const int afterEnd = rig.probe.reads;
    rig.tick(10s);
    EXPECT_EQ(rig.probe.reads, afterEnd);

    // A report while a probe is out: that probe may have read before the change, so one more look follows.
    rig.probe.hold = true;
    rig.probe.reportChange();
    EXPECT_EQ(rig.probe.reads, afterEnd + 1);
    rig.probe.reportChange();
    EXPECT_EQ(rig.probe.reads, afterEnd + 1) << "one probe at a time";
    rig.probe.hold = false;
    rig.probe.heldRead(rig.probe.snapshot);
    rig.tick(1s);
    EXPECT_EQ(rig.probe.reads, afterEnd + 2);
    rig.tick(10s);
    EXPECT_EQ(rig.probe.reads, afterEnd + 2);
}

TEST(CallDetectionStore, KeepsPollingWhenTheProbeCannotWatchOrTheServerDoesNotAnswer)
{
    struct Row {
        const char *tag;
        bool watched;
        bool answered;
    } rows[] = {{"no subscription", false, true}, {"no answer from the sound server", true, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        Rig rig;
        rig.probe.snapshot.changesWatched = row.watched;
        if (row.answered)
            rig.probe.snapshot.inputs = QList{mic(u"Headset"_s, 1, false)};
        rig.make();
        rig.tick(3s);
        EXPECT_EQ(rig.probe.reads, 4);
    }
}

TEST(CallDetectionStore, StartsACallIdentifiesTheCallerOpensTheIslandAndPausesMedia)
{
    Rig rig;
    rig.media.playing = true;
    rig.zoomCall();
    rig.make();
    ASSERT_TRUE(rig.store->isCallActive());
    EXPECT_EQ(rig.store->callerName(), u"Jane Doe"_s);
    EXPECT_EQ(rig.store->callerNumber(), u"Zoom Meeting"_s);
    EXPECT_EQ(rig.store->activeBundleID(), u"us.zoom.xos"_s);
    EXPECT_EQ(rig.presented, QStringList{u"quiet"_s});
    EXPECT_EQ(rig.section, u"call-detection"_s);
    EXPECT_EQ(rig.gallery, std::optional<bool>(false));
    EXPECT_EQ(rig.media.playPauses, 1);
    EXPECT_TRUE(rig.store->pausedMediaDueToCall());
    rig.tick(1s);
    EXPECT_EQ(rig.store->callDurationFormatted(), u"00:01"_s);
    EXPECT_EQ(rig.media.playPauses, 1) << "later polls do not pause again";
}

TEST(CallDetectionStore, ResumesOnlyMediaItPausedAndOnlyWhenAsked)
{
    struct Row {
        const char *name;
        bool playingAtStart;
        bool pauseAccepted;
        bool autoResume;
        bool userResumed;
        int expectedPlayPauses;
    };
    const std::vector<Row> rows = {
        {"paused and resumed", true, true, true, false, 2},
        {"no resume without the switch", true, true, false, false, 1},
        {"user already resumed", true, true, true, true, 1},
        {"nothing played", false, true, true, false, 0},
        {"the player refused the pause", true, false, true, false, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.defaults.setBool(CallDetectionStore::autoResumeKey, row.autoResume);
        rig.media.playing = row.playingAtStart;
        rig.media.accepts = row.pauseAccepted;
        rig.zoomCall();
        rig.make();
        EXPECT_EQ(rig.store->pausedMediaDueToCall(), row.playingAtStart && row.pauseAccepted);
        if (row.userResumed)
            rig.media.playing = true;
        rig.media.accepts = true;
        rig.idle();
        rig.tick(1s);
        EXPECT_FALSE(rig.store->isCallActive());
        EXPECT_EQ(rig.media.playPauses, row.expectedPlayPauses);
        EXPECT_FALSE(rig.store->pausedMediaDueToCall());
    }
}

// The pause counts once the player answered it, and an answer after the call belongs to no call.
TEST(CallDetectionStore, CountsThePauseOnlyOnceThePlayerTookIt)
{
    for (const bool endsFirst : {false, true}) {
        SCOPED_TRACE(endsFirst ? "the call ends before the answer" : "the answer comes during the call");
        Rig rig;
        rig.defaults.setBool(CallDetectionStore::autoResumeKey, true);
        rig.media.playing = true;
        rig.media.defers = true;
        rig.zoomCall();
        rig.make();
        ASSERT_TRUE(rig.store->isCallActive());
        EXPECT_EQ(rig.media.playPauses, 1);
        EXPECT_FALSE(rig.store->pausedMediaDueToCall()) << "sent is not taken";
        if (endsFirst) {
            rig.idle();
            rig.tick(1s);
            ASSERT_FALSE(rig.store->isCallActive());
        }
        rig.media.answer();
        EXPECT_EQ(rig.store->pausedMediaDueToCall(), !endsFirst);
    }
}

// "End" on a web meeting presses the page's leave button; the page may hold the microphone a
// moment longer, which is no new call, but a page still recording after the grace is one.
TEST(CallDetectionStore, EndingAWebMeetingPressesThePageAndWaitsForItToLeave)
{
    const QString chromium = u"org.chromium.Chromium"_s;
    const auto meeting = [&](Rig &rig) {
        rig.probe.snapshot.inputs = QList{mic(u"Headset"_s, 1, true)};
        rig.probe.snapshot.runningAppIds = {chromium};
        rig.probe.snapshot.recordingAppIds = {chromium};
        rig.probe.snapshot.browserTabs[chromium] = {{u"Meet - abc-defg-hij"_s, u"https://meet.google.com/abc-defg-hij"_s, {}}};
    };
    Rig rig;
    meeting(rig);
    rig.probe.pageHasLeaveButton = true;
    rig.make();
    ASSERT_TRUE(rig.store->isCallActive());
    rig.store->disconnectCall();
    EXPECT_EQ(rig.probe.leavePresses, QStringList{chromium});
    EXPECT_EQ(rig.probe.leaveAddresses, QStringList{u"https://meet.google.com/abc-defg-hij"_s})
        << "only the meeting's own page is searched";
    EXPECT_TRUE(rig.probe.hangUps.isEmpty());
    EXPECT_FALSE(rig.store->isCallActive());
    EXPECT_TRUE(rig.store->hangUpMessage().isEmpty());
    for (int second = 0; second < 4; ++second) {
        rig.tick(1s);
        EXPECT_FALSE(rig.store->isCallActive()) << "the leaving page is no new call";
    }
    rig.tick(2s);
    EXPECT_TRUE(rig.store->isCallActive()) << "a page still recording after the grace carries a call";
    EXPECT_EQ(rig.probe.muteWrites, QList<bool>{true}) << "a page that never stopped recording keeps the microphone muted";

    // Without a button: muted, still in the call, and told so; no new call follows.
    Rig other;
    meeting(other);
    other.make();
    QStringList events;
    QObject::connect(other.store.get(), &CallDetectionStore::callStarted, [&] { events << u"started"_s; });
    QObject::connect(other.store.get(), &CallDetectionStore::callEnded, [&] { events << u"ended"_s; });
    other.store->disconnectCall();
    EXPECT_EQ(other.probe.leavePresses, QStringList{chromium});
    EXPECT_TRUE(other.store->isCallActive());
    EXPECT_TRUE(other.store->isMicrophoneMuted());
    EXPECT_TRUE(other.store->hangUpMessage().startsWith(u"This call could not be ended"_s));
    other.tick(2s);
    EXPECT_TRUE(events.isEmpty());
}

// End on a page without a leave control Brimlet knows: the probe's one worker walks the page for
// its whole time, so the poll's reading behind it runs out of time. A reading that never came says
// nothing: the call goes on, muted, with the message, and no new call follows.
TEST(CallDetectionStore, AReadingThatRunsOutOfTimeBehindALeaveWalkKeepsTheCall)
{
    const QString chromium = u"org.chromium.Chromium"_s;
    Rig rig;
    rig.probe.snapshot.inputs = QList{mic(u"Headset"_s, 1, true)};
    rig.probe.snapshot.runningAppIds = {chromium};
    rig.probe.snapshot.recordingAppIds = {chromium};
    rig.probe.snapshot.browserTabs[chromium] = {{u"Riunione - abc-defg-hij"_s, u"https://meet.google.com/abc-defg-hij"_s, {}}};
    rig.make();
    ASSERT_TRUE(rig.store->isCallActive());
    QStringList events;
    QObject::connect(rig.store.get(), &CallDetectionStore::callStarted, [&] { events << u"started"_s; });
    QObject::connect(rig.store.get(), &CallDetectionStore::callEnded, [&] { events << u"ended"_s; });

    rig.probe.hold = true;
    rig.probe.holdLeave = true;
    rig.store->disconnectCall();
    ASSERT_TRUE(rig.probe.heldLeave);
    const int readsBefore = rig.probe.reads;
    rig.tick(1s);
    EXPECT_EQ(rig.probe.reads, readsBefore + 1) << "the next poll waits behind the walk";
    rig.tick(2s);
    rig.probe.heldLeave(false);  // the walk found no control in its time
    EXPECT_TRUE(rig.store->hangUpMessage().startsWith(u"This call could not be ended"_s));
    rig.tick(1s);  // the held reading's limit passes
    rig.tick(1s);
    EXPECT_GE(rig.probe.reads, readsBefore + 2) << "the loop goes on after the time-out";
    EXPECT_TRUE(rig.store->isCallActive()) << "a reading that timed out is no end of the call";
    EXPECT_TRUE(rig.store->hangUpMessage().startsWith(u"This call could not be ended"_s));

    // Readings come again: the call is still there, muted, and the message stays.
    rig.probe.hold = false;
    const int readsHeld = rig.probe.reads;
    rig.tick(5s);
    EXPECT_GT(rig.probe.reads, readsHeld + 1);
    EXPECT_TRUE(rig.store->isCallActive());
    EXPECT_TRUE(rig.store->isMicrophoneMuted());
    EXPECT_TRUE(rig.store->hangUpMessage().startsWith(u"This call could not be ended"_s));
    EXPECT_TRUE(events.isEmpty()) << events.join(u", "_s).toStdString();
}

// The meeting's tab goes to the background: Chromium's tree and the window's title then show the
// front tab only, but the browser still records. The call stays the meeting's, and End still
// looks for the meeting's page by its address.
TEST(CallDetectionStore, AMeetingTabSentToTheBackgroundIsStillTheCall)
{
    const QString chromium = u"org.chromium.Chromium"_s;
    Rig rig;
    rig.probe.snapshot.inputs = QList{mic(u"Headset"_s, 1, true)};
    rig.probe.snapshot.runningAppIds = {chromium};
    rig.probe.snapshot.recordingAppIds = {chromium};
    rig.probe.snapshot.browserTabs[chromium] = {
        {u"Zoom Meeting"_s, u"https://zoom.us/wc/123456789/join"_s, {u"Ada Lovelace"_s}}};
    rig.probe.pageHasLeaveButton = true;
    rig.make();
    ASSERT_TRUE(rig.store->isCallActive());
    EXPECT_EQ(rig.store->callerName(), u"Ada Lovelace"_s);

    rig.probe.snapshot.browserTabs[chromium] = {{u"Forum"_s, u"https://forum.example.org/forum"_s, {u"Leave"_s}}};
    rig.probe.snapshot.windows = {CallWindow{1, 1, chromium, u"Forum - Chromium"_s}};
    for (int second = 0; second < 3; ++second) {
        rig.tick(1s);
        EXPECT_EQ(rig.store->callerName(), u"Ada Lovelace"_s);
        EXPECT_EQ(rig.store->activeAppName(), u"Zoom"_s);
        EXPECT_EQ(rig.store->activeBundleID(), chromium);
    }
    rig.store->disconnectCall();
    EXPECT_EQ(rig.probe.leaveAddresses, QStringList{u"https://zoom.us/wc/123456789/join"_s});
    EXPECT_EQ(rig.probe.leaveTitles, QStringList{u"Zoom Meeting"_s}) << "the tab to bring to the front";
    EXPECT_FALSE(rig.store->isCallActive());

    // A browser still recording after the leave's grace is a new call, without the old meeting.
    for (int second = 0; second < 6; ++second)
        rig.tick(1s);
    ASSERT_TRUE(rig.store->isCallActive());
    EXPECT_EQ(rig.store->activeAppName(), u"Call"_s);
}

TEST(CallDetectionStore, NamesTheCallerInTheFixedOrderOfSources)
{
    struct Row {
        const char *name;
        std::function<void(CallSnapshot &)> setup;
        QStringList expected;  // name, second line, application, application identifier, icon
    };
    const auto inUse = [](CallSnapshot &s) { s.inputs = QList{mic(u"Headset"_s, 1, true)}; };
    const std::vector<Row> rows = {
        {"meeting tab title",
         [&](CallSnapshot &s) {
             s.runningAppIds = {u"com.google.Chrome"_s, u"us.zoom.xos"_s};
             s.browserTabs[u"com.google.Chrome"_s] = {{u"Jane Doe - Google Meet"_s, u"https://meet.google.com/abc-defg-hij"_s}};
             s.windows = {CallWindow{1, 1, u"us.zoom.xos"_s, u"John Roe"_s}};
         },
         {u"Jane Doe"_s, u"Google Meet Call"_s, u"Google Meet"_s, u"com.google.Chrome"_s, u"video.fill"_s}},
        {"meeting code from the address",
         [&](CallSnapshot &s) {
             s.runningAppIds = {u"com.google.Chrome"_s};
             s.browserTabs[u"com.google.Chrome"_s] = {{u"Meeting details"_s, u"https://meet.google.com/abc-defg-hij"_s}};
         },
         {u"Google Meet (abc-defg-hij)"_s, u"Google Meet Call"_s, u"Google Meet"_s, u"com.google.Chrome"_s, u"video.fill"_s}},
        {"meeting tab without details",
         [&](CallSnapshot &s) {
             s.runningAppIds = {u"com.brave.Browser"_s};
             s.browserTabs[u"com.brave.Browser"_s] = {{u"Zoom"_s, u"https://zoom.us/wc/1"_s}};
         },
         {u"Zoom Call"_s, u"Zoom Audio"_s, u"Zoom"_s, u"com.brave.Browser"_s, u"video.fill"_s}},
        // Another window of the browser (a forum) names nobody: the meeting page's own texts do.
        {"the page's texts, not another window's title",
         [&](CallSnapshot &s) {
             s.runningAppIds = {u"org.chromium.Chromium"_s};
             s.windows = {CallWindow{1, 1, u"org.chromium.Chromium"_s, u"Forum - Chromium"_s},
                          CallWindow{2, 1, u"org.chromium.Chromium"_s, u"Zoom Meeting - Chromium"_s}};
             s.browserTabs[u"org.chromium.Chromium"_s] = {
                 {u"Forum"_s, u"https://forum.example.org/forum"_s, {u"Leave group"_s}},
                 {u"Zoom Meeting"_s, u"https://zoom.us/wc/123456789/join"_s, {u"Ada Lovelace"_s, u"Leave"_s}}};
         },
         {u"Ada Lovelace"_s, u"Zoom Call"_s, u"Zoom"_s, u"org.chromium.Chromium"_s, u"video.fill"_s}},
        {"a control's label names nobody",
         [&](CallSnapshot &s) {
             s.runningAppIds = {u"org.mozilla.firefox"_s};
             s.browserTabs[u"org.mozilla.firefox"_s] = {
                 {u"Zoom Meeting"_s, u"https://zoom.us/wc/123456789/join"_s, {u"Leave"_s, u"Ada Lovelace"_s}}};
         },
         {u"Ada Lovelace"_s, u"Zoom Call"_s, u"Zoom"_s, u"org.mozilla.firefox"_s, u"video.fill"_s}},
        {"another window's title while the page says nothing",
         [&](CallSnapshot &s) {
             s.runningAppIds = {u"org.mozilla.firefox"_s};
             s.windows = {CallWindow{1, 1, u"org.mozilla.firefox"_s, u"Forum \u2014 Mozilla Firefox"_s},
                          CallWindow{2, 1, u"org.mozilla.firefox"_s, u"Meet - abc-defg-hij \u2014 Mozilla Firefox"_s}};
             s.browserTabs[u"org.mozilla.firefox"_s] = {
                 {u"Meet - abc-defg-hij"_s, u"http://meet.google.com:8080/abc-defg-hij"_s, {}}};
         },
         {u"Google Meet (abc-defg-hij)"_s, u"Google Meet Call"_s, u"Google Meet"_s, u"org.mozilla.firefox"_s, u"video.fill"_s}},
        {"the meeting's own window title",
         [&](CallSnapshot &s) {
             s.runningAppIds = {u"com.google.Chrome"_s};
             s.windows = {CallWindow{1, 1, u"com.google.Chrome"_s, u"Forum - Google Chrome"_s},
                          CallWindow{2, 1, u"com.google.Chrome"_s, u"Meeting with Jane Doe | Microsoft Teams - Google Chrome"_s}};
             s.browserTabs[u"com.google.Chrome"_s] = {
                 {u"Microsoft Teams"_s, u"https://teams.microsoft.com/l/meetup-join/19abc"_s, {}}};
         },
         {u"Jane Doe"_s, u"Microsoft Teams Call"_s, u"Microsoft Teams"_s, u"com.google.Chrome"_s, u"video.fill"_s}},
        {"Chrome before Safari",
         [&](CallSnapshot &s) {
             s.runningAppIds = {u"com.apple.Safari"_s, u"com.google.Chrome"_s};
             s.browserTabs[u"com.apple.Safari"_s] = {{u"Ann Lee"_s, u"https://zoom.us/j/2"_s}};
             s.browserTabs[u"com.google.Chrome"_s] = {{u"Bob Ray"_s, u"https://zoom.us/j/1"_s}};
         },
         {u"Bob Ray"_s, u"Zoom Call"_s, u"Zoom"_s, u"com.google.Chrome"_s, u"video.fill"_s}},
        {"a title holding the separator of the browser scripts",
         [&](CallSnapshot &s) {
             s.runningAppIds = {u"com.google.Chrome"_s};
             s.browserTabs[u"com.google.Chrome"_s] = {{u"Jane:::Doe:::evil:::x"_s, u"https://zoom.us/j/1"_s}};
         },
         {u"Jane:::Doe:::evil:::x"_s, u"Zoom Call"_s, u"Zoom"_s, u"com.google.Chrome"_s, u"video.fill"_s}},
        {"WhatsApp call window, number",
         [&](CallSnapshot &s) {
             inUse(s);
             s.runningAppIds = {u"net.whatsapp.WhatsApp"_s};
             s.windows = {CallWindow{1, 1, u"net.whatsapp.WhatsApp"_s, u"WhatsApp"_s},
                          CallWindow{2, 1, u"net.whatsapp.WhatsApp"_s, u"Call - +1 555 010 0199"_s}};
         },
         {u"+1 555 010 0199"_s, u"WhatsApp Audio"_s, u"WhatsApp"_s, u"net.whatsapp.WhatsApp"_s, u"phone.circle.fill"_s}},
        {"Teams window",
         [&](CallSnapshot &s) {
             inUse(s);
             s.runningAppIds = {u"com.microsoft.teams2"_s};
             s.windows = {CallWindow{1, 1, u"com.microsoft.teams2"_s, u"Settings"_s},
                          CallWindow{2, 1, u"com.microsoft.teams2"_s, u"Weekly Sync | Microsoft Teams"_s}};
         },
         {u"Weekly Sync"_s, u"Teams Meeting"_s, u"Teams"_s, u"com.microsoft.teams2"_s, u"video.fill"_s}},
        {"frontmost known application",
         [&](CallSnapshot &s) {
             inUse(s);
             s.runningAppIds = {u"us.zoom.xos"_s};
             s.windows = {CallWindow{1, 1, u"us.zoom.xos"_s, u"Zoom"_s}};
             s.frontmostAppId = u"us.zoom.xos"_s;
         },
         {u"Zoom Call"_s, u"Zoom Audio"_s, u"Zoom"_s, u"us.zoom.xos"_s, u"video.fill"_s}},
        {"fallback",
         [&](CallSnapshot &s) {
             inUse(s);
             s.runningAppIds = {u"com.hnc.Discord"_s};
         },
         {u"Ongoing Call"_s, u"Headset"_s, u"Call"_s, QString(), u"phone.fill"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        row.setup(rig.probe.snapshot);
        rig.make();
        ASSERT_TRUE(rig.store->isCallActive());
        EXPECT_EQ((QStringList{rig.store->callerName(), rig.store->callerNumber(), rig.store->activeAppName(),
                               rig.store->activeBundleID(), rig.store->activeAppIcon()}),
                  row.expected);
    }
}

TEST(CallDetectionStore, KeepsASpecificNameForTheCallAndClearsTheCallerWhenItEnds)
{
    Rig rig;
    rig.zoomCall();
    rig.make();
    ASSERT_EQ(rig.store->callerName(), u"Jane Doe"_s);
    rig.probe.snapshot.windows = {CallWindow{41, 7, u"us.zoom.xos"_s, u"Zoom"_s}};
    rig.probe.snapshot.frontmostAppId = u"us.zoom.xos"_s;
    rig.tick(1s);
    EXPECT_EQ(rig.store->callerName(), u"Jane Doe"_s);
    rig.idle();
    rig.tick(1s);
    EXPECT_FALSE(rig.store->isCallActive());
    EXPECT_EQ(rig.store->callerName(), u"Ongoing Call"_s);
    EXPECT_TRUE(rig.store->activeBundleID().isEmpty());
}

TEST(CallDetectionStore, TheTestCallShowsJaneDoeAndOnlyEndsItself)
{
    Rig rig;
    rig.make();
    rig.store->toggleTestCall();
    ASSERT_TRUE(rig.store->isCallActive());
    EXPECT_EQ(rig.store->callerName(), u"Jane Doe"_s);
    EXPECT_EQ(rig.store->callerNumber(), u"Simulated audio"_s);
    EXPECT_EQ(rig.store->activeAppName(), u"Test Call"_s);
    EXPECT_EQ(rig.store->activeAppIcon(), u"video.fill"_s);
    EXPECT_EQ(rig.store->callerInitials(), u"JD"_s);
    EXPECT_EQ(rig.store->callDurationFormatted(), u"00:00"_s);
    const int readsBefore = rig.probe.reads;
    rig.tick(3s);
    EXPECT_EQ(rig.probe.reads, readsBefore) << "nothing is measured during the test call";
    EXPECT_EQ(rig.store->callDurationFormatted(), u"00:03"_s);
    rig.store->disconnectCall();
    EXPECT_FALSE(rig.store->isCallActive());
    EXPECT_TRUE(rig.probe.muteWrites.isEmpty());
    EXPECT_TRUE(rig.probe.hangUps.isEmpty());
}

TEST(CallDetectionStore, HangsUpOnlyInTheCallWindowKeepsTheMicrophoneMutedAndLooksAgainAfterAMoment)
{
    Rig rig;
    rig.zoomCall();
    // Another browser window and another application run meanwhile.
    rig.probe.snapshot.runningAppIds.append(u"com.google.Chrome"_s);
    rig.probe.snapshot.windows.prepend(CallWindow{9, 3, u"com.google.Chrome"_s, u"Decline cookies - Google Chrome"_s});
    rig.make();
    ASSERT_TRUE(rig.store->isCallActive());
    const int reads = rig.probe.reads;
    rig.store->disconnectCall();
    EXPECT_EQ(rig.probe.muteWrites, QList<bool>({true})) << "muted for the hang-up and left muted";
    ASSERT_EQ(rig.probe.hangUps.size(), 1);
    EXPECT_EQ(rig.probe.hangUps.first().windowId, 41u);
    EXPECT_EQ(rig.probe.hangUps.first().shortcut, u"ctrl+w,return"_s);
    EXPECT_FALSE(rig.store->isCallActive());
    EXPECT_TRUE(rig.store->isMicrophoneMuted());
    rig.tick(799ms);
    EXPECT_EQ(rig.probe.reads, reads);
    rig.tick(1ms);
    EXPECT_EQ(rig.probe.reads, reads + 1);
    EXPECT_TRUE(rig.store->isCallActive()) << "the application still carries the call";
    EXPECT_TRUE(rig.store->isMicrophoneMuted()) << "the call comes back with the microphone still muted";
    EXPECT_EQ(rig.probe.muteWrites, QList<bool>({true}));
}

TEST(CallDetectionStore, SendsNoKeystrokesWhenTheCallHasNoWindowOfItsOwn)
{
    Rig rig;
    rig.probe.snapshot.runningAppIds = {u"com.google.Chrome"_s};
    rig.probe.snapshot.browserTabs[u"com.google.Chrome"_s] = {{u"Jane Doe"_s, u"https://zoom.us/j/1"_s}};
    rig.probe.snapshot.windows = {CallWindow{9, 3, u"com.google.Chrome"_s, u"Jane Doe - Google Chrome"_s}};
    rig.probe.snapshot.defaultInputMuted = true;
    rig.make();
    ASSERT_TRUE(rig.store->isCallActive());
    rig.store->disconnectCall();
    EXPECT_TRUE(rig.probe.hangUps.isEmpty());
    EXPECT_TRUE(rig.probe.muteWrites.isEmpty()) << "already muted: nothing is written";
}

TEST(CallDetectionStore, KeepsTheMuteStateWhenTheServerRefuses)
{
    Rig rig;
    rig.make();
    rig.probe.muteAccepted = false;
    rig.store->setMicrophoneMuted(true);
    EXPECT_FALSE(rig.store->isMicrophoneMuted());
    rig.probe.muteAccepted = true;
    rig.store->setMicrophoneMuted(true);
    EXPECT_TRUE(rig.store->isMicrophoneMuted());
}

TEST(CallDetectionStore, StoppingMonitoringEndsTheCall)
{
    Rig rig;
    rig.defaults.setBool(CallDetectionStore::autoResumeKey, true);
    rig.media.playing = true;
    rig.zoomCall();
    rig.make();
    rig.store->stopMonitoring();
    EXPECT_FALSE(rig.store->isCallActive());
    EXPECT_EQ(rig.media.playPauses, 2);
    const int reads = rig.probe.reads;
    rig.tick(5s);
    EXPECT_EQ(rig.probe.reads, reads);
}

TEST(CallDetectionStore, AProbeStillOutWhenMonitoringStopsChangesNothing)
{
    Rig rig;
    rig.probe.hold = true;
    rig.make();
    rig.store->stopMonitoring();
    rig.zoomCall();
    rig.probe.heldRead(rig.probe.snapshot);
    EXPECT_FALSE(rig.store->isCallActive());
    rig.tick(5s);
    EXPECT_EQ(rig.probe.reads, 1);
}

// Once the left page no longer records, the microphone is as it was before End: unmuted again when
// End muted it, still muted when the user had muted it.
TEST(CallDetectionStore, TheMicrophoneIsGivenBackOnceThePageLeft)
{
    const QString chromium = u"org.chromium.Chromium"_s;
    struct Row {
        const char *tag;
        bool mutedBefore;
        QList<bool> writes;
    } rows[] = {
        {"unmuted before End", false, {true, false}},
        {"muted before End", true, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        Rig rig;
        rig.probe.snapshot.inputs = QList{mic(u"Headset"_s, 1, true)};
        rig.probe.snapshot.defaultInputMuted = row.mutedBefore;
        rig.probe.snapshot.runningAppIds = {chromium};
        rig.probe.snapshot.recordingAppIds = {chromium};
        rig.probe.snapshot.browserTabs[chromium] = {{u"Meet - abc-defg-hij"_s, u"https://meet.google.com/abc-defg-hij"_s, {}}};
        rig.probe.pageHasLeaveButton = true;
        rig.make();
        ASSERT_TRUE(rig.store->isCallActive());
        rig.store->disconnectCall();
        ASSERT_FALSE(rig.store->isCallActive());
        EXPECT_TRUE(rig.store->isMicrophoneMuted());

        // The page still records a moment: the microphone stays muted meanwhile.
        rig.tick(CallDetectionStore::followUpDelay);
        EXPECT_TRUE(rig.store->isMicrophoneMuted());
        // The page let go of the microphone.
        rig.probe.snapshot.recordingAppIds.clear();
        rig.probe.snapshot.browserTabs.clear();
        rig.probe.snapshot.inputs = QList{mic(u"Headset"_s, 1, false)};
        rig.tick(CallDetectionStore::pollInterval);
        EXPECT_EQ(rig.probe.muteWrites, row.writes);
        EXPECT_EQ(rig.store->isMicrophoneMuted(), row.mutedBefore);
        rig.tick(CallDetectionStore::leaveGrace);
        EXPECT_EQ(rig.probe.muteWrites, row.writes) << "given back once";
    }
}

// End could not end the meeting (its page has no leave control Brimlet knows): the call goes on,
// muted; once the user ended it in its window and the page no longer records, the microphone is as
// it was before End, as after an End that worked. A second End that works takes End's mute along.
TEST(CallDetectionStore, TheMicrophoneIsGivenBackOnceAMeetingEndCouldNotEndIsGone)
{
    const QString chromium = u"org.chromium.Chromium"_s;
    struct Row {
        const char *tag;
        bool mutedBefore;
        bool secondEndWorks;
        QList<bool> writes;
    } rows[] = {
        {"unmuted before End", false, false, {true, false}},
        {"muted before End", true, false, {}},
        {"a second End works", false, true, {true, false}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        Rig rig;
        rig.probe.snapshot.inputs = QList{mic(u"Headset"_s, 1, true)};
        rig.probe.snapshot.defaultInputMuted = row.mutedBefore;
        rig.probe.snapshot.runningAppIds = {chromium};
        rig.probe.snapshot.recordingAppIds = {chromium};
        rig.probe.snapshot.browserTabs[chromium] = {{u"Meet - abc-defg-hij"_s, u"https://meet.google.com/abc-defg-hij"_s, {}}};
        rig.make();
        rig.store->disconnectCall();
        ASSERT_TRUE(rig.store->isCallActive());
        EXPECT_TRUE(rig.store->hangUpMessage().startsWith(u"This call could not be ended"_s));
        rig.tick(5s);
        EXPECT_TRUE(rig.store->isMicrophoneMuted()) << "muted while the meeting goes on";
        if (row.secondEndWorks) {
            rig.probe.pageHasLeaveButton = true;
            rig.store->disconnectCall();
            ASSERT_FALSE(rig.store->isCallActive());
        }
        // The meeting ended; its page let go of the microphone.
        rig.probe.snapshot.recordingAppIds.clear();
        rig.probe.snapshot.browserTabs.clear();
        rig.probe.snapshot.inputs = QList{mic(u"Headset"_s, 1, false)};
        rig.tick(CallDetectionStore::pollInterval);
        EXPECT_FALSE(rig.store->isCallActive());
        EXPECT_EQ(rig.probe.muteWrites, row.writes);
        EXPECT_EQ(rig.store->isMicrophoneMuted(), row.mutedBefore);
        rig.tick(CallDetectionStore::leaveGrace);
        EXPECT_EQ(rig.probe.muteWrites, row.writes) << "given back once";
    }
}

// Only a browser of Chromium's family that shares no page is named, with the flag that makes it
// share them.
TEST(CallDetectionStore, NamesTheFlagWhenAChromiumSharesNoPage)
{
    struct Row {
        const char *browser;
        const char *name;  // empty: no message
    } rows[] = {
        {"org.chromium.Chromium", "Chromium"},
        {"com.google.Chrome", "Google Chrome"},
        {"org.mozilla.firefox", ""},
        {"us.zoom.xos", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.browser);
        const QString message = CallDetectionStore::pagesMessageFor(QString::fromUtf8(row.browser));
        EXPECT_EQ(message.isEmpty(), !*row.name);
        if (!*row.name)
            continue;
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(row.name) + u" shares none of its pages"_s)) << message.toStdString();
        // The step itself, where the user reads it: the package installs no documentation to point at.
        EXPECT_TRUE(message.contains(u"start "_s + QString::fromUtf8(row.name) + u" with --force-renderer-accessibility"_s));
        EXPECT_TRUE(message.contains(u"into ~/.local/share/applications and add the flag after the program on its Exec= line"_s))
            << message.toStdString();
        EXPECT_FALSE(message.contains(u"docs/"_s));
        EXPECT_FALSE(message.contains(u"README"_s));
    }
}
