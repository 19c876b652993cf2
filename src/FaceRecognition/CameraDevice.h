#pragma once

#include <QString>

// A selectable camera, as offered by the camera pickers.
struct CameraDevice {
    QString id;    // the capture device's unique identifier, the value stored in the camera settings
    QString name;  // the device's name as shown in pickers

    bool operator==(const CameraDevice &) const = default;
};
