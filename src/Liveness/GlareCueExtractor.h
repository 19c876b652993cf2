#pragma once

#include "GlareSample.h"

#include <opencv2/core/mat.hpp>

#include <optional>

// Counts bright, nearly colourless pixels on a face crop and how concentrated they are.
namespace GlareCueExtractor {

// The crop is 8-bit grey, BGR or BGRA (OpenCV's channel order); none for an empty crop or
// another pixel format.
std::optional<GlareSample> extract(const cv::Mat &faceCrop);

} // namespace GlareCueExtractor
