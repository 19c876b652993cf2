#pragma once

#include "CameraDevice.h"
#include "CameraSource.h"

#include <QList>

#include <optional>

class BrimletSettings;
class ScreenCatalog;

// Which cameras can be chosen and which one a capture pipeline uses. Holds no state of its own:
// every answer is read afresh from the cameras, the screens and the camera settings.
class CameraDeviceCatalog {
public:
    CameraDeviceCatalog(const CameraSource &cameras, const ScreenCatalog &screens, const BrimletSettings &settings);

    // In discovery order, unsorted and not de-duplicated.
    QList<CameraDevice> availableDevices() const;
    // Whether the main screen is the machine's own panel; true when that cannot be told.
    bool isUsingBuiltInDisplay() const;
    // The per-display camera setting, else defaultCameraID, else the built-in camera, else the
    // system default. A per-display setting naming a disconnected camera skips defaultCameraID.
    std::optional<CameraSourceDevice> resolvedDevice() const;

private:
    const CameraSource &m_cameras;
    const ScreenCatalog &m_screens;
    const BrimletSettings &m_settings;
};
