#pragma once

#include "CpuDispatch.h"

#include <opencv2/core/mat.hpp>

// Canny's edges with a 3x3 Sobel aperture and the L1 gradient: the same pixels as
// cv::Canny(grey, edges, low, high). OpenCV's own walks every pixel above the lower threshold with
// branches on the gradient's direction, which a busy scene mispredicts at nearly every pixel (0.7
// to 1 ms for a busy 320 x 240 frame, about a third of that here): the suppression of non-maxima
// runs branch-free over whole rows, and the edge walk counts the neighbours that join.
namespace CannyEdges {

// `grey` is 8-bit, one channel; `edges` becomes the same size, 255 on edges and 0 elsewhere.
// The thresholds are swapped when `low` is above `high`, as OpenCV does. `level` at most
// supportedCpuLevel().
void detect(const cv::Mat &grey, cv::Mat &edges, int low, int high, CpuLevel level = widestCpuLevel());

} // namespace CannyEdges
