#include "FakeChildProcess.h"
#include "ScreenRecorderStore.h"

#include "FakeScreenCatalog.h"
#include "ManualClock.h"
#include "QtScreenCatalog.h"
#include "Scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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

    ScreenRecorderStore &make(const QString &display = QStringLiteral(":7"))
    {
        ScreenRecorderStore::Environment environment{launcher,
                                                     scheduler,
                                                     screens,
                                                     [this] { return sectionEnabled; },
                                                     home.filePath(QStringLiteral("Videos/Brimlet Recordings")),
                                                     QStringLiteral("Videos/Brimlet Recordings"),
                                                     QStringLiteral("/usr/bin/ffmpeg"),
                                                     display};
        store = std::make_unique<ScreenRecorderStore>(environment);
        return *store;
    }

    QString outputPath() const { return launcher.last()->arguments.last(); }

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
};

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
                           "-pix_fmt", "yuv420p", "-tag:v", "hvc1", "-movflags", "+faststart", expectedFile}));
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
        {"FFmpeg does not finish in time", [](RecorderFixture &f) { f.clock.advance(15s); },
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

    QMetaObject::invokeMethod(button, "clicked");
    ASSERT_TRUE(recorder.isTransitioning());
    QMetaObject::invokeMethod(button, "clicked");  // still starting: nothing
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
