#include "CameraFormatChoice.h"
#include "CameraFrameWorker.h"
#include "QtMultimediaCameraSource.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <future>

TEST(CameraCapture, highestResolutionFormatIsTheLargestAreaFirstListedOnTies)
{
    struct Row {
        const char *tag;
        QList<QSize> formats;
        qsizetype expected;
    };
    const Row rows[] = {
        {"no formats", {}, -1},
        {"largest last", {{640, 480}, {1280, 720}, {1920, 1080}}, 2},
        {"largest first", {{3840, 2160}, {1920, 1080}}, 0},
        {"equal areas: first listed", {{640, 480}, {1200, 900}, {1800, 600}, {900, 1200}}, 1},
        {"area beyond 32 bits", {{65536, 65536}, {70000, 70000}}, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(CameraFormatChoice::highestResolutionIndex(row.formats), row.expected);
    }
}

TEST(CameraCapture, linuxAccessIsRefusedOnlyWhenEveryVideoNodeRefuses)
{
    struct Row {
        const char *tag;
        QList<int> openErrors;
        CameraAuthorizationStatus expected;
    };
    const Row rows[] = {
        {"no video node", {}, CameraAuthorizationStatus::authorized},
        {"opened", {0}, CameraAuthorizationStatus::authorized},
        {"permission denied", {EACCES}, CameraAuthorizationStatus::denied},
        {"not permitted", {EPERM, EACCES}, CameraAuthorizationStatus::denied},
        {"one of two opened", {EACCES, 0}, CameraAuthorizationStatus::authorized},
        {"busy is not a refusal", {EBUSY}, CameraAuthorizationStatus::authorized},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(QtMultimediaCameraSource::accessFromOpenResults(row.openErrors), row.expected);
    }
}

TEST(CameraCapture, builtInCamerasAreRecognisedByTheirDescription)
{
    struct Row {
        const char *tag;
        const char *description;
        QCameraDevice::Position position;
        bool builtIn;
    };
    const Row rows[] = {
        {"integrated", "Integrated Camera: Integrated C", QCameraDevice::UnspecifiedPosition, true},
        {"integrated webcam", "Integrated_Webcam_HD", QCameraDevice::UnspecifiedPosition, true},
        {"front facing", "HD Camera", QCameraDevice::FrontFace, true},
        {"usb webcam", "HD Pro Webcam C920", QCameraDevice::UnspecifiedPosition, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(QtMultimediaCameraSource::looksBuiltIn(QString::fromUtf8(row.description), row.position), row.builtIn);
    }
}

TEST(CameraCapture, framesOfferedDuringAConversionAreDropped)
{
    CameraFrameWorker worker;
    QSignalSpy spy(&worker, &CameraFrameWorker::converted);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();

    ASSERT_TRUE(worker.offer([released] {
        released.wait();
        return QImage(1920, 1080, QImage::Format_RGB888);
    }));
    EXPECT_FALSE(worker.offer([] { return QImage(64, 48, QImage::Format_RGB888); }));
    release.set_value();
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));

    const auto frame = spy.at(0).at(0).value<CapturedFrame>();
    EXPECT_EQ(frame.source.size(), QSize(1920, 1080));
    EXPECT_EQ(frame.image.size(), QSize(640, 360));
    // The worker takes the next frame once it is free again.
    EXPECT_TRUE(worker.offer([] { return QImage(); }));
}
