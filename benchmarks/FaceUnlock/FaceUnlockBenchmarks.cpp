// Run: FaceUnlockBenchmarks --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// Pin to one core (taskset -c 0) to see the single-core figure. Models are loaded before timing.
#include "DeviceBezelDetector.h"
#include "EndToEndUnlock.h"
#include "FaceAligner.h"
#include "FaceDetector.h"
#include "FaceFrameMeasurement.h"
#include "FaceLandmarkDetector.h"
#include "FaceRecognitionPipeline.h"
#include "GlareCueExtractor.h"
#include "ManualClock.h"
#include "OpenCvImage.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>

namespace {

// One person before the camera: each of their photos held for eight frames while the head drifts
// a few pixels, on a 640 x 480 frame whose full-resolution source is twice the size. The room
// behind them is a busy photo without people (its edges are what the bezel search works through).
const QList<CameraFrame> &sequence()
{
    static const QList<CameraFrame> frames = [] {
        const QString folder = QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/John_Salley/");
        const QImage room = QImage(QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/scenes/dogs.jpg"))
                                .scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
        QList<CameraFrame> result;
        qint64 id = 0;
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
            const QImage photo(folder + name);
            for (int step = 0; step < 8; ++step) {
                QImage image = room.copy();
                QPainter(&image).drawImage(QRect(235 + 2 * step, 160 + step, 170, 170), photo);
                result.append(CameraFrame{++id, image, image.scaled(1280, 960), QSize(1280, 960)});
            }
        }
        return result;
    }();
    return frames;
}

const FaceRecognitionPipeline &pipeline()
{
    static const FaceRecognitionPipeline instance;
    return instance;
}

// As the unlock scan measures: each frame with the previous frame's face box as the preference.
void measureFaceFrameSequence(benchmark::State &state)
{
    FaceRecognitionPipeline::setMinimumProminentFaceWidth(0.18f);
    ManualClock clock;
    std::optional<QRectF> previous;
    qsizetype next = 0;
    int missed = 0;
    for (auto _ : state) {
        const auto measured =
            FaceFrameMeasurement::measureFaceFrame(sequence().at(next++ % sequence().size()), pipeline(), previous, clock);
        previous = measured ? std::optional<QRectF>(measured->result.face.normalizedBoundingBox) : std::nullopt;
        missed += measured ? 0 : 1;
    }
    state.counters["missed"] = missed;
}
BENCHMARK(measureFaceFrameSequence)->Unit(benchmark::kMillisecond);

// Where the sequence's time goes: the measurement's steps in its own order, each timed on its own
// and reported as processor milliseconds per frame (the HOG scan and the 68 landmarks inside detection).
// Processor time of the whole process (worker threads included): the machine may be shared.
double processorMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template <typename Step> auto timed(double &total, Step step)
{
    const double start = processorMilliseconds();
    auto result = step();
    total += processorMilliseconds() - start;
    return result;
}

class TimedLandmarkDetector final : public FaceLandmarkDetector {
public:
    QList<QRectF> detectFaceRectangles(const cv::Mat &grey) override
    {
        return timed(scan, [&] { return inner->detectFaceRectangles(grey); });
    }
    QList<QRectF> detectFaceRectanglesUpTo(const cv::Mat &grey, int levels) override
    {
        return timed(scan, [&] { return inner->detectFaceRectanglesUpTo(grey, levels); });
    }
    QList<QList<QPointF>> detectLandmarks(const cv::Mat &grey, const QList<QRectF> &faces) override
    {
        return timed(landmarks, [&] { return inner->detectLandmarks(grey, faces); });
    }
    std::shared_ptr<FaceLandmarkDetector> inner = FaceLandmarkDetector::shared();
    double scan = 0;
    double landmarks = 0;
};

void measureFaceFrameSteps(benchmark::State &state)
{
    FaceRecognitionPipeline::setMinimumProminentFaceWidth(0.18f);
    TimedLandmarkDetector detector;
    double detection = 0, alignment = 0, embedding = 0, bezel = 0, glare = 0;
    int wholeFrameScans = 0;
    std::optional<QRectF> previous;
    qsizetype next = 0;
    for (auto _ : state) {
        const CameraFrame &frame = sequence().at(next++ % sequence().size());
        const std::optional<DetectedFace> face = timed(detection, [&] {
            std::optional<DetectedFace> found;
            if (previous)
                found = FaceRecognitionPipeline::selectDominantFace(
                    FaceDetector::detectFacesNear(frame.image, *previous, detector), previous);
            if (!found) {
                ++wholeFrameScans;
                found = FaceRecognitionPipeline::selectDominantFace(FaceDetector::detectFaces(frame.image, detector), previous);
            }
            return found;
        });
        previous = face ? std::optional<QRectF>(face->normalizedBoundingBox) : std::nullopt;
        if (!face)
            continue;
        const auto aligned = timed(alignment, [&] { return FaceAligner::align(*face, frame.image); });
        if (aligned)
            benchmark::DoNotOptimize(
                timed(embedding, [&] { return pipeline().embedder().embedding(aligned->image); }));
        timed(bezel, [&] {
            QImage storage;
            return DeviceBezelDetector::detect(OpenCvImage::bgraView(frame.image, storage), face->boundingBox);
        });
        timed(glare, [&] {
            const auto rect = FaceFrameMeasurement::glareCropRect(face->boundingBox, frame.image.size(), frame.sourceSize);
            const QImage crop = rect ? FaceFrameMeasurement::glareCrop(frame.source, *rect) : QImage();
            QImage storage;
            return crop.isNull() ? std::nullopt : GlareCueExtractor::extract(OpenCvImage::bgraView(crop, storage));
        });
    }
    const auto perFrame = benchmark::Counter::kAvgIterations;
    state.counters["hog_ms"] = benchmark::Counter(detector.scan, perFrame);
    state.counters["landmarks_ms"] = benchmark::Counter(detector.landmarks, perFrame);
    state.counters["detection_ms"] = benchmark::Counter(detection, perFrame);
    state.counters["alignment_ms"] = benchmark::Counter(alignment, perFrame);
    state.counters["embedding_ms"] = benchmark::Counter(embedding, perFrame);
    state.counters["bezel_ms"] = benchmark::Counter(bezel, perFrame);
    state.counters["glare_ms"] = benchmark::Counter(glare, perFrame);
    state.counters["wholeFrameScans"] = benchmark::Counter(wholeFrameScans, perFrame);
}
BENCHMARK(measureFaceFrameSteps)->Unit(benchmark::kMillisecond);

// The first frame of a scan: no earlier face to look near.
void measureFaceFrameAlone(benchmark::State &state)
{
    FaceRecognitionPipeline::setMinimumProminentFaceWidth(0.18f);
    ManualClock clock;
    qsizetype next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            FaceFrameMeasurement::measureFaceFrame(sequence().at(next++ % sequence().size()), pipeline(), std::nullopt, clock));
}
BENCHMARK(measureFaceFrameAlone)->Unit(benchmark::kMillisecond);

