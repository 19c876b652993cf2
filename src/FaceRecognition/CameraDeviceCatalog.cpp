#include "CameraDeviceCatalog.h"

#include "BrimletSettings.h"
#include "ScreenCatalog.h"

#include <algorithm>

CameraDeviceCatalog::CameraDeviceCatalog(const CameraSource &cameras, const ScreenCatalog &screens,
                                         const BrimletSettings &settings)
    : m_cameras(cameras)
    , m_screens(screens)
    , m_settings(settings)
{
}

QList<CameraDevice> CameraDeviceCatalog::availableDevices() const
{
    QList<CameraDevice> result;
    for (const auto &device : m_cameras.devices())
        result.append(CameraDevice{device.uniqueID, device.localizedName});
    return result;
}

bool CameraDeviceCatalog::isUsingBuiltInDisplay() const
{
    const auto main = m_screens.mainScreen();
    return main ? main->isBuiltIn : true;
}

std::optional<CameraSourceDevice> CameraDeviceCatalog::resolvedDevice() const
{
    const auto devices = m_cameras.devices();
    QString wanted = isUsingBuiltInDisplay() ? m_settings.builtInDisplayCameraID() : m_settings.externalDisplayCameraID();
    if (wanted.isEmpty())
        wanted = m_settings.defaultCameraID();
    if (!wanted.isEmpty()) {
        const auto found = std::find_if(devices.begin(), devices.end(),
                                        [&](const CameraSourceDevice &d) { return d.uniqueID == wanted; });
        if (found != devices.end())
            return *found;
    }
    const auto builtIn = std::find_if(devices.begin(), devices.end(), [](const CameraSourceDevice &d) { return d.isBuiltIn; });
    if (builtIn != devices.end())
        return *builtIn;
    return m_cameras.defaultDevice();
}
