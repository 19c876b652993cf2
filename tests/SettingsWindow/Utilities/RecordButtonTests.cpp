#include "UtilitiesPageModel.h"

#include "FakeChildProcess.h"
#include "FakeScreenCatalog.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(RecordButton, startsStopsAndIgnoresPressesMidTransition)
{
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeChildProcessLauncher launcher;
    FakeScreenCatalog screens;
    ScreenInfo screen;
    screen.name = u"Screen"_s;
    screen.frame = QRectF(0, 0, 1512, 982);
    screens.setScreens({screen});
    QTemporaryDir home;
    ScreenRecorderStore recorder(ScreenRecorderStore::Environment{
        launcher, scheduler, screens, [] { return true; }, home.filePath(u"Videos"_s), u"Videos"_s,
        u"/usr/bin/ffmpeg"_s, u":7"_s});

    UtilitiesPageModel::pressRecordButton(&recorder);
    ASSERT_EQ(launcher.made.size(), 1u);
    ASSERT_TRUE(recorder.isTransitioning());
    UtilitiesPageModel::pressRecordButton(&recorder);
    EXPECT_EQ(launcher.made.size(), 1u) << "a press while starting does nothing";
    EXPECT_TRUE(launcher.last()->written.isEmpty());

    launcher.last()->say(u"Press [q] to stop, [?] for help"_s);
    ASSERT_TRUE(recorder.isRecording());
    UtilitiesPageModel::pressRecordButton(&recorder);
    EXPECT_EQ(launcher.last()->written, QByteArrayLiteral("q")) << "a press while recording stops it";
    UtilitiesPageModel::pressRecordButton(&recorder);
    EXPECT_EQ(launcher.last()->written, QByteArrayLiteral("q")) << "a press while stopping does nothing";
    EXPECT_EQ(launcher.made.size(), 1u);
}
