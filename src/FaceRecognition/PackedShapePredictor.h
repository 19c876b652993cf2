#pragma once

// Includes dlib: only for DlibFaceLandmarkDetector.cpp and its tests.
#include <dlib/image_processing/full_object_detection.h>
#include <dlib/image_processing/shape_predictor.h>
#include <dlib/opencv/cv_image.h>

#include "CpuDispatch.h"

#include <cstdint>
#include <cstdlib>
#include <istream>
#include <memory>
#include <vector>

// dlib's landmark cascade (read from its own model file) with every leaf in one block of memory
// the kernel may back with huge pages, and every split in one array of 8-byte nodes. dlib gives
// each of the model's 120,000 leaves and 7,500 trees an allocation of its own, and the walk
// through 7,500 trees per face missed the cache and the page tables on most. The same arithmetic
// in the same order: the same points as dlib's shape_predictor.
class PackedShapePredictor {
public:
    // Reads what dlib's shape_predictor serialises; throws dlib::serialization_error.
    explicit PackedShapePredictor(std::istream &in);

    dlib::full_object_detection operator()(const dlib::cv_image<unsigned char> &image, const dlib::rectangle &box) const;

    // The shape before it is placed in the box: dlib's own coordinates, relative to the box. The
    // same at every instruction set `level` the processor supports.
    dlib::matrix<float, 0, 1> normalizedShape(const dlib::cv_image<unsigned char> &image, const dlib::rectangle &box,
                                              CpuLevel level = widestCpuLevel()) const;

private:
    // A split: the tree goes left when pixels[first] - pixels[second] > threshold.
    struct Node {
        std::uint16_t first = 0;
        std::uint16_t second = 0;
        float threshold = 0;
    };
    struct Tree {
        std::uint32_t firstNode = 0;  // into m_nodes
        std::uint32_t splits = 0;
        size_t firstLeaf = 0;         // floats into the leaf block
    };
    struct Cascade {
        size_t firstTree = 0;  // into m_trees
        size_t trees = 0;
    };
    struct FreeBlock {
        void operator()(float *block) const { std::free(block); }
    };

    void reserveLeaves(size_t floats);

    dlib::matrix<float, 0, 1> m_initialShape;
    std::vector<Cascade> m_cascades;
    std::vector<Tree> m_trees;
    std::vector<Node> m_nodes;
    std::vector<std::vector<unsigned long>> m_anchors;
    std::vector<std::vector<dlib::vector<float, 2>>> m_deltas;
    std::unique_ptr<float[], FreeBlock> m_leaves;
    size_t m_leafCapacity = 0;  // floats
    size_t m_leafCount = 0;     // floats in use
};
