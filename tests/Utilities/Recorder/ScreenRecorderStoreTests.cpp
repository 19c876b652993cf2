#include "BrimletProcessSettings.h"
#include "FakeChildProcess.h"
#include "ScreenRecorderStore.h"

#include "DefaultsStore.h"
#include "FakeScreenCastPortal.h"
#include "FakeScreenCatalog.h"
#include "ManualClock.h"
#include "QtScreenCatalog.h"
#include "XdgDesktopScreenCastPortal.h"
#include "XdgPortalRequest.h"
#include "Scheduler.h"

#include <QCoreApplication>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include <QtEndian>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

struct RecorderFixture : ::testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeChildProcessLauncher launcher;
    FakeScreenCatalog screens;
    QTemporaryDir home;
    bool sectionEnabled = true;
    std::unique_ptr<ScreenRecorderStore> store;

    void SetUp() override
    {
        ScreenInfo screen;
        screen.name = QStringLiteral("Screen");
        screen.frame = QRectF(0, 0, 1512, 982);
        screens.setScreens({screen});
        clock.setWallTime(QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9)));
    }

    ScreenRecorderStore &make(const QString &display = QStringLiteral(":7"), ScreenCastPortal *screenCast = nullptr)
    {
        ScreenRecorderStore::Environment environment{launcher,
                                                     scheduler,
                                                     screens,
                                                     [this] { return sectionEnabled; },
                                                     home.filePath(QStringLiteral("Videos/Brimlet Recordings")),
                                                     QStringLiteral("Videos/Brimlet Recordings"),
                                                     QStringLiteral("/usr/bin/ffmpeg"),
                                                     display,
                                                     screenCast};
        store = std::make_unique<ScreenRecorderStore>(environment);
        return *store;
    }

    QString outputPath() const
    {
        return store && !store->outputPath().isEmpty() ? store->outputPath() : launcher.last()->arguments.last();
    }

    // The child began writing the file.
    void begin()
    {
        launcher.last()->say(QStringLiteral("Press [q] to stop, [?] for help"));
    }

    void finishFile(int status, bool writeFile = true)
    {
        if (writeFile) {
            QFile file(outputPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("movie");
        }
        launcher.last()->end(status);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The recording program wrote `bytes` more of the file.
    void grow(const QByteArray &bytes)
    {
        QFile file(outputPath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }
};

// An MP4 box of `type` around `body`.
QByteArray box(const char *type, const QByteArray &body = {})
{
    QByteArray header(4, '\0');
    qToBigEndian<quint32>(quint32(8 + body.size()), header.data());
    return header + QByteArray(type, 4) + body;
}

// A fragmented MP4's start (its header) and one fragment of frames.
const QByteArray movieHeader = box("ftyp", "iso5") + box("moov", box("mvex"));
QByteArray fragment()
{
    return box("moof", box("mfhd")) + box("mdat", QByteArray(64, 'f'));
}

} // namespace

TEST_F(RecorderFixture, startsFFmpegOnTheFirstDisplayIntoANewFile)
{
    ScreenRecorderStore &recorder = make();
    EXPECT_EQ(recorder.message(), QStringLiteral("Recording saves to Videos/Brimlet Recordings."));
    recorder.startRecording();
    EXPECT_TRUE(recorder.isTransitioning());
    FakeChildProcess *child = launcher.last();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->program, QStringLiteral("/usr/bin/ffmpeg"));
    const QString expectedFile = home.filePath(QStringLiteral("Videos/Brimlet Recordings/Brimlet-2025-01-31-140509.mp4"));
    EXPECT_EQ(child->arguments,
              (QStringList{"-hide_banner", "-nostats", "-n", "-f", "x11grab", "-framerate", "30", "-draw_mouse", "1",
                           "-video_size", "1512x982", "-i", ":7+0,0", "-c:v", "libx265", "-preset", "ultrafast",
                           "-x265-params", "keyint=30:min-keyint=30:log-level=error", "-pix_fmt", "yuv420p", "-tag:v",
                           "hvc1", "-movflags", "+frag_keyframe+empty_moov+default_base_moof", "-flush_packets", "1",
                           expectedFile}));
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("Videos/Brimlet Recordings"))).exists());

    // A second press while starting is ignored.
    recorder.toggleRecording();
    EXPECT_EQ(launcher.made.size(), 1);

    begin();
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_FALSE(recorder.isTransitioning());
    EXPECT_EQ(recorder.message(), QStringLiteral("Recording screen\u2026"));

    recorder.toggleRecording();
    EXPECT_EQ(child->written, QByteArrayLiteral("q"));
    EXPECT_TRUE(recorder.isTransitioning());
    finishFile(0);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.isTransitioning());
    EXPECT_EQ(recorder.message(), QStringLiteral("Saved to Brimlet-2025-01-31-140509.mp4"));

    // Another recording in the same second gets a file of its own.
    recorder.startRecording();
    EXPECT_TRUE(outputPath().endsWith(QStringLiteral("Brimlet-2025-01-31-140509-2.mp4")));
}

