#pragma once

#include <QString>

#include <functional>
#include <memory>

class AudioControlStore;
class ChildProcessLauncher;
class NotchOverlayController;
class PulseAudioHardware;
class ScreenCastPortal;
class ScreenRecorderStore;
class ScreenshotCaptureStore;
class ScreenshotPortal;
class AppWindowSystem;

// The system utilities' stores over the real platform: audio output, screen recorder and
// screenshots. Made once by the environment and registered as the process instances.
class SystemUtilityStores {
public:
    // isSectionEnabled answers whether an island section is switched on.
    SystemUtilityStores(NotchOverlayController &overlay, AppWindowSystem &windows,
                        std::function<bool(const QString &section)> isSectionEnabled);
    ~SystemUtilityStores();

    AudioControlStore &audio() const { return *m_audio; }
    ScreenRecorderStore &recorder() const { return *m_recorder; }

private:
    std::unique_ptr<PulseAudioHardware> m_audioHardware;
    std::unique_ptr<AudioControlStore> m_audio;
    std::unique_ptr<ChildProcessLauncher> m_launcher;
    // In a Wayland session only; outlives the recorder, which closes its session on quit.
    std::unique_ptr<ScreenCastPortal> m_screenCastPortal;
    std::unique_ptr<ScreenRecorderStore> m_recorder;
    // In a Wayland session only.
    std::unique_ptr<ScreenshotPortal> m_screenshotPortal;
    std::unique_ptr<ScreenshotCaptureStore> m_screenshots;
};
