#pragma once

#include <QImage>
#include <QSize>

// One published camera frame. Face coordinates computed on a frame refer to `image`; a region cut
// out of `source` is scaled by sourceSize / image size (see CameraCropRenderContext).
struct CameraFrame {
    qint64 id = 0;     // 1 for a manager's first frame, +1 per published frame, never reset
    QImage image;      // longer side at most 640 pixels, ARGB32, neither rotated nor mirrored
    QImage source;     // the full-resolution frame, ARGB32
    QSize sourceSize;  // pixels of source
};