TEST_F(RecorderFixture, scaledScreensAreGrabbedInDevicePixels)
{
    struct Row {
        const char *tag;
        QRectF frame;  // points
        qreal ratio;
        const char *size, *input;
    } rows[] = {
        {"200 %", {0, 0, 960, 540}, 2, "1920x1080", ":7+0,0"},
        {"150 %, a screen right of another", {1920, 0, 1280, 720}, 1.5, "1920x1080", ":7+1920,0"},
        {"100 %", {0, 0, 1512, 982}, 1, "1512x982", ":7+0,0"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        launcher.made.clear();
        ScreenInfo screen;
        screen.frame = row.frame;
        screen.devicePixelRatio = row.ratio;
        screens.setScreens({screen});
        make().startRecording();
        ASSERT_NE(launcher.last(), nullptr);
        const QStringList arguments = launcher.last()->arguments;
        EXPECT_EQ(arguments.value(arguments.indexOf(u"-video_size"_qs) + 1), QString::fromLatin1(row.size));
        EXPECT_EQ(arguments.value(arguments.indexOf(u"-i"_qs) + 1), QString::fromLatin1(row.input));
    }
}

TEST_F(RecorderFixture, startFailuresLeaveTheStoreIdleWithTheirMessages)
{
    struct Row {
        const char *tag;
        QString display;
        bool noScreen;
        std::function<void(RecorderFixture &)> act;
        QString message;
    };
    const Row rows[] = {
        {"no X11 session", QString(), false, {}, "Recording could not start: screen recording needs an X11 session."},
        {"no display", ":7", true, {}, "No display is available to record."},
        {"FFmpeg cannot be started", ":7", false,
         [](RecorderFixture &f) { Q_EMIT f.launcher.last()->failedToStart(QStringLiteral("No such file or directory")); },
         "Recording could not start: No such file or directory"},
        {"FFmpeg ends before recording", ":7", false,
         [](RecorderFixture &f) {
             f.launcher.last()->say(QStringLiteral(":7: Connection refused"));
             f.launcher.last()->end(1);
         },
         "Recording could not start: :7: Connection refused"},
        {"FFmpeg never begins", ":7", false, [](RecorderFixture &f) { f.clock.advance(10s); },
         "Recording could not start: FFmpeg did not begin recording."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        launcher.made.clear();
        if (row.noScreen)
            screens.setScreens({});
        ScreenRecorderStore &recorder = make(row.display);
        recorder.startRecording();
        if (row.act)
            row.act(*this);
        EXPECT_FALSE(recorder.isRecording());
        EXPECT_FALSE(recorder.isTransitioning());
        EXPECT_EQ(recorder.message(), row.message);
        if (FakeChildProcess *child = launcher.last(); child && QString(row.tag) == QStringLiteral("FFmpeg never begins")) {
            EXPECT_TRUE(child->killed);
        }
        SetUp();
    }
}

TEST_F(RecorderFixture, disabledSectionAndIdleStopDoNothing)
{
    ScreenRecorderStore &recorder = make();
    const QString message = recorder.message();
    sectionEnabled = false;
    recorder.startRecording();
    EXPECT_TRUE(launcher.made.isEmpty());
    EXPECT_EQ(recorder.message(), message);
    recorder.stopRecording();
    EXPECT_FALSE(recorder.isTransitioning());
}

TEST_F(RecorderFixture, aSectionSwitchedOffDuringTheStartStopsTheNewRecording)
{
    ScreenRecorderStore &recorder = make();
    recorder.startRecording();
    sectionEnabled = false;
    begin();
    EXPECT_TRUE(recorder.isTransitioning());
    EXPECT_EQ(launcher.last()->written, QByteArrayLiteral("q"));
    finishFile(0);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(recorder.message().startsWith(QStringLiteral("Saved to ")));
}

TEST_F(RecorderFixture, aFailedStopIsReportedAndNeverCalledSaved)
{
    struct Row {
        const char *tag;
        std::function<void(RecorderFixture &)> act;
        QString message;
        bool killed;
    };
    const Row rows[] = {
        {"FFmpeg fails while finishing the file",
         [](RecorderFixture &f) {
             f.launcher.last()->say(QStringLiteral("Error writing trailer: No space left on device"));
             f.finishFile(1);
         },
         "Recording could not stop cleanly: Error writing trailer: No space left on device", false},
        {"no file was written", [](RecorderFixture &f) { f.finishFile(0, false); },
         "Recording could not stop cleanly: FFmpeg wrote no file.", false},
        {"FFmpeg is stuck before its first whole second",
         [](RecorderFixture &f) {
             f.grow(movieHeader);
             f.clock.advance(ScreenRecorderStore::stopLimit);  // it wrote: waited for
             f.clock.advance(ScreenRecorderStore::stopLimit);
         },
         "Recording could not stop cleanly: FFmpeg did not finish the file in time.", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        launcher.made.clear();
        ScreenRecorderStore &recorder = make();
        recorder.startRecording();
        begin();
        recorder.stopRecording();
        QPointer<FakeChildProcess> child = launcher.last();
        row.act(*this);
        EXPECT_EQ(recorder.message(), row.message);
        EXPECT_FALSE(recorder.isRecording());
        EXPECT_FALSE(recorder.isTransitioning());
        if (child) {
            EXPECT_EQ(child->killed, row.killed);
        }
        SetUp();
    }
}

// A stop on a busy machine: the panel soon says the file is being finished, the encoder is waited
// for while the file grows, and one that has to be ended leaves its whole fragments, which are saved.
TEST_F(RecorderFixture, aSlowStopIsWaitedForAndAStuckOneKeepsWhatWasRecorded)
{
    struct Row {
        const char *tag;
        int secondsGrowing;  // seconds of stopLimit, each with a new fragment
        bool endsItself;
        bool killed;
        QString message;
    };
    const QString name = QStringLiteral("Brimlet-2025-01-31-140509.mp4");
    const Row rows[] = {
        {"FFmpeg finishes while the file grows", 3, true, false, "Saved to " + name},
        {"FFmpeg stops writing", 2, false, true,
         "Saved to " + name + " (FFmpeg did not finish in time: the last second may be missing)"},
        {"FFmpeg writes for longer than a stop may last", 100, false, true,
         "Saved to " + name + " (FFmpeg did not finish in time: the last second may be missing)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        SetUp();
        launcher.made.clear();
        ScreenRecorderStore &recorder = make();
        recorder.startRecording();
        begin();
        grow(movieHeader + fragment());
        recorder.stopRecording();
        QPointer<FakeChildProcess> child = launcher.last();
        clock.advance(ScreenRecorderStore::stopNoticeDelay - 1ms);
        EXPECT_EQ(recorder.message(), QStringLiteral("Recording screen\u2026")) << "a quick stop says nothing new";
        clock.advance(1ms);
        EXPECT_EQ(recorder.message(), QStringLiteral("Finishing the recording\u2026"));
        Duration waited = ScreenRecorderStore::stopNoticeDelay;
        for (int period = 0; period < row.secondsGrowing && child && !child->killed; ++period) {
            grow(fragment());
            clock.advance(ScreenRecorderStore::stopLimit);
            waited += ScreenRecorderStore::stopLimit;
            EXPECT_TRUE(recorder.isTransitioning() || child->killed);
        }
        if (row.endsItself) {
            ASSERT_TRUE(child && !child->killed);
            child->end(0);
        } else if (child && !child->killed) {
            clock.advance(ScreenRecorderStore::stopLimit);
            waited += ScreenRecorderStore::stopLimit;
        }
        EXPECT_EQ(child && child->killed, row.killed);
        EXPECT_LE(waited, ScreenRecorderStore::stopCeiling + ScreenRecorderStore::stopLimit);
        EXPECT_FALSE(recorder.isTransitioning());
        EXPECT_FALSE(recorder.isRecording());
        EXPECT_EQ(recorder.message(), row.message);
        EXPECT_EQ(scheduler.pendingCount(), 0);
        store.reset();
        QFile::remove(home.filePath(QStringLiteral("Videos/Brimlet Recordings/") + name));
    }
}

TEST(ScreenRecorderStore, aFileHoldsAWholeFragmentOnlyWithItsHeaderAndAllOfAFragmentsFrames)
{
    QByteArray longFrames(16, '\0');
    qToBigEndian<quint32>(1, longFrames.data());
    memcpy(longFrames.data() + 4, "mdat", 4);
    qToBigEndian<quint64>(16 + 32, longFrames.data() + 8);
    longFrames += QByteArray(32, 'f');
    const QByteArray cutShort = box("moof") + box("mdat", QByteArray(64, 'f')).left(40);
    struct Row {
        const char *tag;
        QByteArray bytes;
        bool whole;
    } rows[] = {
        {"a header and a fragment", movieHeader + fragment(), true},
        {"a fragment, then one cut short", movieHeader + fragment() + cutShort, true},
        {"frames with a 64-bit length", movieHeader + box("moof") + longFrames, true},
        {"a header alone (ended within the first second)", movieHeader, false},
        {"a fragment cut short", movieHeader + cutShort, false},
        {"frames without a header", box("ftyp") + fragment(), false},
        {"not a movie", "movie", false},
        {"empty", {}, false},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("movie.mp4"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.bytes);
        file.close();
        EXPECT_EQ(ScreenRecorderStore::holdsWholeFragment(path), row.whole);
    }
    EXPECT_FALSE(ScreenRecorderStore::holdsWholeFragment(folder.filePath(QStringLiteral("missing.mp4"))));
}

TEST_F(RecorderFixture, aRecordingThatEndsByItselfIsReportedAndANewOneWorks)
{
    ScreenRecorderStore &recorder = make();
    recorder.startRecording();
    begin();
    launcher.last()->say(QStringLiteral("Can't get X11 image: display closed"));
    launcher.last()->end(1);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.message(), QStringLiteral("Recording failed: Can't get X11 image: display closed"));
    recorder.startRecording();
    begin();
    EXPECT_TRUE(recorder.isRecording());
}

namespace {

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(value, bytes.data());
    return bytes;
}

QByteArray fullBox(const char *type, quint32 flags, const QByteArray &body)
{
    return box(type, bigEndian32(flags) + body);
}

// The header of a movie as FFmpeg writes it in fragments: one video track (number 1) in the time
// scale 15360, its frames 512 long (1/30 s) unless a fragment says otherwise.
const QByteArray timedMovieHeader = box("ftyp", "iso5")
    + box("moov",
          box("trak",
              fullBox("tkhd", 3, bigEndian32(0) + bigEndian32(0) + bigEndian32(1) + QByteArray(68, '\0'))
                  + box("mdia",
                        fullBox("mdhd", 0, bigEndian32(0) + bigEndian32(0) + bigEndian32(15360) + bigEndian32(0)
                                               + QByteArray(4, '\0'))
                            + fullBox("hdlr", 0, bigEndian32(0) + "vide" + QByteArray(13, '\0'))))
              + box("mvex", fullBox("trex", 0, bigEndian32(1) + bigEndian32(1) + bigEndian32(512) + QByteArray(8, '\0'))));

// One fragment of `frames` frames of the default length, or of the lengths given.
QByteArray timedFragment(quint32 frames, const QList<quint32> &lengths = {})
{
    QByteArray run = bigEndian32(frames) + bigEndian32(0);  // the count, the data's offset
    for (quint32 length : lengths)
        run += bigEndian32(length);
    const quint32 runFlags = 0x01 | (lengths.isEmpty() ? 0 : 0x100);
    return box("moof", fullBox("mfhd", 0, bigEndian32(1))
                           + box("traf", fullBox("tfhd", 0x020000, bigEndian32(1)) + fullBox("trun", runFlags, run)))
        + box("mdat", QByteArray(int(frames) * 8, 'f'));
}

} // namespace

// A machine too busy to capture every moment records less than the time that passed: a file short
// by more than a second (or a tenth) says how much it holds, never just "Saved".
TEST_F(RecorderFixture, aFileThatHoldsLessThanWasRecordedSaysHowMuch)
{
    const QString saved = QStringLiteral("Saved to Brimlet-2025-01-31-140509.mp4");
    const auto shortOf = [&saved](const char *held, const char *recorded) {
        return saved + QStringLiteral(", but it holds only %1 s of the %2 s recorded: the computer was too busy to "
                                      "capture the rest.").arg(QLatin1String(held), QLatin1String(recorded));
    };
    struct Row {
        const char *tag;
        Duration recorded;
        QByteArray frames;
        QString message;
    };
    const Row rows[] = {
        {"50 frames of a 7 s recording", 7s, timedFragment(30) + timedFragment(20), shortOf("1.7", "7.0")},
        {"all of it", 2s, timedFragment(30) + timedFragment(30), saved},
        {"short by less than a second", 3s, timedFragment(30) + timedFragment(30) + timedFragment(10), saved},
        {"a long one short by less than a tenth", 100s, timedFragment(2790), saved},
        {"a long one short by more", 100s, timedFragment(2600), shortOf("86.7", "100.0")},
        {"frames of their own lengths", 6s, timedFragment(3, {15360, 15360, 15360}), shortOf("3.0", "6.0")},
        {"a last fragment cut short counts nothing", 5s, timedFragment(90) + timedFragment(30).left(60), shortOf("3.0", "5.0")},
        {"a header alone", 5s, {}, shortOf("0.0", "5.0")},
        {"a file without a timed header", 7s, fragment(), saved},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        SetUp();
        launcher.made.clear();
        ScreenRecorderStore &recorder = make();
        recorder.startRecording();
        begin();
        clock.advance(row.recorded);
        grow((row.tag == std::string_view("a file without a timed header") ? movieHeader : timedMovieHeader) + row.frames);
        recorder.stopRecording();
        clock.advance(2s);  // the stop takes its time: it is no time recorded
        launcher.last()->end(0);
        EXPECT_EQ(recorder.message(), row.message);
        EXPECT_FALSE(recorder.isRecording());
        store.reset();
        QFile::remove(home.filePath(QStringLiteral("Videos/Brimlet Recordings/Brimlet-2025-01-31-140509.mp4")));
    }
}

namespace {

// A Wayland session: no X display, the desktop's screen sharing instead.
struct SharedScreenFixture : RecorderFixture {
    FakeScreenCastPortal portal;
    QFile remote{QStringLiteral("/dev/null")};

    ScreenRecorderStore &makeShared() { return make(QString(), &portal); }
    QString expectedPath() const
    {
        return home.filePath(QStringLiteral("Videos/Brimlet Recordings/Brimlet-2025-01-31-140509.mp4"));
    }
    ScreenCastPortal::Result shared(quint32 node = 42)
    {
        if (!remote.isOpen()) {
            EXPECT_TRUE(remote.open(QIODevice::ReadOnly));
        }
        ScreenCastPortal::Result result;
        result.outcome = ScreenCastPortal::Result::Outcome::started;
        result.remote = QDBusUnixFileDescriptor(remote.handle());
        result.node = node;
        result.size = QSize(1512, 982);
        return result;
    }
    // gst-launch-1.0 -v's line once the muxer has its first frame.
    void beginShared()
    {
        launcher.last()->say(QStringLiteral("/GstPipeline:pipeline0/GstFileSink:file.GstPad:sink: caps = video/quicktime, variant=(string)iso"));
    }
};

} // namespace

TEST_F(SharedScreenFixture, theDesktopsSharedMonitorIsRecordedByGStreamerAndFinishedOnAnInterrupt)
{
    ScreenRecorderStore &recorder = makeShared();
    recorder.startRecording();
    ASSERT_EQ(portal.starts.size(), 1u);
    EXPECT_TRUE(launcher.made.isEmpty());  // nothing runs before the desktop shares a screen
    EXPECT_TRUE(recorder.isTransitioning());
    EXPECT_EQ(recorder.message(), QStringLiteral("Waiting for the desktop's screen-sharing dialog\u2026"));
    recorder.toggleRecording();  // the desktop's dialog is open: nothing
    EXPECT_EQ(portal.starts.size(), 1u);

    portal.answerLast(shared(42));
    FakeChildProcess *child = launcher.last();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->program, QStringLiteral("/usr/bin/gst-launch-1.0"));
    EXPECT_EQ(child->arguments, ScreenRecorderStore::gstreamerArguments(42, expectedPath()));
    EXPECT_TRUE(child->options.outputLines);
    // The child gets the desktop's PipeWire connection itself, not a copy the store closes.
    EXPECT_GE(child->options.passedDescriptor, 0);
    EXPECT_NE(::fcntl(child->options.passedDescriptor, F_GETFD), -1);
    // Other lines of gst-launch's report do not count as the start.
    child->say(QStringLiteral("Setting pipeline to PLAYING ..."));
    EXPECT_FALSE(recorder.isRecording());
    beginShared();
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(recorder.message(), QStringLiteral("Recording screen\u2026"));
    EXPECT_EQ(portal.closes, 0);

    recorder.toggleRecording();
    EXPECT_EQ(child->interrupts, 1);
    EXPECT_TRUE(child->written.isEmpty());
    EXPECT_EQ(portal.closes, 0);  // the stream stays until the file is finished
    finishFile(0);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.message(), QStringLiteral("Saved to Brimlet-2025-01-31-140509.mp4"));
    EXPECT_EQ(portal.closes, 1);
    EXPECT_FALSE(portal.open);
}

