#pragma once

#include <optional>
#include <vector>

// Vector arithmetic on face embeddings. Both means normalise every input first, so a vector counts
// by its direction alone (times its weight), whatever its length.
namespace FaceEmbedding {

struct WeightedVector {
    std::vector<float> vector;
    float weight = 0;
};

// Unchanged when empty or when the sum of squares is not positive (all zeros, NaN).
std::vector<float> l2Normalized(const std::vector<float> &vector);

// Vectors whose length differs from the first are skipped but still counted in the divisor.
std::optional<std::vector<float>> average(const std::vector<std::vector<float>> &vectors);

// Pairs of another length or with a weight that is not positive are skipped; none when no weight
// is left.
std::optional<std::vector<float>> weightedAverage(const std::vector<WeightedVector> &pairs);

} // namespace FaceEmbedding
