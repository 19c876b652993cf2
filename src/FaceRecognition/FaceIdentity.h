#pragma once

#include "FaceSample.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// One enrolled person. Identified by id; equality compares every field.
struct FaceIdentity {
    QUuid id;
    QString name;                      // trimmed, never empty
    QList<FaceSample> samples;         // in the order they were added
    QString modelIdentifier;           // of the embedder that produced the samples
    qint64 embeddingDimension = 0;     // that embedder's dimension
    QDateTime createdAt;               // kept when the samples are replaced
    bool isEnabled = true;             // takes part in unlocking

    // The weighted, normalised mean of the sample embeddings; none without samples.
    std::optional<std::vector<float>> templateEmbedding() const;

    bool operator==(const FaceIdentity &) const = default;
};
