#include "CameraTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(CameraManager, framesAreScaledToALongEdgeOf640AndKeepTheirSource)
{
    struct Row {
        const char *tag;
        QSize captured;
        QSize image;
    };
    const Row rows[] = {
        {"full HD landscape", {1920, 1080}, {640, 360}},
        {"portrait", {1080, 1920}, {360, 640}},
        {"4:3 photo", {2048, 1536}, {640, 480}},
        {"one pixel too wide", {641, 100}, {640, 100}},
        {"exactly 640", {640, 480}, {640, 480}},
        {"small frame untouched", {320, 240}, {320, 240}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        CameraRig rig;
        rig.source->setImages({halvesImage(row.captured.width(), row.captured.height())});
        rig.manager->start();
        rig.nextFrame();
        const auto &frame = rig.manager->currentFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->image.size(), row.image);
        EXPECT_EQ(frame->source.size(), row.captured);
        EXPECT_EQ(frame->sourceSize, row.captured);
        EXPECT_EQ(frame->image.format(), QImage::Format_ARGB32);
        // Published frames are the camera's picture: not mirrored.
        EXPECT_EQ(frame->image.pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(frame->image.pixelColor(row.image.width() - 1, 0), QColor(Qt::blue));
    }
}

TEST(CameraManager, frameIDsStartAtOneAndContinueAcrossStopAndStart)
{
    CameraRig rig;
    rig.source->setImages({halvesImage(64, 48), halvesImage(32, 24)});
    QList<qint64> seen;
    QObject::connect(rig.manager.get(), &CameraManager::currentFrameChanged,
                     [&] { seen.append(rig.manager->currentFrameID()); });

    rig.manager->start();
    rig.nextFrame();
    rig.nextFrame();
    rig.nextFrame();
    rig.manager->stop();
    EXPECT_FALSE(rig.manager->currentFrame());
    rig.manager->start();
    rig.nextFrame();

    EXPECT_EQ(seen, (QList<qint64>{1, 2, 3, 0, 4}));
}

TEST(CameraManager, permissionMapping)
{
    const QString enableAdvice = QStringLiteral(
        "Your account may not open the camera's video device (/dev/video*). Ask for access to it (usually membership "
        "of the \"video\" group), then sign out and back in.");
    const QString restrictedAdvice = QStringLiteral(
        "The system reports this as *restricted* \u2014 not a simple refusal. A system policy is blocking camera access "
        "for this program; changing the video device's permissions won't help until that restriction is lifted.");
    struct Row {
        const char *tag;
        CameraAuthorizationStatus status;
        bool answer;  // to the prompt, when one is shown
        CameraPermission permission;
        bool running;
        int prompts;
        QString error;
    };
    const Row rows[] = {
        {"authorized", CameraAuthorizationStatus::authorized, false, CameraPermission::granted, true, 0, QString()},
        {"denied", CameraAuthorizationStatus::denied, true, CameraPermission::denied, false, 0,
         QStringLiteral("Camera access not granted (status: denied). ") + enableAdvice},
        {"restricted counts as denied", CameraAuthorizationStatus::restricted, true, CameraPermission::denied, false, 0,
         QStringLiteral("Camera access not granted (status: restricted). ") + restrictedAdvice},
        {"prompt granted", CameraAuthorizationStatus::notDetermined, true, CameraPermission::granted, true, 1, QString()},
        {"prompt declined names the first status", CameraAuthorizationStatus::notDetermined, false,
         CameraPermission::denied, false, 1, QStringLiteral("Camera access not granted (status: notDetermined). ") + enableAdvice},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        CameraRig rig;
        rig.source->setAuthorizationStatus(row.status);
        rig.source->setAccessAnswer(row.answer);
        rig.manager->start();
        EXPECT_EQ(rig.manager->permission(), row.permission);
        EXPECT_EQ(rig.manager->isRunning(), row.running);
        EXPECT_EQ(rig.source->isSessionRunning(), row.running);
        EXPECT_EQ(rig.source->accessRequestCount(), row.prompts);
        EXPECT_EQ(rig.manager->errorMessage(), row.error);
        EXPECT_EQ(rig.manager->errorMessage().isNull(), row.error.isNull());
    }
}

TEST(CameraManager, cameraProblemsAreReportedAndOnlyAMissingCameraKeepsItStopped)
{
    struct Row {
        const char *tag;
        bool devices;
        bool attachFails;
        QString formatError;
        bool running;
        QString error;
    };
    const Row rows[] = {
        {"no camera at all", false, false, QString(), false, QStringLiteral("No camera device found.")},
        {"camera cannot be opened", true, true, QString(), false, QStringLiteral("No camera device found.")},
        {"format cannot be changed", true, false, QStringLiteral("device busy"), true,
         QStringLiteral("Couldn't select the camera's highest-resolution format: device busy")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        CameraRig rig;
        if (!row.devices)
            rig.source->setDevices({});
        rig.source->setAttachFails(row.attachFails);
        rig.source->setFormatError(row.formatError);
        rig.source->setImages({halvesImage(64, 48)});
        QSignalSpy runningSpy(rig.manager.get(), &CameraManager::isRunningChanged);
        rig.manager->start();
        rig.nextFrame();
        EXPECT_EQ(rig.manager->isRunning(), row.running);
        EXPECT_EQ(rig.source->isSessionRunning(), row.running);
        EXPECT_EQ(runningSpy.count(), row.running ? 1 : 0);
        EXPECT_EQ(rig.manager->errorMessage(), row.error);
        EXPECT_EQ(rig.manager->currentFrame().has_value(), row.running);
    }
}

TEST(CameraManager, aPermittedStartClearsTheEarlierProblem)
{
    CameraRig rig;
    rig.source->setAuthorizationStatus(CameraAuthorizationStatus::denied);
    rig.manager->start();
    ASSERT_FALSE(rig.manager->errorMessage().isNull());
    rig.source->setAuthorizationStatus(CameraAuthorizationStatus::authorized);
    rig.manager->start();
    EXPECT_TRUE(rig.manager->errorMessage().isNull());
    EXPECT_TRUE(rig.manager->isRunning());
}

TEST(CameraManager, startStopRaces)
{
    struct Row {
        const char *tag;
        std::function<void(CameraRig &)> act;
        bool running;
        int sessionStarts;
    };
    const auto holdPrompt = [](CameraRig &rig) {
        rig.source->setAuthorizationStatus(CameraAuthorizationStatus::notDetermined);
        rig.source->setHoldsAccessRequests(true);
    };
    const Row rows[] = {
        {"start answered after stop is dropped",
         [&](CameraRig &rig) {
             holdPrompt(rig);
             rig.manager->start();
             rig.manager->stop();
             rig.source->answerHeldAccessRequests(true);
         },
         false, 0},
        {"only the newer of two pending starts runs",
         [&](CameraRig &rig) {
             holdPrompt(rig);
             rig.manager->start();
             rig.manager->start();
             rig.source->answerHeldAccessRequests(true);
         },
         true, 1},
        {"start after a dropped start runs",
         [&](CameraRig &rig) {
             holdPrompt(rig);
             rig.manager->start();
             rig.manager->stop();
             rig.source->answerHeldAccessRequests(true);
             rig.manager->start();
         },
         true, 1},
        {"restart reuses the attached camera",
         [](CameraRig &rig) {
             rig.manager->start();
             rig.manager->stop();
             rig.manager->start();
         },
         true, 2},
        {"start twice keeps one session",
         [](CameraRig &rig) {
             rig.manager->start();
             rig.manager->start();
         },
         true, 1},
        {"stop twice is harmless",
         [](CameraRig &rig) {
             rig.manager->start();
             rig.manager->stop();
             rig.manager->stop();
         },
         false, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        CameraRig rig;
        rig.source->setImages({halvesImage(64, 48)});
        row.act(rig);
        rig.nextFrame();
        EXPECT_EQ(rig.manager->isRunning(), row.running);
        EXPECT_EQ(rig.source->isSessionRunning(), row.running);
        EXPECT_EQ(rig.source->startCount(), row.sessionStarts);
        EXPECT_LE(rig.source->attachCount(), 1);
        EXPECT_EQ(rig.manager->currentFrame().has_value(), row.running);
    }
}

TEST(CameraManager, framesConvertedBeforeStopAreDropped)
{
    CameraRig rig;
    rig.manager->start();
    rig.source->publish(halvesImage(64, 48));
    ASSERT_EQ(rig.manager->currentFrameID(), 1);
    rig.manager->stop();
    rig.source->publish(halvesImage(64, 48));
    EXPECT_FALSE(rig.manager->currentFrame());
    rig.manager->start();
    rig.source->publish(halvesImage(64, 48));
    EXPECT_EQ(rig.manager->currentFrameID(), 2);
}

TEST(CameraManager, aChangedCameraSettingTakesEffectAtTheNextStart)
{
    CameraRig rig;
    rig.source->setDevices({CameraSourceDevice{QStringLiteral("a"), QStringLiteral("Integrated Camera"), true},
                            CameraSourceDevice{QStringLiteral("b"), QStringLiteral("USB Camera"), false}});
    rig.manager->start();
    EXPECT_EQ(rig.source->attachedDeviceID(), QStringLiteral("a"));
    rig.settings.setBuiltInDisplayCameraID(QStringLiteral("b"));
    EXPECT_EQ(rig.source->attachedDeviceID(), QStringLiteral("a"));
    rig.manager->start();
    EXPECT_EQ(rig.source->attachedDeviceID(), QStringLiteral("b"));
    EXPECT_EQ(rig.source->formatSelectionCount(), 2);
}
