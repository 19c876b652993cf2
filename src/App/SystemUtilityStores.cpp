#include "SystemUtilityStores.h"

#include "AppWindowSystem.h"
#include "AudioControlStore.h"
#include "ChildProcess.h"
#include "DefaultsStore.h"
#include "FileChooser.h"
#include "FileRevealer.h"
#include "NotchOverlayController.h"
#include "DesktopClipboard.h"
#include "PlatformInfo.h"
#include "ProcessRunner.h"
#include "PulseAudioHardware.h"
#include "QtScreenCatalog.h"
#include "Scheduler.h"
#include "ScreenRecorderStore.h"
#include "ScreenshotCaptureStore.h"
#include "XdgDesktopScreenCastPortal.h"
#include "XdgDesktopScreenshotPortal.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

SystemUtilityStores::SystemUtilityStores(NotchOverlayController &overlay, AppWindowSystem &windows,
                                         std::function<bool(const QString &section)> isSectionEnabled)
    : m_audioHardware(std::make_unique<PulseAudioHardware>(Scheduler::shared()))
    , m_launcher(std::make_unique<QtChildProcessLauncher>())
{
    Scheduler &scheduler = Scheduler::shared();
    m_audio = std::make_unique<AudioControlStore>(*m_audioHardware, scheduler);
    AudioControlStore::setShared(m_audio.get());

    ScreenRecorderStore::Environment recording = ScreenRecorderStore::systemEnvironment(
        *m_launcher, scheduler, *QtScreenCatalog::shared(),
        [isSectionEnabled] { return isSectionEnabled(QStringLiteral("screen-recorder")); });
    // Under Wayland FFmpeg would grab Xwayland's windows only: the desktop shares the screen.
    if (PlatformInfo::isWaylandSession()) {
        m_screenCastPortal = std::make_unique<XdgDesktopScreenCastPortal>();
        recording.screenCast = m_screenCastPortal.get();
        recording.settings = DefaultsStore::shared();
    }
    m_recorder = std::make_unique<ScreenRecorderStore>(std::move(recording));
    ScreenRecorderStore::setShared(m_recorder.get());

    ScreenshotCaptureStore::Environment screenshots{
        SystemProcessRunner::shared(),
        scheduler,
        DesktopClipboard::shared(),
        FileRevealer::shared(),
        [](const QString &proposedName, std::function<void(const QString &path)> done) {
            const QString folder = ScreenshotCaptureStore::saveFolder();
            FileChooser::shared().chooseSaveFile(QStringLiteral("Save screenshot"), folder + u'/' + proposedName,
                                                 QStringLiteral("PNG image (*.png)"), nullptr, std::move(done));
        },
        [&overlay] { overlay.dismissUtilities(); },
        [&windows] { windows.raiseAndActivate(); },
        []() -> std::optional<QRect> {
            QScreen *screen = QGuiApplication::primaryScreen();
            if (!screen)
                return std::nullopt;
            // maim takes pixels of the X screen.
            return QtScreenCatalog::info(*screen).pixelFrame();
        },
        QStringLiteral("/usr/bin/maim")};
    // Under Wayland maim would read Xwayland's empty root window: the desktop takes the picture.
    if (PlatformInfo::isWaylandSession()) {
        m_screenshotPortal = std::make_unique<XdgDesktopScreenshotPortal>();
        screenshots.portal = m_screenshotPortal.get();
    }
    m_screenshots = std::make_unique<ScreenshotCaptureStore>(screenshots);
    ScreenshotCaptureStore::setShared(m_screenshots.get());
}

SystemUtilityStores::~SystemUtilityStores()
{
    ScreenshotCaptureStore::setShared(nullptr);
    m_screenshots.reset();
    ScreenRecorderStore::setShared(nullptr);
    AudioControlStore::setShared(nullptr);
}
