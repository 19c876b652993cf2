#include "PackedShapePredictor.h"

#include <immintrin.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {
constexpr size_t hugePage = size_t(2) << 20;
// Bytes per cache line, and how many trees ahead a leaf is fetched: enough to cover a fetch from
// memory while the leaves before it are added.
constexpr size_t line = 64;
constexpr size_t ahead = 8;

inline void fetch(const float *from, long floats)
{
    const auto *end = reinterpret_cast<const char *>(from + floats);
    for (auto *p = reinterpret_cast<const char *>(reinterpret_cast<uintptr_t>(from) & ~uintptr_t(line - 1)); p < end; p += line)
        __builtin_prefetch(p);
}

// Adds the leaves to the shape in order.
void addLeaves(float *current, const float *const *leaves, size_t count, long dimension)
{
    for (size_t t = 0; t < std::min(ahead, count); ++t)
        fetch(leaves[t], dimension);
    for (size_t t = 0; t < count; ++t) {
        if (t + ahead < count)
            fetch(leaves[t + ahead], dimension);
        const float *leaf = leaves[t];
        for (long k = 0; k < dimension; ++k)
            current[k] += leaf[k];
    }
}

// The same sums with that part of the shape held in `Registers` registers of 16 floats (the last
// one partly, under a mask) from the first leaf to the last, instead of read and written back
// at every leaf: fewer instructions per leaf, so more leaves in flight from memory.
template <int Registers>
BRIMLET_TARGET_AVX512 void addLeavesInRegisters(float *shape, const float *const *leaves, size_t count, long offset, long floats)
{
    static_assert(Registers >= 1 && Registers <= 9);
    const __mmask16 last = __mmask16((1u << (floats - 16 * (Registers - 1))) - 1);
    float *current = shape + offset;
    __m512 sum[Registers];
#pragma GCC unroll 9
    for (int r = 0; r + 1 < Registers; ++r)
        sum[r] = _mm512_loadu_ps(current + 16 * r);
    sum[Registers - 1] = _mm512_maskz_loadu_ps(last, current + 16 * (Registers - 1));
    for (size_t t = 0; t < std::min(ahead, count); ++t)
        fetch(leaves[t] + offset, floats);
    for (size_t t = 0; t < count; ++t) {
        if (t + ahead < count)
            fetch(leaves[t + ahead] + offset, floats);
        const float *leaf = leaves[t] + offset;
#pragma GCC unroll 9
        for (int r = 0; r + 1 < Registers; ++r)
            sum[r] = _mm512_add_ps(sum[r], _mm512_loadu_ps(leaf + 16 * r));
        sum[Registers - 1] = _mm512_add_ps(sum[Registers - 1], _mm512_maskz_loadu_ps(last, leaf + 16 * (Registers - 1)));
    }
#pragma GCC unroll 9
    for (int r = 0; r + 1 < Registers; ++r)
        _mm512_storeu_ps(current + 16 * r, sum[r]);
    _mm512_mask_storeu_ps(current + 16 * (Registers - 1), last, sum[Registers - 1]);
}

BRIMLET_TARGET_AVX512 void addLeavesInRegisters(float *shape, const float *const *leaves, size_t count, long dimension)
{
    // Nine registers hold the 68 points' 136 floats; a longer shape is summed a part at a time.
    constexpr long most = 9 * 16;
    for (long offset = 0; offset < dimension; offset += most) {
        const long floats = std::min(most, dimension - offset);
        switch ((floats + 15) / 16) {
        case 1: addLeavesInRegisters<1>(shape, leaves, count, offset, floats); break;
        case 2: addLeavesInRegisters<2>(shape, leaves, count, offset, floats); break;
        case 3: addLeavesInRegisters<3>(shape, leaves, count, offset, floats); break;
        case 4: addLeavesInRegisters<4>(shape, leaves, count, offset, floats); break;
        case 5: addLeavesInRegisters<5>(shape, leaves, count, offset, floats); break;
        case 6: addLeavesInRegisters<6>(shape, leaves, count, offset, floats); break;
        case 7: addLeavesInRegisters<7>(shape, leaves, count, offset, floats); break;
        case 8: addLeavesInRegisters<8>(shape, leaves, count, offset, floats); break;
        default: addLeavesInRegisters<9>(shape, leaves, count, offset, floats); break;
        }
    }
}
} // namespace