// The desktop's chooser is asked once: its answer's token is kept with the user's settings and
// handed back at the next recording, and each new token replaces the used one.
TEST_F(SharedScreenFixture, theDesktopsAnswerIsKeptInTheSettingsAndReused)
{
    DefaultsStore settings;
    ScreenRecorderStore::Environment environment{launcher, scheduler, screens, [] { return true; },
                                                 home.filePath(QStringLiteral("Videos/Brimlet Recordings")),
                                                 QStringLiteral("Videos/Brimlet Recordings"),
                                                 QStringLiteral("/usr/bin/ffmpeg"), QString(), &portal};
    environment.settings = &settings;
    store = std::make_unique<ScreenRecorderStore>(environment);
    struct Row {
        const char *tag;
        QString answered;  // the token of the desktop's answer
        QString kept;      // then in the settings
        QString waiting;   // the panel's line while the desktop answers
    } rows[] = {
        {"first recording: the chooser", "first", "first", "Waiting for the desktop's screen-sharing dialog\u2026"},
        {"the choice reused", "second", "second", "Waiting for the desktop to share the screen\u2026"},
        {"a desktop that keeps no choice", "", "", "Waiting for the desktop to share the screen\u2026"},
        {"asked again", "third", "third", "Waiting for the desktop's screen-sharing dialog\u2026"},
    };
    QString expectedToken;
    int minute = 10;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        clock.setWallTime(QDateTime(QDate(2025, 1, 31), QTime(14, minute++, 0)));
        store->startRecording();
        ASSERT_FALSE(portal.tokens.empty());
        EXPECT_EQ(portal.tokens.back(), expectedToken);
        EXPECT_EQ(store->message(), row.waiting);
        ScreenCastPortal::Result answer = shared();
        answer.restoreToken = row.answered;
        portal.answerLast(answer);
        EXPECT_EQ(settings.string(ScreenRecorderStore::restoreTokenKey).value_or(QString()), row.kept);
        EXPECT_EQ(settings.contains(ScreenRecorderStore::restoreTokenKey), !row.kept.isEmpty());
        beginShared();
        store->stopRecording();
        finishFile(0);
        EXPECT_TRUE(store->message().startsWith(QStringLiteral("Saved to "))) << store->message().toStdString();
        expectedToken = row.kept;
    }
    // A declined chooser leaves the kept choice alone.
    store->startRecording();
    portal.answerLast({ScreenCastPortal::Result::Outcome::cancelled, {}, 0, {}, {}, {}});
    EXPECT_EQ(settings.string(ScreenRecorderStore::restoreTokenKey).value_or(QString()), QStringLiteral("third"));
}

