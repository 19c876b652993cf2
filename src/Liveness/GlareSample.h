#pragma once

// The specular highlight measured on one face crop.
struct GlareSample {
    double cropPixelWidth = 0;
    float specularFraction = 0;      // specular pixels / all pixels
    float specularClusterRatio = 0;  // specular pixels of the fullest 8 x 8 grid cell / all specular; 0 without any

    friend bool operator==(const GlareSample &, const GlareSample &) = default;
};
