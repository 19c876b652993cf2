#pragma once

#include "BrimletSettings.h"
#include "CameraManager.h"
#include "DefaultsStore.h"
#include "FakeCameraSource.h"
#include "FakeScreenCatalog.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <memory>

// A manager over the fake camera, a built-in main screen and empty camera settings.
struct CameraRig {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeScreenCatalog screens;
    FakeCameraSource *source = new FakeCameraSource(scheduler);
    std::unique_ptr<CameraManager> manager;

    CameraRig()
    {
        screens.setScreens({ScreenInfo{QStringLiteral("1"), QStringLiteral("Built-in"), QRectF(0, 0, 1512, 982), true}});
        source->setDevices(FakeCameraSource::oneBuiltInCamera());
        source->setFrameRate(10);
        manager = std::make_unique<CameraManager>(source, screens, settings);
    }

    void nextFrame() { clock.advance(std::chrono::milliseconds(100)); }
};

// Left half red, right half blue: shows whether a picture was mirrored.
inline QImage halvesImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}
