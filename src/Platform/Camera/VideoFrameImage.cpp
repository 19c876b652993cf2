#include "VideoFrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <algorithm>

namespace {

// ITU-R BT.601, limited range: what webcams deliver.
inline uint clampByte(int value)
{
    value >>= 8;
    return uint(value < 0 ? 0 : value > 255 ? 255 : value);
}

inline QRgb yuvToRgb(int y, int u, int v)
{
    const int c = 298 * (y - 16) + 128, d = u - 128, e = v - 128;
    return 0xff000000u | clampByte(c + 409 * e) << 16 | clampByte(c - 100 * d - 208 * e) << 8 | clampByte(c + 516 * d);
}

// Packed 4:2:2: two pixels in four bytes; offsets of Y0, U, Y1, V.
QImage fromPacked422(const QVideoFrame &frame, int y0, int u, int y1, int v)
{
    QImage image(frame.width(), frame.height(), QImage::Format_ARGB32);
    for (int row = 0; row < frame.height(); ++row) {
        const uchar *in = frame.bits(0) + row * frame.bytesPerLine(0);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int x = 0; x + 1 < frame.width(); x += 2, in += 4) {
            out[x] = yuvToRgb(in[y0], in[u], in[v]);
            out[x + 1] = yuvToRgb(in[y1], in[u], in[v]);
        }
        if (frame.width() % 2)
            out[frame.width() - 1] = yuvToRgb(in[y0], in[u], in[v]);
    }
    return image;
}

// 4:2:0 with a full-size luma plane and chroma at half size in both directions. Chroma is read
// from (plane, step between samples, offset within the sample) for U and for V.
QImage fromPlanar420(const QVideoFrame &frame, int uPlane, int uStep, int uOffset, int vPlane, int vStep, int vOffset)
{
    QImage image(frame.width(), frame.height(), QImage::Format_ARGB32);
    for (int row = 0; row < frame.height(); ++row) {
        const uchar *luma = frame.bits(0) + row * frame.bytesPerLine(0);
        const uchar *us = frame.bits(uPlane) + (row / 2) * frame.bytesPerLine(uPlane);
        const uchar *vs = frame.bits(vPlane) + (row / 2) * frame.bytesPerLine(vPlane);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(row));
        const int width = frame.width();
        int x = 0;
        for (const uchar *u = us + uOffset, *v = vs + vOffset; x + 1 < width; x += 2, u += uStep, v += vStep) {
            out[x] = yuvToRgb(luma[x], *u, *v);
            out[x + 1] = yuvToRgb(luma[x + 1], *u, *v);
        }
        if (x < width)
            out[x] = yuvToRgb(luma[x], us[(x / 2) * uStep + uOffset], vs[(x / 2) * vStep + vOffset]);
    }
    return image;
}

QImage fromMapped(const QVideoFrame &frame)
{
    switch (frame.pixelFormat()) {
    case QVideoFrameFormat::Format_YUYV:
        return fromPacked422(frame, 0, 1, 2, 3);
    case QVideoFrameFormat::Format_UYVY:
        return fromPacked422(frame, 1, 0, 3, 2);
    case QVideoFrameFormat::Format_NV12:
        return fromPlanar420(frame, 1, 2, 0, 1, 2, 1);
    case QVideoFrameFormat::Format_NV21:
        return fromPlanar420(frame, 1, 2, 1, 1, 2, 0);
    case QVideoFrameFormat::Format_YUV420P:
        return fromPlanar420(frame, 1, 1, 0, 2, 1, 0);
    case QVideoFrameFormat::Format_YV12:
        return fromPlanar420(frame, 2, 1, 0, 1, 1, 0);
    default:
        break;
    }
    const QImage::Format format = QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat());
    if (format == QImage::Format_Invalid)
        return {};
    // The mapped memory goes away with unmap(): always return a copy.
    const QImage wrapped(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), format);
    return wrapped.format() == QImage::Format_ARGB32 ? wrapped.copy() : wrapped.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

namespace VideoFrameImage {

QImage toImage(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return {};
    QVideoFrame mapped(frame);
    if (mapped.map(QVideoFrame::ReadOnly)) {
        const QImage image = fromMapped(mapped);
        mapped.unmap();
        if (!image.isNull())
            return image;
    }
    return frame.toImage();
}

} // namespace VideoFrameImage
