#include "EndToEndUnlock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace EndToEndUnlock;

// Enrolled from three photos, each person is let in on a fourth photo within the frames light
// liveness needs, and a photo of another person never has the password typed.
TEST(FaceUnlockEndToEnd, theEnrolledPersonUnlocksAndAnotherNever)
{
    FaceRecognitionPipeline pipeline;
    ASSERT_FALSE(pipeline.usingFallbackEmbedder()) << qPrintable(pipeline.fallbackReason())
                                                    << " (scripts/setup fetches the model)";
    struct Row {
        const char *enrolled;
        const char *visitor;
        bool unlocks;
    } rows[] = {
        {"John_Salley", "John_Salley", true},
        {"John_Savage", "John_Savage", true},
        {"John_Schneider", "John_Schneider", true},
        {"John_Salley", "John_Savage", false},
        {"John_Savage", "John_Schneider", false},
        {"John_Schneider", "John_Salley", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.enrolled) + " enrolled, " + row.visitor + " before the camera");
        const QStringList enrolledPhotos = photosOf(QString::fromLatin1(row.enrolled)).mid(0, 3);
        Harness harness(pipeline, enrol(pipeline, QString::fromLatin1(row.enrolled), enrolledPhotos));
        ASSERT_EQ(harness.profiles.identities.first().samples.size(), 3);
        const Outcome outcome = harness.unlock(drifting(photosOf(QString::fromLatin1(row.visitor)).value(3)), 10s);
        if (row.unlocks) {
            EXPECT_EQ(harness.keys.typed(), QStringLiteral("hunter2"));
            // Light liveness confirms on the third frame; every frame here shows the face.
            EXPECT_EQ(outcome.frames, 3);
        } else {
            EXPECT_FALSE(outcome.typed);
            EXPECT_TRUE(harness.keys.typed().isEmpty());
            EXPECT_GT(outcome.frames, 10) << "the scan looked at the stranger for its whole window";
        }
    }
}
