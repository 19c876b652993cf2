#include "CapturedFrame.h"

#include <algorithm>
#include <cmath>

QImage CapturedFrame::scaledToLongEdge(const QImage &image, int maxLongEdge)
{
    const int longEdge = std::max(image.width(), image.height());
    if (image.isNull() || longEdge <= maxLongEdge)
        return image;
    const double scale = double(maxLongEdge) / double(longEdge);
    const QSize size(std::max(1, int(std::lround(image.width() * scale))),
                     std::max(1, int(std::lround(image.height() * scale))));
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

CapturedFrame CapturedFrame::fromSource(const QImage &source, int maxLongEdge)
{
    if (source.isNull())
        return {};
    CapturedFrame frame;
    frame.source = source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    frame.image = scaledToLongEdge(frame.source, maxLongEdge);
    if (frame.image.format() != QImage::Format_ARGB32)
        frame.image = frame.image.convertToFormat(QImage::Format_ARGB32);
    return frame;
}