TEST_F(SharedScreenFixture, aDeclinedOrFailedShareRecordsNothingAndSaysWhy)
{
    using Outcome = ScreenCastPortal::Result::Outcome;
    struct Row {
        const char *tag;
        std::function<void(SharedScreenFixture &)> act;
        QString message;
    };
    const Row rows[] = {
        {"the user cancels the dialog", [](SharedScreenFixture &f) { f.portal.answerLast({Outcome::cancelled, {}, 0, {}, {}}); },
         "Recording could not start: the screen sharing was cancelled."},
        {"the desktop refuses",
         [](SharedScreenFixture &f) { f.portal.answerLast({Outcome::failed, {}, 0, {}, "the desktop did not share the screen"}); },
         "Recording could not start: the desktop did not share the screen."},
        {"no portal", [](SharedScreenFixture &f) { f.portal.answerLast({Outcome::unavailable, {}, 0, {}, {}}); },
         "Recording could not start: this desktop offers no screen sharing (xdg-desktop-portal)."},
        {"the dialog is never answered", [](SharedScreenFixture &f) { f.clock.advance(ScreenRecorderStore::shareLimit); },
         "Recording could not start: the desktop did not share the screen in time."},
        {"gst-launch-1.0 is missing",
         [](SharedScreenFixture &f) {
             f.portal.answerLast(f.shared());
             Q_EMIT f.launcher.last()->failedToStart(QStringLiteral("execvp: No such file or directory"));
         },
         "Recording could not start: execvp: No such file or directory"},
        {"the pipeline fails before a frame",
         [](SharedScreenFixture &f) {
             f.portal.answerLast(f.shared());
             QFile(f.expectedPath()).open(QIODevice::WriteOnly);  // filesink opened it
             f.launcher.last()->say(QStringLiteral("ERROR: from element /GstPipeline:pipeline0/GstPipeWireSrc:pipewiresrc0: "
                                                   "stream error: no more input formats"));
             f.launcher.last()->say(QStringLiteral("Execution ended after 0:00:00.01"));
             f.launcher.last()->end(1);
         },
         "Recording could not start: stream error: no more input formats"},
        {"an encoder is missing",
         [](SharedScreenFixture &f) {
             f.portal.answerLast(f.shared());
             f.launcher.last()->say(QStringLiteral("WARNING: erroneous pipeline: no element \"x265enc\""));
             f.launcher.last()->end(1);
         },
         "Recording could not start: erroneous pipeline: no element \"x265enc\""},
        {"no frame comes",
         [](SharedScreenFixture &f) {
             f.portal.answerLast(f.shared());
             f.clock.advance(ScreenRecorderStore::startLimit);
         },
         "Recording could not start: GStreamer did not begin recording."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        SetUp();  // the same wall time, so the same file name, for each row
        launcher.made.clear();
        portal.starts.clear();
        portal.closes = 0;
        ScreenRecorderStore &recorder = makeShared();
        recorder.startRecording();
        row.act(*this);
        EXPECT_FALSE(recorder.isRecording());
        EXPECT_FALSE(recorder.isTransitioning());
        EXPECT_EQ(recorder.message(), row.message);
        EXPECT_FALSE(portal.open);
        EXPECT_FALSE(QFileInfo::exists(expectedPath())) << recorder.message().toStdString();
        if (FakeChildProcess *child = launcher.last(); child && child->running) {
            EXPECT_TRUE(child->killed);
        }
        // A late answer of the desktop starts nothing.
        if (!portal.starts.empty() && portal.starts.back())
            portal.answerLast(shared());
        EXPECT_LE(launcher.made.size(), 1);
        store.reset();
    }
}

TEST_F(SharedScreenFixture, theDesktopEndingTheShareFinishesTheFile)
{
    ScreenRecorderStore &recorder = makeShared();
    recorder.startRecording();
    portal.answerLast(shared());
    beginShared();
    ASSERT_TRUE(recorder.isRecording());
    portal.endByDesktop();
    EXPECT_EQ(launcher.last()->interrupts, 1);
    EXPECT_TRUE(recorder.isTransitioning());
    finishFile(0);
    EXPECT_EQ(recorder.message(), QStringLiteral("Saved to Brimlet-2025-01-31-140509.mp4"));

    // GStreamer stuck without its stream: killed soon, its fragments kept.
    clock.setWallTime(QDateTime(QDate(2025, 1, 31), QTime(14, 6, 0)));
    recorder.startRecording();
    portal.answerLast(shared());
    beginShared();
    grow(movieHeader + fragment());
    portal.endByDesktop();
    clock.advance(ScreenRecorderStore::endedShareLimit);
    EXPECT_TRUE(launcher.last()->killed);
    EXPECT_FALSE(recorder.isTransitioning());
    EXPECT_EQ(recorder.message(), QStringLiteral("Saved to Brimlet-2025-01-31-140600.mp4 (the desktop ended the screen sharing)"));
}

// GNOME's stream: GStreamer, interrupted, did not get to the end of the stream. Ended once the
// file stopped growing, its whole fragments are the saved recording.
TEST_F(SharedScreenFixture, aGStreamerThatDoesNotFinishIsEndedAndItsFragmentsSaved)
{
    ScreenRecorderStore &recorder = makeShared();
    recorder.startRecording();
    portal.answerLast(shared());
    beginShared();
    grow(movieHeader + fragment());
    recorder.stopRecording();
    QPointer<FakeChildProcess> child = launcher.last();
    EXPECT_EQ(child->interrupts, 1);
    grow(fragment());  // the encoder's last frames
    clock.advance(ScreenRecorderStore::stopLimit);
    EXPECT_FALSE(child->killed);
    clock.advance(ScreenRecorderStore::stopLimit);
    EXPECT_TRUE(child->killed);
    EXPECT_FALSE(recorder.isTransitioning());
    EXPECT_EQ(recorder.message(), QStringLiteral("Saved to Brimlet-2025-01-31-140509.mp4 (GStreamer did not finish in "
                                                 "time: the last second may be missing)"));
    EXPECT_EQ(portal.closes, 1);
}

TEST_F(SharedScreenFixture, quittingWhileRecordingInterruptsGStreamerAndClosesTheShare)
{
    ScreenRecorderStore &recorder = makeShared();
    recorder.startRecording();
    portal.answerLast(shared());
    beginShared();
    store.reset();
    // An interrupt, not FFmpeg's "q", and the child ended before it went.
    EXPECT_EQ(launcher.finishRequests, QList<QByteArray>{QByteArray()});
    EXPECT_EQ(portal.closes, 1);
}

TEST_F(SharedScreenFixture, quittingWhileTheDesktopsDialogIsOpenClosesTheSessionAndIgnoresItsAnswer)
{
    makeShared().startRecording();
    ASSERT_EQ(portal.starts.size(), 1u);
    store.reset();
    EXPECT_EQ(portal.closes, 1);
    EXPECT_FALSE(portal.starts.back());  // the store's answer went with the session
}

TEST(ScreenRecorderStore, gstreamersFileNameIsQuotedForItsPipelineDescription)
{
    const QStringList arguments = ScreenRecorderStore::gstreamerArguments(7, QStringLiteral("/home/a \"b\" ! c\\d/x.mp4"));
    EXPECT_EQ(arguments.mid(0, 6), (QStringList{"--no-fault", "-e", "-v", "pipewiresrc", "fd=3", "path=7"}));
    EXPECT_EQ(arguments.last(), QStringLiteral("location=\"/home/a \\\"b\\\" ! c\\\\d/x.mp4\""));
}

TEST(ScreenRecorderStore, fileNamesUseLocalTimeAndNeverRepeat)
{
    const QDateTime start(QDate(2024, 3, 9), QTime(7, 4, 5));
    QStringList taken;
    const auto exists = [&taken](const QString &name) { return taken.contains(name); };
    EXPECT_EQ(ScreenRecorderStore::fileName(start, exists), QStringLiteral("Brimlet-2024-03-09-070405.mp4"));
    taken << QStringLiteral("Brimlet-2024-03-09-070405.mp4") << QStringLiteral("Brimlet-2024-03-09-070405-2.mp4");
    EXPECT_EQ(ScreenRecorderStore::fileName(start, exists), QStringLiteral("Brimlet-2024-03-09-070405-3.mp4"));
}

// Records the screens' first screen on the script's Xvfb through the real FFmpeg, from start to
// stop; the saved file and the recorder's last message. The file is empty when recording failed.
std::pair<QString, QString> recordOnXvfb(ScreenCatalog &screens, const QTemporaryDir &home)
{
    QtChildProcessLauncher launcher;
    ScreenRecorderStore::Environment environment{launcher,
                                                 Scheduler::shared(),
                                                 screens,
                                                 [] { return true; },
                                                 home.filePath(QStringLiteral("Videos/Brimlet Recordings")),
                                                 QStringLiteral("Videos/Brimlet Recordings"),
                                                 QStringLiteral("/usr/bin/ffmpeg"),
                                                 qEnvironmentVariable("DISPLAY")};
    ScreenRecorderStore recorder(environment);
    recorder.startRecording();
    if (!QTest::qWaitFor([&] { return !recorder.isTransitioning(); }, 15000) || !recorder.isRecording())
        return {QString(), recorder.message()};
    const QString path = recorder.outputPath();
    recorder.stopRecording();
    if (!QTest::qWaitFor([&] { return !recorder.isTransitioning(); }, 15000))
        return {QString(), recorder.message()};
    return {path, recorder.message()};
}

// A real second of an Xvfb screen through FFmpeg, read back by ffprobe.
TEST(ScreenRecorderOnXvfb, recordsTheScreenAsHevcVideo)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_RECORDER_XVFB"))
        GTEST_SKIP() << "runs on the Xvfb server of its script";
    QTemporaryDir home;
    FakeScreenCatalog screens;
    ScreenInfo screen;
    screen.frame = QRectF(0, 0, 320, 240);
    screens.setScreens({screen});
    const auto [path, message] = recordOnXvfb(screens, home);
    ASSERT_FALSE(path.isEmpty()) << message.toStdString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Saved to Brimlet-"))) << message.toStdString();

    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                            "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", path});
    ASSERT_TRUE(probe.waitForFinished(15000));
    const QStringList fields = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(u',');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields.mid(0, 3), (QStringList{"hevc", "320", "240"}));
    // Frames written between the start and the stop, all of them playable.
    EXPECT_GE(fields[3].toInt(), 1);
}