// The steps of the measurement on the sequence's frames: finding the face where it was in the
// previous frame, the whole frame's scan, and its recognition (alignment and embedding).
const QList<DetectedFace> &facesOfSequence()
{
    static const QList<DetectedFace> faces = [] {
        QList<DetectedFace> result;
        for (const CameraFrame &frame : sequence())
            result.append(FaceDetector::detectFaces(frame.image).value(0));
        return result;
    }();
    return faces;
}

// Timing a frame whose face was not found would time an empty face.
bool skippedWithoutFaces(benchmark::State &state)
{
    for (const DetectedFace &face : facesOfSequence())
        if (face.boundingBox.isEmpty()) {
            state.SkipWithError("no face found in a frame of the sequence");
            return true;
        }
    return false;
}

void detectNearPreviousFace(benchmark::State &state)
{
    if (skippedWithoutFaces(state))
        return;
    qsizetype next = 1;
    int missed = 0;
    for (auto _ : state) {
        const qsizetype i = next++ % sequence().size();
        const QRectF previous = facesOfSequence().at((i + sequence().size() - 1) % sequence().size()).normalizedBoundingBox;
        missed += FaceDetector::detectFacesNear(sequence().at(i).image, previous).isEmpty() ? 1 : 0;
    }
    state.counters["missed"] = missed;
}
BENCHMARK(detectNearPreviousFace)->Unit(benchmark::kMillisecond);

