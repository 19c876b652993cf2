#pragma once

#include <QImage>

class QVideoFrame;

// A captured video frame as a QImage::Format_ARGB32 picture, converted on the CPU for the formats
// cameras deliver (packed and planar YUV, RGB). Safe off the main thread, unlike Qt's own
// conversion, which may set up a GPU context; other formats still fall back to it.
namespace VideoFrameImage {
QImage toImage(const QVideoFrame &frame);
} // namespace VideoFrameImage