// Quitting (or logging out) mid-recording destroys the store: FFmpeg is asked to finish and the
// file it leaves is playable.
TEST(ScreenRecorderOnXvfb, quittingWhileRecordingLeavesAPlayableFile)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_RECORDER_XVFB"))
        GTEST_SKIP() << "runs on the Xvfb server of its script";
    QTemporaryDir home;
    FakeScreenCatalog screens;
    ScreenInfo screen;
    screen.frame = QRectF(0, 0, 320, 240);
    screens.setScreens({screen});
    QtChildProcessLauncher launcher;
    QString path;
    {
        ScreenRecorderStore recorder({launcher, Scheduler::shared(), screens, [] { return true; },
                                      home.filePath(QStringLiteral("Videos/Brimlet Recordings")),
                                      QStringLiteral("Videos/Brimlet Recordings"), QStringLiteral("/usr/bin/ffmpeg"),
                                      qEnvironmentVariable("DISPLAY")});
        recorder.startRecording();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.isTransitioning(); }, 15000));
        ASSERT_TRUE(recorder.isRecording()) << recorder.message().toStdString();
        path = recorder.outputPath();
    }  // the program quits
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                            "stream=codec_name,width,height", "-of", "csv=p=0", path});
    ASSERT_TRUE(probe.waitForFinished(15000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), QStringLiteral("hevc,320,240"));
}

