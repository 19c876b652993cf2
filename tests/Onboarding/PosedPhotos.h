#pragma once

#include "EnrollmentPose.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cmath>
#include <numbers>

// Photos of one person turned into the enrolment's head poses. A frontal photo shows no turn, so
// the face is warped as a turn looks to the head-pose estimate: a sideways bulge moves the nose
// against the face outline (yaw), a power curve over the height moves it against the eyes and
// mouth (pitch), and a mirror image turns the other way.
namespace PosedPhotos {

struct Warp {
    QString photo;      // under the fixtures' faces folder
    bool mirrored = false;
    double sideways = 0;  // pixels of the 150-pixel photo the middle column moves
    // The vertical curve: y' = h (y / h)^curve from the top, or from the bottom when fromBottom.
    double curve = 1.0;
    bool fromBottom = false;
};

inline QImage warped(const QImage &source, const Warp &warp)
{
    const QImage photo = source.convertToFormat(QImage::Format_RGB32).mirrored(warp.mirrored, false);
    const int w = photo.width();
    const int h = photo.height();
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const double fy = double(y) / h;
        const double sy = (warp.fromBottom ? 1.0 - std::pow(1.0 - fy, warp.curve) : std::pow(fy, warp.curve)) * h;
        for (int x = 0; x < w; ++x) {
            const double sx = x - warp.sideways * std::sin(std::numbers::pi * x / w);
            const int ix = std::clamp(int(std::lround(sx)), 0, w - 1);
            const int iy = std::clamp(int(std::lround(sy)), 0, h - 1);
            out.setPixel(x, y, photo.pixel(ix, iy));
        }
    }
    return out;
}

// The photo, 300 pixels wide, in the middle of a 640 x 480 camera frame.
inline QImage cameraFrame(const QImage &photo)
{
    QImage frame(640, 480, QImage::Format_ARGB32);
    frame.fill(QColor(96, 104, 112));
    QPainter(&frame).drawImage(QRect(170, 90, 300, 300), photo);
    return frame;
}

inline QImage posedFrame(const Warp &warp)
{
    return cameraFrame(warped(QImage(QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/") + warp.photo), warp));
}

} // namespace PosedPhotos
