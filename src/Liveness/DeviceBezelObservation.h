#pragma once

#include <QRectF>

#include <optional>

// The largest phone- or tablet-shaped rectangle in a frame and how much of the face box it holds.
struct DeviceBezelObservation {
    std::optional<QRectF> deviceRect;        // image pixels, top-left origin
    std::optional<double> overlapFraction;   // area(deviceRect & face box) / area(face box)

    friend bool operator==(const DeviceBezelObservation &, const DeviceBezelObservation &) = default;
};
