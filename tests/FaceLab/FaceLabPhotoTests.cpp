#include "FaceLabController.h"
#include "FaceLabRig.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

QStringList photosOf(const QString &person)
{
    const QDir folder(QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/") + person);
    QStringList paths;
    for (const QString &name : folder.entryList({u"*.jpg"_s}, QDir::Files, QDir::Name))
        paths.append(folder.absoluteFilePath(name));
    return paths;
}

QImage framed(const QString &path)
{
    QImage frame(640, 480, QImage::Format_ARGB32);
    frame.fill(QColor(118, 112, 104));
    QPainter(&frame).drawImage(QRect(235, 160, 170, 170), QImage(path));
    return frame;
}

// The lab with the real pipeline and measurement; only the camera and the application are fakes.
struct PhotoLab {
    PhotoLab()
    {
        FaceLabController::Services services{
            env.makePreviewCamera(nullptr),
            std::make_shared<FaceRecognitionPipeline>(),
            env.faces,
            env.credentials,
            env.owner,
            env.clock,
            [] {},
            [] {},
            [](const FaceIdentity &) {},
        };
        lab = std::make_unique<FaceLabController>(std::move(services));
        bool unlocked = false;
        env.credentials.unlockSession(u"test"_s, nullptr, [&](SecureResult<> result) { unlocked = result.ok(); });
        QCoreApplication::processEvents();
        env.faces.reloadIfUnlocked();
        EXPECT_TRUE(unlocked);
        lab->start();
        QCoreApplication::processEvents();
    }

    // Plays a photo as the camera's next frame and waits for the worker's measurement.
    bool show(const QString &path)
    {
        lab->stop();
        lab->start();
        QCoreApplication::processEvents();
        env.previewSource->publish(framed(path));
        return waitUntil([&] { return !lab->isProcessingFrame() && lab->currentResult(); }, 60000);
    }

    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeSettingsEnvironment env{settings};
    std::unique_ptr<FaceLabController> lab;
};

} // namespace

TEST(FaceLabPhotos, capturesASampleIdentifiesItAndRecordsATrial)
{
    PhotoLab rig;
    const QStringList john = photosOf(u"John_Savage"_s);
    const QStringList other = photosOf(u"John_Schneider"_s);
    ASSERT_GE(john.size(), 2);
    ASSERT_FALSE(other.isEmpty());

    ASSERT_TRUE(rig.show(john[0])) << qPrintable(rig.lab->logLines().join(u'\n'));
    EXPECT_EQ(rig.lab->detectedFaces().size(), 1);
    EXPECT_EQ(rig.lab->currentLiveness().frameCount, 1);
    rig.lab->setEnrollName(u"John"_s);
    rig.lab->captureSample();
    ASSERT_EQ(rig.env.faces.identities().size(), 1) << qPrintable(rig.lab->logLines().join(u'\n'));
    EXPECT_TRUE(rig.lab->logLines().last().contains(u"Captured sample for \"John\" ("_s));

    // Another photo of the same man is the closest identity; a stranger scores lower.
    ASSERT_TRUE(rig.show(john[1]));
    rig.lab->recognize();
    ASSERT_EQ(rig.lab->recognitionResults().size(), 1);
    const float genuine = rig.lab->recognitionResults().first().centroidSimilarity;
    rig.lab->recordCalibrationSample(true);

    ASSERT_TRUE(rig.show(other[0]));
    rig.lab->recognize();
    const float impostor = rig.lab->recognitionResults().first().centroidSimilarity;
    rig.lab->recordCalibrationSample(false);
    EXPECT_GT(genuine, impostor);
    ASSERT_EQ(rig.lab->calibrationSamples().size(), 2);
    ASSERT_TRUE(rig.lab->suggestedThreshold());
    EXPECT_FLOAT_EQ(*rig.lab->suggestedThreshold(), (genuine + impostor) * 0.5f);
    EXPECT_FALSE(rig.lab->calibrationDistributionsOverlap());
}
