// The per-frame work of the capture worker: turning a camera frame into a picture and scaling it
// to the 640-pixel analysis image. At 30 frames a second the budget is 33 ms per frame.
#include "CapturedFrame.h"
#include "VideoFrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

QVideoFrame grey(QSize size, QVideoFrameFormat::PixelFormat format)
{
    QVideoFrame frame(QVideoFrameFormat(size, format));
    frame.map(QVideoFrame::WriteOnly);
    for (int plane = 0; plane < frame.planeCount(); ++plane)
        std::memset(frame.bits(plane), 128, size_t(frame.mappedBytes(plane)));
    frame.unmap();
    return frame;
}

void convert(benchmark::State &state, QVideoFrameFormat::PixelFormat format)
{
    const QVideoFrame frame = grey(QSize(int(state.range(0)), int(state.range(1))), format);
    for (auto _ : state)
        benchmark::DoNotOptimize(VideoFrameImage::toImage(frame));
}

void BM_ConvertYUYV(benchmark::State &state) { convert(state, QVideoFrameFormat::Format_YUYV); }
void BM_ConvertNV12(benchmark::State &state) { convert(state, QVideoFrameFormat::Format_NV12); }

void BM_ScaleToAnalysisImage(benchmark::State &state)
{
    QImage source(int(state.range(0)), int(state.range(1)), QImage::Format_ARGB32);
    source.fill(Qt::gray);
    for (auto _ : state)
        benchmark::DoNotOptimize(CapturedFrame::fromSource(source));
}

} // namespace

BENCHMARK(BM_ConvertYUYV)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertNV12)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleToAnalysisImage)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
