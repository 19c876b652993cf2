#include "GlareCueExtractor.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace GlareCueExtractor {

namespace {

// Whether none of four BGRA pixels has a colour channel of 235 or more (alpha aside).
inline bool noneBright(const cv::Vec4b *pixels)
{
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels));
    // Channels of 235 and more stay non-zero after a saturating subtraction of 234.
    const __m128i over = _mm_and_si128(_mm_subs_epu8(v, _mm_set1_epi8(char(234))), _mm_set1_epi32(0x00FFFFFF));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
#else
    (void)pixels;
    return false;
#endif
}

} // namespace

std::optional<GlareSample> extract(const cv::Mat &faceCrop)
{
    const int width = faceCrop.cols;
    const int height = faceCrop.rows;
    if (width <= 0 || height <= 0 || faceCrop.depth() != CV_8U)
        return std::nullopt;
    cv::Mat bgra;
    switch (faceCrop.channels()) {
    case 1:
        cv::cvtColor(faceCrop, bgra, cv::COLOR_GRAY2BGRA);
        break;
    case 3:
        cv::cvtColor(faceCrop, bgra, cv::COLOR_BGR2BGRA);
        break;
    case 4:
        bgra = faceCrop;
        break;
    default:
        return std::nullopt;
    }

    std::array<int, 64> cells{};
    long total = 0;
    for (int y = 0; y < height; ++y) {
        const cv::Vec4b *row = bgra.ptr<cv::Vec4b>(y);
        const int cellRow = std::min(7, y * 8 / height);
        for (int x = 0; x < width; ++x) {
            // Luma never exceeds the brightest channel, and premultiplying only darkens: most
            // pixels end here on integer compares, four at a time where they can.
            if (x + 4 <= width && noneBright(row + x)) {
                x += 3;
                continue;
            }
            if (row[x][0] < 235 && row[x][1] < 235 && row[x][2] < 235)
                continue;
            // Premultiplied, as drawn into an RGBA bitmap: translucent pixels darken (an opaque
            // one, a camera's every pixel, is its own premultiplied value).
            float b = row[x][0];
            float g = row[x][1];
            float r = row[x][2];
            if (row[x][3] != 255) {
                const float alpha = float(row[x][3]) / 255.0f;
                b = std::round(b * alpha);
                g = std::round(g * alpha);
                r = std::round(r * alpha);
            }
            const float luma = 0.299f * r + 0.587f * g + 0.114f * b;
            if (luma < 235.0f)
                continue;
            const float cb = -0.168736f * r - 0.331264f * g + 0.5f * b + 128.0f;
            const float cr = 0.5f * r - 0.418688f * g - 0.081312f * b + 128.0f;
            if (std::abs(cb - 128.0f) > 10.0f || std::abs(cr - 128.0f) > 10.0f)
                continue;
            ++total;
            ++cells[size_t(cellRow * 8 + std::min(7, x * 8 / width))];
        }
    }
    GlareSample sample;
    sample.cropPixelWidth = width;
    sample.specularFraction = float(double(total) / (double(width) * double(height)));
    sample.specularClusterRatio =
        total > 0 ? float(double(*std::max_element(cells.begin(), cells.end())) / double(total)) : 0.0f;
    return sample;
}

} // namespace GlareCueExtractor
