#include "CannyEdges.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace CannyEdges {

namespace {

// tan(22.5 degrees) in 15-bit fixed point, as OpenCV rounds it.
constexpr int tangent22 = 13573;

// The edge map's values, as in OpenCV: a maximum above the lower threshold that may join an edge,
// no edge, an edge.
constexpr uint8_t mayBeEdge = 0;
constexpr uint8_t notEdge = 1;
constexpr uint8_t edge = 2;

[[gnu::always_inline]] inline void magnitudeBody(const int16_t *__restrict dx, const int16_t *__restrict dy, int width,
                                                 int32_t *__restrict magnitude)
{
    for (int j = 0; j < width; ++j) {
        const int x = dx[j];
        const int y = dy[j];
        magnitude[j] = (x < 0 ? -x : x) + (y < 0 ? -y : y);
    }
}

// One row of the map: a pixel is kept when its magnitude is above `low` and not below its two
// neighbours across the gradient's direction (horizontal, vertical or one of the diagonals), with
// OpenCV's tie rules; kept pixels above `high` are edges. `previous`, `current` and `next` are the
// magnitudes of the rows above, at and below, each with a zero on either side.
[[gnu::always_inline]] inline void suppressBody(const int16_t *__restrict dx, const int16_t *__restrict dy,
                                                const int32_t *__restrict previous, const int32_t *__restrict current,
                                                const int32_t *__restrict next, int width, int low, int high,
                                                uint8_t *__restrict map)
{
    for (int j = 0; j < width; ++j) {
        const int m = current[j];
        const int xs = dx[j];
        const int ys = dy[j];
        const int x = std::max(xs, -xs);
        const int y = std::max(ys, -ys) << 15;
        const int tg22x = x * tangent22;
        const int tg67x = tg22x + (x << 16);
        // 0 or 1 each, combined with bit operations so that the loop has no branch.
        const int horizontal = y < tg22x;
        const int vertical = (1 - horizontal) & (y > tg67x);
        const int diagonal = (1 - horizontal) & (1 - vertical);
        const int falling = (xs ^ ys) < 0;
        const int acrossRow = (m > current[j - 1]) & (m >= current[j + 1]);
        const int acrossColumn = (m > previous[j]) & (m >= next[j]);
        const int acrossRising = (m > previous[j - 1]) & (m > next[j + 1]);
        const int acrossFalling = (m > previous[j + 1]) & (m > next[j - 1]);
        const int acrossDiagonal = (falling & acrossFalling) | ((1 - falling) & acrossRising);
        const int kept =
            (m > low) & ((horizontal & acrossRow) | (vertical & acrossColumn) | (diagonal & acrossDiagonal));
        map[j] = uint8_t(notEdge - kept + ((kept & (m > high)) << 1));
    }
}

[[gnu::always_inline]] inline void edgesBody(const uint8_t *__restrict map, int width, uint8_t *__restrict out)
{
    for (int j = 0; j < width; ++j)
        out[j] = uint8_t(-(map[j] >> 1));
}

BRIMLET_TARGET_AVX2 void magnitudeAvx2(const int16_t *dx, const int16_t *dy, int width, int32_t *magnitude)
{
    magnitudeBody(dx, dy, width, magnitude);
}
BRIMLET_TARGET_AVX2 void suppressAvx2(const int16_t *dx, const int16_t *dy, const int32_t *previous,
                                      const int32_t *current, const int32_t *next, int width, int low, int high,
                                      uint8_t *map)
{
    suppressBody(dx, dy, previous, current, next, width, low, high, map);
}

// The AVX-512 level has no byte or word masks (avx512bw), which the compiler needs to vectorise
// these loops: the AVX2 loops serve it.
void magnitudeRow(CpuLevel level, const int16_t *dx, const int16_t *dy, int width, int32_t *magnitude)
{
    switch (level) {
    case CpuLevel::avx512:
    case CpuLevel::avx2:
        return magnitudeAvx2(dx, dy, width, magnitude);
    case CpuLevel::baseline:
        break;
    }
    magnitudeBody(dx, dy, width, magnitude);
}

void suppressRow(CpuLevel level, const int16_t *dx, const int16_t *dy, const int32_t *previous, const int32_t *current,
                 const int32_t *next, int width, int low, int high, uint8_t *map)
{
    switch (level) {
    case CpuLevel::avx512:
    case CpuLevel::avx2:
        return suppressAvx2(dx, dy, previous, current, next, width, low, high, map);
    case CpuLevel::baseline:
        break;
    }
    suppressBody(dx, dy, previous, current, next, width, low, high, map);
}

} // namespace