void detectInWholeFrame(benchmark::State &state)
{
    qsizetype next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FaceDetector::detectFaces(sequence().at(next++ % sequence().size()).image));
}
BENCHMARK(detectInWholeFrame)->Unit(benchmark::kMillisecond);

void recognizeFace(benchmark::State &state)
{
    if (skippedWithoutFaces(state))
        return;
    qsizetype next = 0;
    for (auto _ : state) {
        const qsizetype i = next++ % sequence().size();
        benchmark::DoNotOptimize(pipeline().recognize(facesOfSequence().at(i), sequence().at(i).image));
    }
}
BENCHMARK(recognizeFace)->Unit(benchmark::kMillisecond);

// The liveness steps of the measurement on the sequence's frames.
void bezelOnCameraFrames(benchmark::State &state)
{
    if (skippedWithoutFaces(state))
        return;
    const QList<DetectedFace> &faces = facesOfSequence();
    qsizetype next = 0;
    for (auto _ : state) {
        const qsizetype i = next++ % sequence().size();
        QImage storage;
        benchmark::DoNotOptimize(
            DeviceBezelDetector::detect(OpenCvImage::bgraView(sequence().at(i).image, storage), faces.at(i).boundingBox));
    }
}
BENCHMARK(bezelOnCameraFrames)->Unit(benchmark::kMillisecond);

void glareCropAndCue(benchmark::State &state)
{
    const CameraFrame &frame = sequence().first();
    const QRectF box = FaceDetector::detectFaces(frame.image).value(0).boundingBox;
    const auto cropRect = FaceFrameMeasurement::glareCropRect(box, frame.image.size(), frame.sourceSize);
    if (box.isEmpty() || !cropRect) {
        state.SkipWithError("no face found in the first frame");
        return;
    }
    for (auto _ : state) {
        const QImage crop = FaceFrameMeasurement::glareCrop(frame.source, *cropRect);
        QImage storage;
        benchmark::DoNotOptimize(GlareCueExtractor::extract(OpenCvImage::bgraView(crop, storage)));
    }
}
BENCHMARK(glareCropAndCue)->Unit(benchmark::kMillisecond);

// From the screen's lock to the typed password: the real coordinator, light liveness, a camera
// playing a held-out photo of the enrolled person at 30 frames a second. The time is the wall
// time of the whole scan; `toPassword` is the time from the first frame to the typed password on
// the scan's clock, which moves on by each measurement's real duration as well as the pauses.
void unlockEndToEnd(benchmark::State &state)
{
    using namespace EndToEndUnlock;
    FaceRecognitionPipeline &real = const_cast<FaceRecognitionPipeline &>(pipeline());
    const QString person = QStringLiteral("John_Salley");
    static const FaceIdentity enrolled = enrol(real, person, photosOf(person).mid(0, 3));
    const QList<QImage> frames = drifting(photosOf(person).value(3));
    int frameCount = 0;
    double toPassword = 0;
    int failures = 0;
    for (auto _ : state) {
        Harness harness(real, enrolled);
        harness.clockFollowsMeasurement = true;
        const Outcome outcome = harness.unlock(frames, std::chrono::seconds(10));
        failures += outcome.typed ? 0 : 1;
        frameCount = outcome.frames;
        toPassword = std::chrono::duration<double, std::milli>(outcome.firstFrameToPassword).count();
    }
    state.counters["frames"] = frameCount;
    state.counters["toPassword_ms"] = toPassword;
    state.counters["failed"] = failures;
}
BENCHMARK(unlockEndToEnd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (pipeline().usingFallbackEmbedder())
        std::fprintf(stderr, "note: ArcFace unavailable, timing the fallback: %s\n", qPrintable(pipeline().fallbackReason()));
    // Load the models before anything is timed.
    ManualClock clock;
    (void)FaceFrameMeasurement::measureFaceFrame(sequence().first(), pipeline(), std::nullopt, clock);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