// The whole screen of the script's Xvfb, found through Qt's screens with a scale factor set
// (QT_SCALE_FACTOR=2 from the test's environment): Qt's geometry is half the X screen.
TEST(ScreenRecorderOnScaledXvfb, recordsTheWholeScreen)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_RECORDER_XVFB") || QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "runs on the Xvfb server of its script, on Qt's X11 platform";
    QScreen *primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    ASSERT_EQ(primary->devicePixelRatio(), 2.0);
    EXPECT_EQ(primary->geometry().size(), QSize(320, 180));
    QTemporaryDir home;
    const auto [path, message] = recordOnXvfb(*QtScreenCatalog::shared(), home);
    ASSERT_FALSE(path.isEmpty()) << message.toStdString();

    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of", "csv=p=0", path});
    ASSERT_TRUE(probe.waitForFinished(15000));
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), QStringLiteral("640,360"));
}

namespace {

// The portal stand-in of run-with-pipewire.sh: the code its Start answers with, and its sessions.
struct PortalStandIn {
    // The recording program stands in for brimlet before the portal: it carries brimlet's settings.
    PortalStandIn() { EXPECT_TRUE(applyBrimletProcessSettings()); }
    QDBusInterface control{XdgPortalRequest::service, XdgPortalRequest::path,
                           QStringLiteral("app.fenwold.brimlet.test.ScreenCast")};
    void endSessions() { EXPECT_TRUE(control.call(QStringLiteral("EndSessions")).type() == QDBusMessage::ReplyMessage); }
    void answerStartWith(uint code) { EXPECT_TRUE(control.call(QStringLiteral("SetStartResponse"), code).type() == QDBusMessage::ReplyMessage); }
    // Starts that showed the chooser, and those a restore token answered.
    std::pair<uint, uint> choosers()
    {
        const QDBusMessage reply = control.call(QStringLiteral("Choosers"));
        if (reply.arguments().size() != 2)
            return {99, 99};
        return {reply.arguments().at(0).toUInt(), reply.arguments().at(1).toUInt()};
    }
    // Sessions open now, and those their owner closed.
    std::pair<uint, uint> sessions()
    {
        const QDBusMessage reply = control.call(QStringLiteral("Sessions"));
        if (reply.arguments().size() != 2)
            return {99, 99};
        return {reply.arguments().at(0).toUInt(), reply.arguments().at(1).toUInt()};
    }
};

struct PipeWireRecording {
    QTemporaryDir home;
    FakeScreenCatalog screens;
    QtChildProcessLauncher launcher;
    XdgDesktopScreenCastPortal portal;
    std::unique_ptr<ScreenRecorderStore> recorder;

    explicit PipeWireRecording(DefaultsStore *settings = nullptr)
    {
        ScreenInfo screen;
        screen.frame = QRectF(0, 0, 1280, 720);
        screens.setScreens({screen});
        ScreenRecorderStore::Environment environment{
            launcher, Scheduler::shared(), screens, [] { return true; }, folder(),
            QStringLiteral("Videos/Brimlet Recordings"), QStringLiteral("/usr/bin/ffmpeg"), QString(), &portal};
        environment.settings = settings;
        recorder = std::make_unique<ScreenRecorderStore>(environment);
    }
    QString folder() const { return home.filePath(QStringLiteral("Videos/Brimlet \"Recordings\"")); }
    // Started: GStreamer muxes its first frame.
    bool start()
    {
        recorder->startRecording();
        return QTest::qWaitFor([&] { return !recorder->isTransitioning(); }, 30000) && recorder->isRecording();
    }
    // Started and recording, with the file grown past its first frames.
    bool startAndRecord()
    {
        if (!start())
            return false;
        const QString path = recorder->outputPath();
        return QTest::qWaitFor([&] { return QFileInfo(path).size() >= 16 * 1024; }, 30000);
    }
};

// ffprobe's codec, width, height and frame count of a file's video; empty when unreadable.
QStringList probeVideo(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                            "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return {};
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(u',');
}

// With BRIMLET_RECORDER_SHOT set: a picture of the island's recorder panel as it is now, there.
void picturePanel(ScreenRecorderStore &recorder)
{
    const QString path = qEnvironmentVariable("BRIMLET_RECORDER_SHOT");
    if (path.isEmpty())
        return;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Recorder/IslandScreenRecorderView.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("recorder"), QVariant::fromValue(&recorder)}, {QStringLiteral("width"), 420}}));
    auto *view = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    QQuickWindow window;
    window.setColor(QColor(24, 24, 24));
    view->setParentItem(window.contentItem());
    view->setPosition(QPointF(18, 18));
    window.resize(456, int(view->implicitHeight()) + 36);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.grabWindow().save(path)) << path.toStdString();
}