void detect(const cv::Mat &grey, cv::Mat &edges, int low, int high, CpuLevel level)
{
    CV_Assert(grey.type() == CV_8UC1);
    if (low > high)
        std::swap(low, high);
    const int rows = grey.rows;
    const int cols = grey.cols;
    if (grey.empty()) {
        edges.release();
        return;
    }
    // A view into a larger image is taken on its own, its border pixels repeated, as OpenCV does.
    cv::Mat dx, dy;
    cv::Sobel(grey, dx, CV_16S, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
    cv::Sobel(grey, dy, CV_16S, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);

    // Three magnitude rows (above, at, below), each with a zero column on either side; the rows
    // outside the image are zero.
    const int stride = cols + 2;
    std::vector<int32_t> magnitudes(size_t(3) * stride, 0);
    int32_t *previous = magnitudes.data() + 1;
    int32_t *current = previous + stride;
    int32_t *next = current + stride;
    magnitudeRow(level, dx.ptr<int16_t>(0), dy.ptr<int16_t>(0), cols, current);

    // The map has a border of non-edges, so the edge walk below needs no bounds.
    // One byte more: a neighbourhood is read four bytes at a time.
    std::vector<uint8_t> map(size_t(rows + 2) * stride + 1, notEdge);
    // Pixels whose neighbours are still to be looked at; room for eight more than it holds, as
    // each pixel taken off writes all eight of its neighbours and keeps those that join.
    std::vector<uint8_t *> stack(1024);
    size_t top = 0;
    const auto keepRoom = [&stack, &top] {
        if (top + 8 > stack.size())
            stack.resize(stack.size() * 2);
    };
    for (int i = 0; i < rows; ++i) {
        if (i + 1 < rows)
            magnitudeRow(level, dx.ptr<int16_t>(i + 1), dy.ptr<int16_t>(i + 1), cols, next);
        else
            std::memset(next, 0, sizeof(int32_t) * size_t(cols));
        uint8_t *mapRow = map.data() + size_t(i + 1) * stride + 1;
        suppressRow(level, dx.ptr<int16_t>(i), dy.ptr<int16_t>(i), previous, current, next, cols, low, high, mapRow);
        // Edges are the only values with bit 1 set: eight pixels are looked at in one word.
        for (int j = 0; j < cols; j += 8) {
            uint64_t word = 0;
            std::memcpy(&word, mapRow + j, size_t(std::min(8, cols - j)));
            for (uint64_t found = word & 0x0202020202020202u; found; found &= found - 1) {
                keepRoom();
                stack[top++] = mapRow + j + (__builtin_ctzll(found) >> 3);
            }
        }
        std::swap(previous, current);
        std::swap(current, next);
    }

    // Hysteresis: every maximum joined to an edge through other maxima is an edge too. Whether a
    // neighbour joins is as good as random in a busy scene, so it is counted, not branched on.
    const ptrdiff_t down = stride;
    const ptrdiff_t neighbours[8] = {-down - 1, -down, -down + 1, -1, 1, down - 1, down, down + 1};
    // Three neighbours of a row in one word (the fourth byte set so that it never counts as zero).
    const auto rowHasMaybe = [](const uint8_t *left) {
        uint32_t word = 0;
        std::memcpy(&word, left, sizeof word);
        word |= 0xff000000u;
        return ((word - 0x01010101u) & ~word & 0x80808080u) != 0;
    };
    while (top > 0) {
        uint8_t *p = stack[--top];
        // Most edge pixels have no undecided neighbour at all.
        if (!rowHasMaybe(p - down - 1) && !rowHasMaybe(p - 1) && !rowHasMaybe(p + down - 1))
            continue;
        keepRoom();
        for (const ptrdiff_t step : neighbours) {
            uint8_t *q = p + step;
            const bool joins = *q == mayBeEdge;
            *q = joins ? edge : *q;
            stack[top] = q;
            top += joins;
        }
    }

    edges.create(rows, cols, CV_8UC1);
    for (int i = 0; i < rows; ++i)
        edgesBody(map.data() + size_t(i + 1) * stride + 1, cols, edges.ptr<uint8_t>(i));
}

} // namespace CannyEdges
