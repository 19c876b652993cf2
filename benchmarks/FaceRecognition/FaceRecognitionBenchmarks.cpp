// Run: FaceRecognitionBenchmarks --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// Pin to one core (taskset -c 0) to see the single-core figure. Models are loaded before timing.
#include "FaceAligner.h"
#include "FaceDetector.h"
#include "FaceLandmarkDetector.h"
#include "FaceRecognitionPipeline.h"
#include "OpenCvImage.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <optional>

namespace {

// A fixture face on a grey 640 x 480 frame, as the camera would show it.
QImage frame()
{
    static const QImage image = [] {
        QImage result(640, 480, QImage::Format_RGB32);
        result.fill(QColor(128, 128, 128));
        QPainter(&result).drawImage(245, 165, QImage(QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/John_Salley/000179_02159509.jpg")));
        return result;
    }();
    return image;
}

const FaceRecognitionPipeline &pipeline()
{
    static const FaceRecognitionPipeline instance;
    return instance;
}

// Empty when the fixture frame shows no face: a figure timed on nothing would mislead.
std::optional<DetectedFace> detectedFace()
{
    static const std::optional<DetectedFace> face = FaceRecognitionPipeline::largestFace(FaceDetector::detectFaces(frame()));
    return face;
}

constexpr const char *noFace = "no face found in the fixture frame";

void faceRectangles(benchmark::State &state)
{
    FaceLandmarkDetector &detector = *FaceLandmarkDetector::shared();
    const double scale = double(FaceDetector::detectionLongSide) / 640;
    for (auto _ : state) {
        cv::Mat grey = OpenCvImage::grey(frame());
        cv::Mat scanned;
        cv::resize(grey, scanned, cv::Size(), scale, scale, cv::INTER_AREA);
        benchmark::DoNotOptimize(detector.detectFaceRectangles(scanned));
    }
}

void landmarks(benchmark::State &state)
{
    FaceLandmarkDetector &detector = *FaceLandmarkDetector::shared();
    const auto face = detectedFace();
    if (!face) {
        state.SkipWithError(noFace);
        return;
    }
    const cv::Mat grey = OpenCvImage::grey(frame());
    const QList<QRectF> boxes{face->boundingBox};
    for (auto _ : state)
        benchmark::DoNotOptimize(detector.detectLandmarks(grey, boxes));
}

void detectFaces(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FaceDetector::detectFaces(frame()));
}

void align(benchmark::State &state)
{
    const auto face = detectedFace();
    if (!face) {
        state.SkipWithError(noFace);
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(FaceAligner::align(*face, frame()));
}

void embed(benchmark::State &state)
{
    const auto face = detectedFace();
    const auto aligned = face ? FaceAligner::align(*face, frame()) : std::nullopt;
    if (!aligned) {
        state.SkipWithError(noFace);
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(pipeline().embedder().embedding(aligned->image));
}

// The whole per-frame step: detect, choose the dominant face, align and embed.
void wholeStep(benchmark::State &state)
{
    FaceRecognitionPipeline::setMinimumProminentFaceWidth(0.18f);
    if (!detectedFace()) {
        state.SkipWithError(noFace);
        return;
    }
    for (auto _ : state) {
        const std::optional<DetectedFace> face = FaceRecognitionPipeline::selectDominantFace(FaceDetector::detectFaces(frame()));
        benchmark::DoNotOptimize(pipeline().recognize(*face, frame()));
    }
}

} // namespace

BENCHMARK(faceRectangles)->Unit(benchmark::kMillisecond);
BENCHMARK(landmarks)->Unit(benchmark::kMillisecond);
BENCHMARK(detectFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(align)->Unit(benchmark::kMillisecond);
BENCHMARK(embed)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeStep)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (pipeline().usingFallbackEmbedder())
        std::fprintf(stderr, "note: ArcFace unavailable, timing the fallback: %s\n", qPrintable(pipeline().fallbackReason()));
    // Load both dlib models before anything is timed.
    (void)FaceDetector::detectFaces(frame());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
