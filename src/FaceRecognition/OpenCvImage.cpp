#include "OpenCvImage.h"

#include <opencv2/imgproc.hpp>

#include <cstring>

namespace OpenCvImage {

cv::Mat bgraView(const QImage &image, QImage &storage)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        storage = image;
        break;
    default:
        storage = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        break;
    }
    if (storage.isNull())
        return {};
    // 0xAARRGGBB words are B, G, R, A in memory on little-endian machines.
    return cv::Mat(storage.height(), storage.width(), CV_8UC4, const_cast<uchar *>(storage.constBits()),
                   static_cast<size_t>(storage.bytesPerLine()));
}

cv::Mat grey(const QImage &image, double scale)
{
    QImage storage;
    const cv::Mat bgra = bgraView(image, storage);
    if (bgra.empty())
        return {};
    cv::Mat result;
    if (scale != 1.0) {
        cv::Mat scaled;
        cv::resize(bgra, scaled, cv::Size(), scale, scale, scale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
        cv::cvtColor(scaled, result, cv::COLOR_BGRA2GRAY);
    } else {
        cv::cvtColor(bgra, result, cv::COLOR_BGRA2GRAY);
    }
    return result;
}

QImage toImage(const cv::Mat &bgra)
{
    if (bgra.empty() || bgra.type() != CV_8UC4)
        return {};
    QImage image(bgra.cols, bgra.rows, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < bgra.rows; ++y)
        std::memcpy(image.scanLine(y), bgra.ptr(y), static_cast<size_t>(bgra.cols) * 4);
    return image;
}

} // namespace OpenCvImage
