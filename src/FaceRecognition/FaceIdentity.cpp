#include "FaceIdentity.h"

#include "FaceEmbedding.h"

std::optional<std::vector<float>> FaceIdentity::templateEmbedding() const
{
    if (samples.isEmpty())
        return std::nullopt;
    std::vector<FaceEmbedding::WeightedVector> pairs;
    std::vector<std::vector<float>> embeddings;
    pairs.reserve(std::size_t(samples.size()));
    embeddings.reserve(std::size_t(samples.size()));
    for (const auto &sample : samples) {
        pairs.push_back({sample.embedding, sample.templateWeight()});
        embeddings.push_back(sample.embedding);
    }
    if (auto weighted = FaceEmbedding::weightedAverage(pairs))
        return weighted;
    return FaceEmbedding::average(embeddings);
}
