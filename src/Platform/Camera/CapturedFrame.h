#pragma once

#include <QImage>
#include <QMetaType>

// One converted camera frame, before the capture pipeline numbers it. Both images are
// QImage::Format_ARGB32 (B, G, R, A bytes in memory: OpenCV's CV_8UC4 BGRA), neither rotated
// nor mirrored.
struct CapturedFrame {
    static constexpr int defaultMaxLongEdge = 640;

    QImage source;  // full resolution, as the camera delivered it
    QImage image;   // source scaled uniformly so that its longer side is at most maxLongEdge

    bool isNull() const { return source.isNull() || image.isNull(); }

    // Converts and scales; a null source gives a null frame (dropped by the pipeline).
    static CapturedFrame fromSource(const QImage &source, int maxLongEdge = defaultMaxLongEdge);
    // Uniform scale to a longer side of maxLongEdge; smaller images are returned unscaled.
    static QImage scaledToLongEdge(const QImage &image, int maxLongEdge);
};

Q_DECLARE_METATYPE(CapturedFrame)