QStringList sourceSize()
{
    return qEnvironmentVariable("BRIMLET_RECORDER_PIPEWIRE").split(u'x');
}

} // namespace

// The whole way on Wayland: the portal's session, its PipeWire node read by gst-launch-1.0 through
// the connection the portal handed over, the file finished on Stop and read back by ffprobe.
TEST(ScreenRecorderOnPipeWire, recordsTheSharedNodeAndClosesTheSession)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_RECORDER_PIPEWIRE"))
        GTEST_SKIP() << "runs beside the PipeWire daemon and portal of its script";
    PortalStandIn standIn;
    standIn.answerStartWith(0);
    PipeWireRecording recording;
    ASSERT_TRUE(recording.startAndRecord()) << recording.recorder->message().toStdString();
    EXPECT_EQ(standIn.sessions(), std::make_pair(1u, 0u));
    picturePanel(*recording.recorder);
    const QString path = recording.recorder->outputPath();
    recording.recorder->stopRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recording.recorder->isTransitioning(); }, 30000));
    EXPECT_EQ(recording.recorder->message(), QStringLiteral("Saved to ") + QFileInfo(path).fileName());
    const QStringList video = probeVideo(path);
    ASSERT_EQ(video.size(), 4) << path.toStdString();
    EXPECT_EQ(video.mid(0, 3), QStringList{"hevc"} + sourceSize());
    EXPECT_GE(video[3].toInt(), 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return standIn.sessions() == std::make_pair(0u, 1u); }, 10000));
}

TEST(ScreenRecorderOnPipeWire, quittingWhileRecordingLeavesAPlayableFileAndClosesTheSession)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_RECORDER_PIPEWIRE"))
        GTEST_SKIP() << "runs beside the PipeWire daemon and portal of its script";
    PortalStandIn standIn;
    standIn.answerStartWith(0);
    const auto [openBefore, closedBefore] = standIn.sessions();
    PipeWireRecording recording;
    ASSERT_TRUE(recording.startAndRecord()) << recording.recorder->message().toStdString();
    const QString path = recording.recorder->outputPath();
    recording.recorder.reset();  // the program quits
    const QStringList video = probeVideo(path);
    ASSERT_EQ(video.size(), 4) << path.toStdString();
    EXPECT_EQ(video.mid(0, 3), QStringList{"hevc"} + sourceSize());
    EXPECT_TRUE(QTest::qWaitFor([&] { return standIn.sessions() == std::make_pair(openBefore, closedBefore + 1); }, 10000));
}

// The user stops sharing from the desktop's own controls: the file is kept, playable.
TEST(ScreenRecorderOnPipeWire, theDesktopEndingTheShareKeepsAPlayableFile)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_RECORDER_PIPEWIRE"))
        GTEST_SKIP() << "runs beside the PipeWire daemon and portal of its script";
    PortalStandIn standIn;
    standIn.answerStartWith(0);
    PipeWireRecording recording;
    ASSERT_TRUE(recording.startAndRecord()) << recording.recorder->message().toStdString();
    const QString path = recording.recorder->outputPath();
    standIn.endSessions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recording.recorder->isRecording() && !recording.recorder->isTransitioning(); }, 30000));
    // pipewiresrc does not pass the end of the stream on once its node is gone: GStreamer is
    // ended, and the file's fragments hold the recording.
    EXPECT_TRUE(recording.recorder->message().startsWith(QStringLiteral("Saved to ") + QFileInfo(path).fileName()))
        << recording.recorder->message().toStdString();
    const QStringList video = probeVideo(path);
    ASSERT_EQ(video.size(), 4) << path.toStdString();
    EXPECT_EQ(video.mid(0, 3), QStringList{"hevc"} + sourceSize());
}

// The portal's chooser comes at the first recording only: its restore token, kept in the
// settings, answers it at the next ones, also after the program started again. The token is the
// share's: each recording is stopped once it began.
TEST(ScreenRecorderOnPipeWire, theChooserIsAskedOnceAndItsAnswerReused)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_RECORDER_PIPEWIRE"))
        GTEST_SKIP() << "runs beside the PipeWire daemon and portal of its script";
    PortalStandIn standIn;
    standIn.answerStartWith(0);
    QTemporaryDir settingsFolder;
    const QString settingsFile = settingsFolder.filePath(QStringLiteral("defaults.json"));
    const auto [shownBefore, skippedBefore] = standIn.choosers();
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        DefaultsStore settings(settingsFile);  // the program started anew each time
        PipeWireRecording recording(&settings);
        ASSERT_TRUE(recording.start()) << recording.recorder->message().toStdString();
        EXPECT_EQ(standIn.choosers(), std::make_pair(shownBefore + 1, skippedBefore + uint(run)));
        EXPECT_FALSE(settings.string(ScreenRecorderStore::restoreTokenKey).value_or(QString()).isEmpty());
        const QString path = recording.recorder->outputPath();
        recording.recorder->stopRecording();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recording.recorder->isTransitioning(); }, 30000));
        EXPECT_EQ(recording.recorder->message(), QStringLiteral("Saved to ") + QFileInfo(path).fileName());
        settings.flush();
    }
}

TEST(ScreenRecorderOnPipeWire, aCancelledOrFailedShareSaysSoAndLeavesNoFile)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_RECORDER_PIPEWIRE"))
        GTEST_SKIP() << "runs beside the PipeWire daemon and portal of its script";
    struct Row {
        uint code;
        QString message;
    } rows[] = {
        {1, "Recording could not start: the screen sharing was cancelled."},
        {2, "Recording could not start: the desktop did not share the screen."},
    };
    PortalStandIn standIn;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        standIn.answerStartWith(row.code);
        PipeWireRecording recording;
        recording.recorder->startRecording();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recording.recorder->isTransitioning(); }, 30000));
        EXPECT_FALSE(recording.recorder->isRecording());
        EXPECT_EQ(recording.recorder->message(), row.message);
        EXPECT_TRUE(QDir(recording.folder()).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return standIn.sessions().first == 0; }, 10000));
    }
}

namespace {

QQuickItem *namedItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = namedItem(child, name))
            return found;
    return nullptr;
}

} // namespace