PackedShapePredictor::PackedShapePredictor(std::istream &in)
{
    int version = 0;
    dlib::deserialize(version, in);
    if (version != 1)
        throw dlib::serialization_error("Unexpected version found while deserializing dlib::shape_predictor.");
    dlib::deserialize(m_initialShape, in);
    const long dimension = m_initialShape.size();

    // The forests one cascade at a time, each packed before the next is read: dlib's own form
    // of the whole model would double the memory while loading.
    unsigned long cascades = 0;
    dlib::deserialize(cascades, in);
    m_cascades.resize(cascades);
    std::vector<unsigned long> pixelsRead(cascades, 0);  // per cascade, one more than the highest pixel a split reads
    for (unsigned long c = 0; c < cascades; ++c) {
        std::vector<dlib::impl::regression_tree> trees;
        dlib::deserialize(trees, in);
        size_t floats = 0;
        size_t nodes = 0;
        for (const auto &tree : trees) {
            if (tree.leaf_values.size() != tree.splits.size() + 1)
                throw dlib::serialization_error("A landmark tree has not one leaf more than it has splits.");
            for (const auto &leaf : tree.leaf_values)
                if (leaf.size() != dimension)
                    throw dlib::serialization_error("A landmark leaf does not match the shape's size.");
            for (const auto &split : tree.splits) {
                if (std::max(split.idx1, split.idx2) > std::numeric_limits<std::uint16_t>::max())
                    throw dlib::serialization_error("A landmark split reads a pixel past the 65,536 a cascade may have here.");
                pixelsRead[c] = std::max(pixelsRead[c], std::max(split.idx1, split.idx2) + 1);
            }
            floats += tree.leaf_values.size() * size_t(dimension);
            nodes += tree.splits.size();
        }
        // Every cascade of the model has as many trees: room for all of them at the first.
        const size_t room = c == 0 ? cascades : 1;
        reserveLeaves(m_leafCount + floats * room);
        if (m_nodes.size() + nodes * room > m_nodes.capacity())
            m_nodes.reserve(m_nodes.size() + nodes * room);
        if (m_trees.size() + trees.size() * room > m_trees.capacity())
            m_trees.reserve(m_trees.size() + trees.size() * room);
        if (m_nodes.size() + nodes > std::numeric_limits<std::uint32_t>::max())
            throw dlib::serialization_error("The landmark model has more splits than fit here.");
        m_cascades[c] = {m_trees.size(), trees.size()};
        for (const auto &tree : trees) {
            m_trees.push_back({std::uint32_t(m_nodes.size()), std::uint32_t(tree.splits.size()), m_leafCount});
            for (const auto &split : tree.splits)
                m_nodes.push_back({std::uint16_t(split.idx1), std::uint16_t(split.idx2), split.thresh});
            for (const auto &leaf : tree.leaf_values) {
                std::memcpy(m_leaves.get() + m_leafCount, &leaf(0), size_t(dimension) * sizeof(float));
                m_leafCount += size_t(dimension);
            }
        }
    }
    dlib::deserialize(m_anchors, in);
    dlib::deserialize(m_deltas, in);
    if (m_anchors.size() != cascades || m_deltas.size() != cascades)
        throw dlib::serialization_error("The landmark model's cascades and feature lists differ in number.");
    // dlib reads past its arrays on a model that breaks these.
    for (unsigned long c = 0; c < cascades; ++c) {
        if (m_anchors[c].size() != m_deltas[c].size())
            throw dlib::serialization_error("A landmark cascade has not as many anchors as pixel offsets.");
        if (pixelsRead[c] > m_deltas[c].size())
            throw dlib::serialization_error("A landmark split reads a pixel its cascade does not sample.");
        for (unsigned long anchor : m_anchors[c])
            if (anchor >= static_cast<unsigned long>(dimension / 2))
                throw dlib::serialization_error("A landmark pixel is anchored to a point the shape does not have.");
    }
}

void PackedShapePredictor::reserveLeaves(size_t floats)
{
    if (floats <= m_leafCapacity)
        return;
    const size_t bytes = (floats * sizeof(float) + hugePage - 1) / hugePage * hugePage;
    auto *block = static_cast<float *>(std::aligned_alloc(hugePage, bytes));
    if (!block)
        throw std::bad_alloc();
    // A hint only: without huge pages the block works the same.
    madvise(block, bytes, MADV_HUGEPAGE);
    if (m_leafCount > 0)
        std::memcpy(block, m_leaves.get(), m_leafCount * sizeof(float));
    m_leaves.reset(block);
    m_leafCapacity = bytes / sizeof(float);
}

dlib::matrix<float, 0, 1> PackedShapePredictor::normalizedShape(const dlib::cv_image<unsigned char> &image,
                                                                const dlib::rectangle &box, CpuLevel level) const
{
    // As dlib's shape_predictor::operator().
    dlib::matrix<float, 0, 1> shape = m_initialShape;
    const long dimension = shape.size();
    std::vector<float> pixels;
    std::vector<const float *> leaves;
    const Node *nodes = m_nodes.data();
    for (size_t c = 0; c < m_cascades.size(); ++c) {
        dlib::impl::extract_feature_pixel_values(image, box, shape, m_initialShape, m_anchors[c], m_deltas[c], pixels);
        // Every tree of a cascade reads the same pixels: its leaves are all known before the first
        // is added. Leaves lie anywhere in the model's 60-odd megabytes, so each is fetched a few
        // trees before its turn rather than waited for.
        const Tree *trees = m_trees.data() + m_cascades[c].firstTree;
        const size_t count = m_cascades[c].trees;
        const float *values = pixels.data();
        leaves.resize(count);
        for (size_t t = 0; t < count; ++t) {
            const Tree &tree = trees[t];
            const Node *split = nodes + tree.firstNode;
            // dlib's walk: left child 2i + 1 when the difference exceeds the threshold, right
            // child 2i + 2 otherwise. Without a branch: which way a tree goes is a coin toss to
            // the processor, and a guess gone wrong would stall the trees after it.
            std::uint32_t i = 0;
            while (i < tree.splits) {
                const Node &node = split[i];
                i = 2 * i + 2 - std::uint32_t(values[node.first] - values[node.second] > node.threshold);
            }
            leaves[t] = m_leaves.get() + tree.firstLeaf + size_t(i - tree.splits) * size_t(dimension);
        }
        if (level == CpuLevel::avx512 && supportedCpuLevel() == CpuLevel::avx512)
            addLeavesInRegisters(&shape(0), leaves.data(), count, dimension);
        else
            addLeaves(&shape(0), leaves.data(), count, dimension);
    }
    return shape;
}

dlib::full_object_detection PackedShapePredictor::operator()(const dlib::cv_image<unsigned char> &image,
                                                             const dlib::rectangle &box) const
{
    const dlib::matrix<float, 0, 1> shape = normalizedShape(image, box);
    const dlib::point_transform_affine toImage = dlib::impl::unnormalizing_tform(box);
    std::vector<dlib::point> parts(size_t(shape.size() / 2));
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i] = toImage(dlib::impl::location(shape, i));
    return dlib::full_object_detection(box, parts);
}
