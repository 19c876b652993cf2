#include "DeviceBezelDetector.h"
#include "GlareCueExtractor.h"
#include "LivenessAnalyzer.h"
#include "LivenessCues.h"
#include "ManualClock.h"
#include "RectangleDetector.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <array>
#include <chrono>
#include <limits>

using namespace std::chrono_literals;

namespace {

const char *const kFacePhotos[] = {
    "John_Salley/000183_02159543.jpg",    "John_Salley/000189_02159361.jpg",
    "John_Savage/000264_01099001.jpg",    "John_Savage/000277_01099000.jpg",
    "John_Schneider/000288_00925786.jpg", "John_Schneider/000325_00925954.jpg",
};

cv::Mat loadFixture(const char *name)
{
    const std::string path = std::string(BRIMLET_TEST_FIXTURES) + "/faces/" + name;
    cv::Mat image = cv::imread(path, cv::IMREAD_COLOR);
    EXPECT_FALSE(image.empty()) << path;
    return image;
}

// The detector analyses frames of at most 640 pixels on the long side.
cv::Mat scaledToFrame(const cv::Mat &image)
{
    const double scale = 640.0 / std::max(image.cols, image.rows);
    if (scale >= 1)
        return image.clone();
    cv::Mat scaled;
    cv::resize(image, scaled, cv::Size(), scale, scale, cv::INTER_AREA);
    return scaled;
}

// A room wall with a soft gradient, as behind a person at a desk.
cv::Mat wall(int width = 640, int height = 480)
{
    cv::Mat canvas(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            canvas.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(140 + x / 16), uchar(150 + y / 20), 165);
    return canvas;
}

struct HeldUpDevice {
    cv::Mat frame;
    QRectF faceBox;
    QRectF body;
};

// A dark phone held up to the camera, its screen showing `photo`.
HeldUpDevice phoneShowing(const cv::Mat &photo, double angleDegrees = 0)
{
    HeldUpDevice device;
    device.frame = wall();
    const cv::Rect body(230, 60, 200, 380);
    cv::rectangle(device.frame, body, cv::Scalar(25, 25, 28), cv::FILLED);
    const cv::Rect screen(body.x + 10, body.y + 24, body.width - 20, body.height - 48);
    cv::rectangle(device.frame, screen, cv::Scalar(5, 5, 5), cv::FILLED);
    const cv::Rect shown(screen.x, screen.y + (screen.height - screen.width) / 2, screen.width, screen.width);
    cv::Mat scaled;
    cv::resize(photo, scaled, shown.size());
    scaled.copyTo(device.frame(shown));
    if (angleDegrees != 0) {
        const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(330, 250), angleDegrees, 1.0);
        cv::warpAffine(device.frame, device.frame, turn, device.frame.size(), cv::INTER_LINEAR,
                       cv::BORDER_REPLICATE);
    }
    device.faceBox = QRectF(shown.x + 0.2 * shown.width, shown.y + 0.2 * shown.height, 0.6 * shown.width,
                            0.6 * shown.height);
    device.body = QRectF(body.x, body.y, body.width, body.height);
    return device;
}

// Frames of one steady scene through a light-mode analyser; returns the decisions.
QList<LivenessDecision> analyse(const LivenessFrame &scene, int count = 3)
{
    ManualClock clock;
    LivenessAnalyzer analyzer(2s);
    QList<LivenessDecision> decisions;
    for (int i = 0; i < count; ++i) {
        LivenessFrame frame = scene;
        frame.timestamp = clock.now();
        decisions.append(analyzer.observe(frame).decision);
        clock.advance(150ms);
    }
    return decisions;
}

cv::Mat solid(int width, int height, cv::Scalar bgr)
{
    return cv::Mat(height, width, CV_8UC3, bgr);
}

} // namespace

