#pragma once

#include "AlignmentTier.h"

#include <QImage>

// A face brought into the embedders' canonical pose.
struct AlignedFace {
    QImage image;  // 112 x 112, 32-bit with premultiplied alpha; outside the source transparent
    AlignmentTier tier = AlignmentTier::paddedCrop;
};
