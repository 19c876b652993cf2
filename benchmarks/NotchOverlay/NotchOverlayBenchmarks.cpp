// The overlay's per-event and per-frame work: the controller hears of every pointer event inside the
// panel's pointer area and of its leaving it, the running light repaints on every display frame.

#include "FakeLockStateSource.h"
#include "FakeNotchWindowBackend.h"
#include "FakeScreenCatalog.h"
#include "NotchShape.h"
#include "NotchWindowController.h"
#include "NotificationRunningLightItem.h"

#include "BrimletSettings.h"
#include "DefaultsStore.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void pointerOverPanel(benchmark::State &state)
{
    DefaultsStore defaults;
    BrimletSettings settings(defaults);
    FakeScreenCatalog screens;
    screens.setScreens({ScreenInfo{QStringLiteral("1"), QStringLiteral("eDP-1"), QRectF(0, 0, 1512, 982), true, 32,
                                   QRectF(0, 0, 660, 32), QRectF(852, 0, 660, 32)}});
    FakeLockStateSource lockState;
    FakeNotchWindowBackend backend;
    NotchWindowController window(backend, screens, lockState, settings);
    int crossings = 0;
    window.onPointerEnteredPanel = [&] { ++crossings; };
    window.show();
    window.setInteractive(true, false);
    window.setInteractiveContentRect(QRectF(211, 0, 192, 32));
    bool inside = false;
    for (auto _ : state) {
        backend.panel()->pointerAt(inside ? QPointF(700, 10) : QPointF(100, 500));
        inside = !inside;
    }
    benchmark::DoNotOptimize(crossings);
}
BENCHMARK(pointerOverPanel);

void notchOutline(benchmark::State &state)
{
    const NotchShape shape{16, 60, NotchPanelStyle::notch};
    for (auto _ : state)
        benchmark::DoNotOptimize(shape.path(QRectF(0, 0, 252, 200)));
}
BENCHMARK(notchOutline);

void runningLightFrame(benchmark::State &state)
{
    NotificationRunningLightItem item;
    item.setSize(QSizeF(state.range(0), 200));
    item.setTopRadius(16);
    item.setBottomRadius(60);
    QImage image(int(state.range(0)), 200, QImage::Format_ARGB32_Premultiplied);
    qreal t = 0.4;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        item.paintAt(&painter, t);
        t += 1.0 / 60;
        if (t > 4.5)
            t = 0.4;
    }
}
BENCHMARK(runningLightFrame)->Arg(252)->Arg(552)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
