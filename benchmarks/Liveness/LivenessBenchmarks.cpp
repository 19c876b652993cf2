// The liveness work per analysed frame: the flat-versus-3-D test over a whole window on the
// main thread, and the glare and bezel measurements on the analysis task.
#include "DeviceBezelDetector.h"
#include "GeometryLiveness.h"
#include "GlareCueExtractor.h"
#include "LivenessAnalyzer.h"
#include "SyntheticFace.h"

#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include <chrono>

namespace {

void geometryOverWindow(benchmark::State &state)
{
    const auto frames = SyntheticFace::sweep(SyntheticFace::Shape::head, int(state.range(0)), -10, 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(GeometryLiveness::evaluate(frames));
    state.SetLabel(std::to_string(GeometryLiveness::pairIndices(int(state.range(0))).size()) + " pairs");
}
BENCHMARK(geometryOverWindow)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

// A full 2-second window at 15 analysed frames a second, one new frame per observation.
void analyzerObserve(benchmark::State &state)
{
    using namespace std::chrono_literals;
    LivenessAnalyzer analyzer(2s);
    analyzer.setModeProvider([] { return LivenessMode::heavy; });
    Instant at{};
    int i = 0;
    for (auto _ : state) {
        const double yaw = -10.0 + (i++ % 30) * (20.0 / 29);
        benchmark::DoNotOptimize(analyzer.observe(SyntheticFace::frame(SyntheticFace::Shape::head, yaw, at)));
        at += 66ms;
    }
}
BENCHMARK(analyzerObserve)->Unit(benchmark::kMillisecond);

void glareOnLargestCrop(benchmark::State &state)
{
    cv::Mat crop(448, 448, CV_8UC3, cv::Scalar(90, 120, 170));
    cv::circle(crop, {200, 180}, 40, cv::Scalar(255, 255, 255), cv::FILLED);
    for (auto _ : state)
        benchmark::DoNotOptimize(GlareCueExtractor::extract(crop));
}
BENCHMARK(glareOnLargestCrop)->Unit(benchmark::kMillisecond);

void bezelOnAnalysedFrame(benchmark::State &state)
{
    cv::Mat frame(480, 640, CV_8UC3, cv::Scalar(150, 160, 170));
    cv::rectangle(frame, cv::Rect(230, 60, 200, 380), cv::Scalar(25, 25, 28), cv::FILLED);
    cv::rectangle(frame, cv::Rect(240, 84, 180, 332), cv::Scalar(110, 140, 190), cv::FILLED);
    cv::circle(frame, {330, 250}, 60, cv::Scalar(80, 100, 150), cv::FILLED);
    const QRectF face(270, 190, 120, 120);
    for (auto _ : state)
        benchmark::DoNotOptimize(DeviceBezelDetector::detect(frame, face));
}
BENCHMARK(bezelOnAnalysedFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
