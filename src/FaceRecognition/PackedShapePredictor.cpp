#include "PackedShapePredictor.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
constexpr size_t hugePage = size_t(2) << 20;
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
    m_forests.resize(cascades);
    for (unsigned long c = 0; c < cascades; ++c) {
        std::vector<dlib::impl::regression_tree> trees;
        dlib::deserialize(trees, in);
        size_t floats = 0;
        for (const auto &tree : trees) {
            if (tree.leaf_values.size() != tree.splits.size() + 1)
                throw dlib::serialization_error("A landmark tree has not one leaf more than it has splits.");
            for (const auto &leaf : tree.leaf_values)
                if (leaf.size() != dimension)
                    throw dlib::serialization_error("A landmark leaf does not match the shape's size.");
            floats += tree.leaf_values.size() * size_t(dimension);
        }
        // Every cascade of the model has as many trees: room for all of them at the first.
        reserveLeaves(m_leafCount + floats * (c == 0 ? cascades : 1));
        m_forests[c].reserve(trees.size());
        for (const auto &tree : trees) {
            Tree packed;
            packed.splits = tree.splits;
            packed.firstLeaf = m_leafCount;
            for (const auto &leaf : tree.leaf_values) {
                std::memcpy(m_leaves.get() + m_leafCount, &leaf(0), size_t(dimension) * sizeof(float));
                m_leafCount += size_t(dimension);
            }
            m_forests[c].push_back(std::move(packed));
        }
    }
    dlib::deserialize(m_anchors, in);
    dlib::deserialize(m_deltas, in);
    if (m_anchors.size() != cascades || m_deltas.size() != cascades)
        throw dlib::serialization_error("The landmark model's cascades and feature lists differ in number.");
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

dlib::full_object_detection PackedShapePredictor::operator()(const dlib::cv_image<unsigned char> &image,
                                                             const dlib::rectangle &box) const
{
    // As dlib's shape_predictor::operator().
    dlib::matrix<float, 0, 1> shape = m_initialShape;
    const long dimension = shape.size();
    std::vector<float> pixels;
    std::vector<const float *> leaves;
    // Bytes per cache line, and how many trees ahead a leaf is fetched: enough to cover a fetch
    // from memory while the leaves before it are added.
    constexpr size_t line = 64;
    constexpr size_t ahead = 8;
    const auto fetch = [dimension](const float *leaf) {
        const auto *end = reinterpret_cast<const char *>(leaf + dimension);
        for (auto *p = reinterpret_cast<const char *>(reinterpret_cast<uintptr_t>(leaf) & ~uintptr_t(line - 1)); p < end;
             p += line)
            __builtin_prefetch(p);
    };
    for (size_t c = 0; c < m_forests.size(); ++c) {
        dlib::impl::extract_feature_pixel_values(image, box, shape, m_initialShape, m_anchors[c], m_deltas[c], pixels);
        // Every tree of a cascade reads the same pixels: its leaves are all known before the first
        // is added. Leaves lie anywhere in the model's 60-odd megabytes, so each is fetched a few
        // trees before its turn rather than waited for.
        const std::vector<Tree> &forest = m_forests[c];
        leaves.resize(forest.size());
        for (size_t t = 0; t < forest.size(); ++t) {
            const Tree &tree = forest[t];
            unsigned long i = 0;
            while (i < tree.splits.size()) {
                const dlib::impl::split_feature &split = tree.splits[i];
                i = pixels[split.idx1] - pixels[split.idx2] > split.thresh ? dlib::impl::left_child(i)
                                                                          : dlib::impl::right_child(i);
            }
            leaves[t] = m_leaves.get() + tree.firstLeaf + (i - tree.splits.size()) * size_t(dimension);
        }
        for (size_t t = 0; t < std::min(ahead, leaves.size()); ++t)
            fetch(leaves[t]);
        float *current = &shape(0);
        for (size_t t = 0; t < leaves.size(); ++t) {
            if (t + ahead < leaves.size())
                fetch(leaves[t + ahead]);
            const float *leaf = leaves[t];
            for (long k = 0; k < dimension; ++k)
                current[k] += leaf[k];
        }
    }
    const dlib::point_transform_affine toImage = dlib::impl::unnormalizing_tform(box);
    std::vector<dlib::point> parts(size_t(dimension / 2));
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i] = toImage(dlib::impl::location(shape, i));
    return dlib::full_object_detection(box, parts);
}