TEST_F(RecorderFixture, panelStartsAndStopsAndIgnoresPressesDuringATransition)
{
    ScreenRecorderStore &recorder = make();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Recorder/IslandScreenRecorderView.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("recorder"), QVariant::fromValue(&recorder)}, {QStringLiteral("width"), 420}}));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto *root = qobject_cast<QQuickItem *>(object.get());
    QQuickItem *row = namedItem(root, QStringLiteral("recorderRow"));
    QQuickItem *button = namedItem(root, QStringLiteral("recordButton"));
    ASSERT_TRUE(row && button);
    EXPECT_EQ(row->property("title").toString(), QStringLiteral("Screen Recorder"));
    EXPECT_EQ(row->property("subtitle").toString(), recorder.message());
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Start"));

    EXPECT_TRUE(button->isEnabled());
    QMetaObject::invokeMethod(button, "clicked");
    ASSERT_TRUE(recorder.isTransitioning());
    EXPECT_FALSE(button->isEnabled());  // still starting: the button shows that it waits
    QMetaObject::invokeMethod(button, "clicked");  // and a press does nothing
    EXPECT_EQ(launcher.made.size(), 1);
    begin();
    EXPECT_EQ(row->property("title").toString(), QStringLiteral("Recording screen"));
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Stop"));
    EXPECT_TRUE(button->isEnabled());

    QMetaObject::invokeMethod(button, "clicked");
    EXPECT_TRUE(recorder.isTransitioning());
    finishFile(0);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(row->property("title").toString(), QStringLiteral("Screen Recorder"));
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Start"));
}

namespace {

// The FFmpeg this process started, found among its children.
pid_t ffmpegChild()
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (line.contains("(ffmpeg)") && rest.size() > 1 && rest[1].toInt() == ::getpid())
            return entry.toInt();
    }
    return 0;
}

int wholeFragments(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count("moof")) : 0;
}

} // namespace

// A loaded machine: FFmpeg, told to stop, does not finish the file; once the file has stopped
// growing for the limit (on the test's clock) it is ended, and what it recorded plays.
TEST(ScreenRecorderOnXvfb, anFFmpegEndedAfterTheLimitLeavesAPlayableSavedFile)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_RECORDER_XVFB"))
        GTEST_SKIP() << "runs on the Xvfb server of its script";
    QTemporaryDir home;
    FakeScreenCatalog screens;
    ScreenInfo screen;
    screen.frame = QRectF(0, 0, 320, 240);
    screens.setScreens({screen});
    ManualClock clock;
    clock.setWallTime(QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9)));
    Scheduler scheduler(clock);
    QtChildProcessLauncher launcher;
    ScreenRecorderStore recorder({launcher, scheduler, screens, [] { return true; },
                                  home.filePath(QStringLiteral("Videos/Brimlet Recordings")),
                                  QStringLiteral("Videos/Brimlet Recordings"), QStringLiteral("/usr/bin/ffmpeg"),
                                  qEnvironmentVariable("DISPLAY")});
    recorder.startRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.isTransitioning(); }, 60000));
    ASSERT_TRUE(recorder.isRecording()) << recorder.message().toStdString();
    const QString path = recorder.outputPath();
    // A key frame a second begins each fragment: two seconds on file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wholeFragments(path) >= 3; }, 60000)) << wholeFragments(path);
    const pid_t ffmpeg = ffmpegChild();
    ASSERT_GT(ffmpeg, 0);
    ASSERT_EQ(::kill(ffmpeg, SIGSTOP), 0);  // it hangs, as FFmpeg did at a load of 23

    recorder.stopRecording();
    EXPECT_TRUE(recorder.isTransitioning());
    clock.advance(ScreenRecorderStore::stopLimit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.isTransitioning(); }, 30000));
    EXPECT_EQ(recorder.message(), QStringLiteral("Saved to Brimlet-2025-01-31-140509.mp4 (FFmpeg did not finish in time: "
                                                 "the last second may be missing)"));
    const QStringList video = probeVideo(path);
    ASSERT_EQ(video.size(), 4) << path.toStdString();
    EXPECT_EQ(video.mid(0, 3), (QStringList{"hevc", "320", "240"}));
    EXPECT_GE(video[3].toInt(), 30);
}

namespace {

// Processes that keep a processor busy, on the processor this program is held to, until they go.
struct CpuHogs {
    explicit CpuHogs(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto hog = std::make_unique<QProcess>();
            hog->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            hogs.push_back(std::move(hog));
        }
    }
    ~CpuHogs()
    {
        for (auto &hog : hogs) {
            hog->kill();
            hog->waitForFinished(5000);
        }
    }
    std::vector<std::unique_ptr<QProcess>> hogs;
};

// Holds this program, and what it starts from now on, to one processor, and lets go at the end.
struct OneProcessor {
    OneProcessor()
    {
        sched_getaffinity(0, sizeof(before), &before);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &before)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        held = sched_setaffinity(0, sizeof(one), &one) == 0;
    }
    ~OneProcessor() { sched_setaffinity(0, sizeof(before), &before); }
    cpu_set_t before;
    bool held = false;
};

double probedSeconds(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1;
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble();
}

} // namespace

// A loaded machine: FFmpeg, sharing its processor with busy processes, captures fewer moments than
// the recording lasts (seven seconds on the store's clock). The saved file, read back by ffprobe,
// is what the panel says it is.
TEST(ScreenRecorderOnXvfb, aRecordingStoppedUnderLoadSaysHowMuchItHolds)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_RECORDER_XVFB"))
        GTEST_SKIP() << "runs on the Xvfb server of its script";
    QTemporaryDir home;
    FakeScreenCatalog screens;
    ScreenInfo screen;
    screen.frame = QRectF(0, 0, 320, 240);
    screens.setScreens({screen});
    ManualClock clock;
    clock.setWallTime(QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9)));
    Scheduler scheduler(clock);
    QtChildProcessLauncher launcher;
    ScreenRecorderStore recorder({launcher, scheduler, screens, [] { return true; },
                                  home.filePath(QStringLiteral("Videos/Brimlet Recordings")),
                                  QStringLiteral("Videos/Brimlet Recordings"), QStringLiteral("/usr/bin/ffmpeg"),
                                  qEnvironmentVariable("DISPLAY")});
    QString path;
    {
        const OneProcessor processor;
        ASSERT_TRUE(processor.held);
        const CpuHogs hogs(3);
        recorder.startRecording();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.isTransitioning(); }, 60000));
        ASSERT_TRUE(recorder.isRecording()) << recorder.message().toStdString();
        path = recorder.outputPath();
        ASSERT_TRUE(QTest::qWaitFor([&] { return wholeFragments(path) >= 1; }, 60000));
        clock.advance(7s);
        recorder.stopRecording();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.isTransitioning(); }, 60000));
    }
    const double held = probedSeconds(path);
    ASSERT_GT(held, 0) << path.toStdString();
    const QString saved = QStringLiteral("Saved to Brimlet-2025-01-31-140509.mp4");
    if (!ScreenRecorderStore::keptLessThanRecorded(held, 7.0)) {
        EXPECT_EQ(recorder.message(), saved);
        return;
    }
    const QRegularExpression shortOf(QRegularExpression::escape(saved)
                                     + QStringLiteral(", but it holds only ([0-9]+\\.[0-9]) s of the 7\\.0 s recorded: "
                                                      "the computer was too busy to capture the rest\\."));
    const QRegularExpressionMatch match = shortOf.match(recorder.message());
    ASSERT_TRUE(match.hasMatch()) << recorder.message().toStdString() << " for " << held << " s";
    EXPECT_NEAR(match.captured(1).toDouble(), held, 0.15);
}
