#include "FaceEmbedding.h"

#include <cmath>

namespace FaceEmbedding {

std::vector<float> l2Normalized(const std::vector<float> &vector)
{
    if (vector.empty())
        return vector;
    float sum = 0;
    for (const float value : vector)
        sum += value * value;
    // Written so that NaN also leaves the vector as it is.
    if (!(sum > 0))
        return vector;
    const float length = std::sqrt(sum);
    std::vector<float> result;
    result.reserve(vector.size());
    for (const float value : vector)
        result.push_back(value / length);
    return result;
}

std::optional<std::vector<float>> average(const std::vector<std::vector<float>> &vectors)
{
    if (vectors.empty() || vectors.front().empty())
        return std::nullopt;
    const std::size_t n = vectors.front().size();
    std::vector<float> sum(n, 0.0f);
    for (const auto &vector : vectors) {
        if (vector.size() != n)
            continue;
        const auto normalized = l2Normalized(vector);
        for (std::size_t i = 0; i < n; ++i)
            sum[i] += normalized[i];
    }
    const float count = float(vectors.size());
    for (float &value : sum)
        value /= count;
    return l2Normalized(sum);
}

std::optional<std::vector<float>> weightedAverage(const std::vector<WeightedVector> &pairs)
{
    if (pairs.empty() || pairs.front().vector.empty())
        return std::nullopt;
    const std::size_t n = pairs.front().vector.size();
    std::vector<float> sum(n, 0.0f);
    float total = 0;
    for (const auto &pair : pairs) {
        if (pair.vector.size() != n || !(pair.weight > 0))
            continue;
        const auto normalized = l2Normalized(pair.vector);
        for (std::size_t i = 0; i < n; ++i)
            sum[i] += pair.weight * normalized[i];
        total += pair.weight;
    }
    if (!(total > 0))
        return std::nullopt;
    for (float &value : sum)
        value /= total;
    return l2Normalized(sum);
}

} // namespace FaceEmbedding
