#pragma once

#include "FaceIdentity.h"

// One enrolled identity compared with one embedding.
struct ScoredIdentity {
    FaceIdentity identity;
    float centroidSimilarity = 0;   // cosine with the identity's template
    float maxSampleSimilarity = 0;  // the best cosine with any one of its samples
};