TEST(GlareCueExtractor, countsBrightColourlessPixelsPerGridCell)
{
    cv::Mat singleWhite = solid(16, 16, {0, 0, 0});
    singleWhite.at<cv::Vec3b>(5, 9) = cv::Vec3b(255, 255, 255);
    cv::Mat leftHalfWhite = solid(16, 16, {40, 40, 40});
    leftHalfWhite(cv::Rect(0, 0, 8, 16)).setTo(cv::Scalar(255, 255, 255));
    cv::Mat transparentWhite(8, 8, CV_8UC4, cv::Scalar(255, 255, 255, 0));
    // Pixels are read four at a time: the last column of a width of seven lies past the last four.
    cv::Mat lastColumnWhite = solid(7, 3, {0, 0, 0});
    lastColumnWhite.at<cv::Vec3b>(1, 6) = cv::Vec3b(255, 255, 255);
    struct Row {
        const char *tag;
        cv::Mat crop;
        float fraction;
        float cluster;
    };
    const Row rows[] = {
        {"all white", solid(16, 16, {255, 255, 255}), 1.0f, 1.0f / 64},
        {"one white pixel", singleWhite, 1.0f / 256, 1.0f},
        {"white pixel in the last column of an odd width", lastColumnWhite, 1.0f / 21, 1.0f},
        {"left half white", leftHalfWhite, 0.5f, 1.0f / 32},
        {"grey at the luma limit", solid(8, 8, {235, 235, 235}), 1.0f, 1.0f / 64},
        {"grey just below", solid(8, 8, {234, 234, 234}), 0.0f, 0.0f},
        {"bright yellow is not specular", solid(8, 8, {200, 255, 255}), 0.0f, 0.0f},
        {"grey image", cv::Mat(8, 8, CV_8UC1, cv::Scalar(250)), 1.0f, 1.0f / 64},
        {"transparent pixels are dark", transparentWhite, 0.0f, 0.0f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto sample = GlareCueExtractor::extract(row.crop);
        ASSERT_TRUE(sample);
        EXPECT_EQ(sample->cropPixelWidth, row.crop.cols);
        EXPECT_NEAR(sample->specularFraction, row.fraction, 1e-6);
        EXPECT_NEAR(sample->specularClusterRatio, row.cluster, 1e-6);
    }
    EXPECT_FALSE(GlareCueExtractor::extract(cv::Mat()));
    EXPECT_FALSE(GlareCueExtractor::extract(cv::Mat(0, 10, CV_8UC3)));
    EXPECT_FALSE(GlareCueExtractor::extract(cv::Mat(8, 8, CV_16UC3, cv::Scalar(65535, 65535, 65535))));
}

TEST(GlareCueExtractor, specularPatchOnAFaceDeniesAndThePlainPhotoDoesNot)
{
    for (const char *name : kFacePhotos) {
        SCOPED_TRACE(name);
        const cv::Mat photo = loadFixture(name);
        // A screen's reflection: one flat highlight across the cheek.
        cv::Mat glared = photo.clone();
        cv::rectangle(glared, cv::Rect(30, 70, 26, 22), cv::Scalar(255, 255, 255), cv::FILLED);

        LivenessFrame plain;
        plain.glare = GlareCueExtractor::extract(photo);
        LivenessFrame shiny;
        shiny.glare = GlareCueExtractor::extract(glared);
        ASSERT_TRUE(plain.glare && shiny.glare);

        EXPECT_LT(LivenessCues::glossGlare(&plain).level, LivenessTuning{}.glossLevel);
        EXPECT_GE(LivenessCues::glossGlare(&shiny).level, LivenessTuning{}.glossLevel);
        EXPECT_EQ(LivenessCues::glossGlare(&shiny).confidence, 1.0f);
        EXPECT_EQ(analyse(plain).last(), LivenessDecision::confirmed());
        EXPECT_EQ(analyse(shiny).last(), LivenessDecision::denied(LivenessCue::glossGlare));
    }
}

TEST(DeviceBezelDetector, phoneAroundTheFaceDeniesAndThePlainPhotoDoesNot)
{
    for (const char *name : kFacePhotos) {
        SCOPED_TRACE(name);
        const cv::Mat photo = loadFixture(name);
        for (double angle : {0.0, 8.0}) {
            SCOPED_TRACE(angle);
            const HeldUpDevice device = phoneShowing(photo, angle);
            const DeviceBezelObservation observation = DeviceBezelDetector::detect(device.frame, device.faceBox);
            ASSERT_TRUE(observation.deviceRect);
            ASSERT_TRUE(observation.overlapFraction);
            EXPECT_GT(*observation.overlapFraction, 0.95);
            // The outline found is the body, not the screen inside it.
            EXPECT_GT(observation.deviceRect->width() * observation.deviceRect->height(),
                      0.9 * device.body.width() * device.body.height());

            LivenessFrame frame;
            frame.deviceOverlapFraction = observation.overlapFraction;
            EXPECT_EQ(analyse(frame).last(), LivenessDecision::denied(LivenessCue::deviceDetected));
        }

        const cv::Mat frame = scaledToFrame(photo);
        const QRectF faceBox(0.2 * frame.cols, 0.2 * frame.rows, 0.6 * frame.cols, 0.6 * frame.rows);
        EXPECT_EQ(DeviceBezelDetector::detect(frame, faceBox), DeviceBezelObservation{});
    }
    const cv::Mat scene = scaledToFrame(loadFixture("scenes/Tom_Cruise_avp_2014_4.jpg"));
    EXPECT_EQ(DeviceBezelDetector::detect(scene, QRectF(90, 150, 260, 320)), DeviceBezelObservation{});
}

TEST(DeviceBezelDetector, largestRectangleWinsAndOverlapNeedsAFaceArea)
{
    cv::Mat frame = wall();
    cv::rectangle(frame, cv::Rect(40, 120, 110, 200), cv::Scalar(20, 20, 20), cv::FILLED);   // phone
    cv::rectangle(frame, cv::Rect(300, 60, 280, 380), cv::Scalar(30, 30, 30), cv::FILLED);  // tablet
    const QRectF faceInPhone(60, 160, 70, 80);

    const DeviceBezelObservation observation = DeviceBezelDetector::detect(frame, faceInPhone);
    ASSERT_TRUE(observation.deviceRect);
    EXPECT_NEAR(observation.deviceRect->center().x(), 440, 3);
    EXPECT_NEAR(observation.deviceRect->width(), 280, 4);
    EXPECT_EQ(observation.overlapFraction, 0.0);

    const DeviceBezelObservation noArea = DeviceBezelDetector::detect(frame, QRectF(350, 100, 0, 50));
    EXPECT_TRUE(noArea.deviceRect);
    EXPECT_FALSE(noArea.overlapFraction);

    EXPECT_EQ(DeviceBezelDetector::detect(cv::Mat(), faceInPhone), DeviceBezelObservation{});
}

TEST(RectangleDetector, appliesTheShapeLimits)
{
    struct Row {
        const char *tag;
        std::vector<cv::Point> corners;
        bool found;
    };
    const Row rows[] = {
        {"phone", {{220, 60}, {420, 60}, {420, 420}, {220, 420}}, true},
        {"square", {{170, 90}, {470, 90}, {470, 390}, {170, 390}}, true},
        {"too narrow", {{300, 40}, {360, 40}, {360, 440}, {300, 440}}, false},
        {"too small", {{300, 200}, {350, 200}, {350, 260}, {300, 260}}, false},
        {"too skewed", {{200, 100}, {330, 100}, {530, 400}, {400, 400}}, false},
        {"triangle", {{320, 50}, {520, 420}, {120, 420}}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        cv::Mat frame = wall();
        cv::fillConvexPoly(frame, row.corners, cv::Scalar(20, 20, 20));
        const auto found = RectangleDetector::detectRectangles(frame, RectangleDetectionRequest{});
        ASSERT_TRUE(found);
        EXPECT_EQ(!found->isEmpty(), row.found);
        for (const RectangleObservation &observation : *found)
            EXPECT_GE(observation.confidence, 0.6f);
    }
    EXPECT_FALSE(RectangleDetector::detectRectangles(cv::Mat(), RectangleDetectionRequest{}));
}

TEST(RectangleDetector, cornerTestRejectsAnglesItCannotMeasure)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char *tag;
        std::array<cv::Point2d, 4> corners;
        double tolerance;
        bool square;
    } rows[] = {
        {"rectangle", {{{0, 0}, {200, 0}, {200, 360}, {0, 360}}}, 30, true},
        {"rotated rectangle", {{{100, 0}, {200, 100}, {100, 200}, {0, 100}}}, 30, true},
        {"corners of 60 and 120 degrees, at the tolerance", {{{0, 0}, {200, 0}, {300, 173.20508075688772}, {100, 173.20508075688772}}}, 30.000001, true},
        {"corners of 50 and 130 degrees", {{{0, 0}, {200, 0}, {328.5575, 153.2089}, {128.5575, 153.2089}}}, 30, false},
        {"two corners in one place", {{{0, 0}, {0, 0}, {200, 360}, {0, 360}}}, 30, false},
        {"all corners in one place", {{{5, 5}, {5, 5}, {5, 5}, {5, 5}}}, 30, false},
        {"a NaN corner", {{{0, 0}, {200, 0}, {nan, 360}, {0, 360}}}, 30, false},
        {"an infinite corner", {{{0, 0}, {inf, 0}, {200, 360}, {0, 360}}}, 30, false},
        {"a NaN tolerance", {{{0, 0}, {200, 0}, {200, 360}, {0, 360}}}, nan, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(RectangleDetector::cornersAreSquare(row.corners, row.tolerance), row.square);
    }
}
