#include "VideoFrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

struct Yuv {
    int y, u, v;
};
// BT.601 limited range.
const Yuv red{81, 90, 240};
const Yuv blue{41, 240, 110};

// Writes a 4 x 2 frame whose left half has one colour and right half the other.
using Writer = std::function<void(QVideoFrame &, Yuv left, Yuv right)>;

void expectColour(const QColor &actual, const QColor &expected)
{
    EXPECT_LE(std::abs(actual.red() - expected.red()), 3) << actual.name().toStdString();
    EXPECT_LE(std::abs(actual.green() - expected.green()), 3) << actual.name().toStdString();
    EXPECT_LE(std::abs(actual.blue() - expected.blue()), 3) << actual.name().toStdString();
}

void packed(QVideoFrame &f, Yuv l, Yuv r, int y0, int u, int y1, int v)
{
    for (int row = 0; row < 2; ++row) {
        uchar *p = f.bits(0) + row * f.bytesPerLine(0);
        for (const auto &[offset, c] : {std::pair{0, l}, std::pair{4, r}}) {
            p[offset + y0] = uchar(c.y);
            p[offset + y1] = uchar(c.y);
            p[offset + u] = uchar(c.u);
            p[offset + v] = uchar(c.v);
        }
    }
}

void lumaPlane(QVideoFrame &f, Yuv l, Yuv r)
{
    for (int row = 0; row < 2; ++row) {
        uchar *p = f.bits(0) + row * f.bytesPerLine(0);
        p[0] = p[1] = uchar(l.y);
        p[2] = p[3] = uchar(r.y);
    }
}

} // namespace

TEST(VideoFrameImage, cameraFormatsConvertToUprightColourPictures)
{
    struct Row {
        const char *tag;
        QVideoFrameFormat::PixelFormat format;
        Writer write;
    };
    const Row rows[] = {
        {"YUYV", QVideoFrameFormat::Format_YUYV, [](QVideoFrame &f, Yuv l, Yuv r) { packed(f, l, r, 0, 1, 2, 3); }},
        {"UYVY", QVideoFrameFormat::Format_UYVY, [](QVideoFrame &f, Yuv l, Yuv r) { packed(f, l, r, 1, 0, 3, 2); }},
        {"NV12", QVideoFrameFormat::Format_NV12,
         [](QVideoFrame &f, Yuv l, Yuv r) {
             lumaPlane(f, l, r);
             uchar *c = f.bits(1);
             c[0] = uchar(l.u), c[1] = uchar(l.v), c[2] = uchar(r.u), c[3] = uchar(r.v);
         }},
        {"NV21", QVideoFrameFormat::Format_NV21,
         [](QVideoFrame &f, Yuv l, Yuv r) {
             lumaPlane(f, l, r);
             uchar *c = f.bits(1);
             c[0] = uchar(l.v), c[1] = uchar(l.u), c[2] = uchar(r.v), c[3] = uchar(r.u);
         }},
        {"YUV420P", QVideoFrameFormat::Format_YUV420P,
         [](QVideoFrame &f, Yuv l, Yuv r) {
             lumaPlane(f, l, r);
             f.bits(1)[0] = uchar(l.u), f.bits(1)[1] = uchar(r.u);
             f.bits(2)[0] = uchar(l.v), f.bits(2)[1] = uchar(r.v);
         }},
        {"YV12", QVideoFrameFormat::Format_YV12,
         [](QVideoFrame &f, Yuv l, Yuv r) {
             lumaPlane(f, l, r);
             f.bits(2)[0] = uchar(l.u), f.bits(2)[1] = uchar(r.u);
             f.bits(1)[0] = uchar(l.v), f.bits(1)[1] = uchar(r.v);
         }},
        {"BGRA", QVideoFrameFormat::Format_BGRA8888,
         [](QVideoFrame &f, Yuv, Yuv) {
             for (int row = 0; row < 2; ++row) {
                 uchar *p = f.bits(0) + row * f.bytesPerLine(0);
                 for (int x = 0; x < 4; ++x, p += 4) {
                     p[0] = x < 2 ? 0 : 255, p[1] = 0, p[2] = x < 2 ? 255 : 0, p[3] = 255;
                 }
             }
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        QVideoFrame frame(QVideoFrameFormat(QSize(4, 2), row.format));
        ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
        row.write(frame, red, blue);
        frame.unmap();
        const QImage image = VideoFrameImage::toImage(frame);
        ASSERT_EQ(image.size(), QSize(4, 2));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        for (int y = 0; y < 2; ++y) {
            expectColour(image.pixelColor(0, y), Qt::red);
            expectColour(image.pixelColor(1, y), Qt::red);
            expectColour(image.pixelColor(2, y), Qt::blue);
            expectColour(image.pixelColor(3, y), Qt::blue);
        }
    }
}
