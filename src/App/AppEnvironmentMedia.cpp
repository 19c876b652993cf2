// Media playback and call detection.
#include "AppEnvironment.h"

#include "PlatformInfo.h"

#include "AccessibilityTree.h"
#include "AtSpiAccessibilityTree.h"
#include "CallApps.h"
#include "AccountInfo.h"
#include "CallDetectionStore.h"
#include "DefaultsStore.h"
#include "DesktopCallProbe.h"
#include "IslandRuntime.h"
#include "IslandSectionPreferences.h"
#include "IslandStores.h"
#include "MediaControlsStore.h"
#include "MediaPlaybackBackend.h"
#include "MprisNowPlayingSource.h"
#include "NotchOverlayController.h"
#include "RunningProcessList.h"
#include "Scheduler.h"

void AppEnvironment::makeMediaControls()
{
    // The media backend reads the desktop's players on a worker thread; the island runtime starts
    // and stops the store with its section.
    // Browsers' pages through their accessibility trees (AT-SPI).
    m_mediaAccessibility = std::make_shared<AtSpiAccessibilityTree>(AtSpiAccessibilityTree::Services{
        QDBusConnection::sessionBus(), &MediaPlayerTargets::applicationIdForExecutable});
    auto backend = std::make_unique<MediaPlaybackBackend>(MediaPlaybackBackend::Services{
        m_mediaAccessibility, MprisNowPlayingSource::shared(), SystemClock::shared()});
    m_mediaQueue = std::make_unique<ThreadedMediaPlaybackQueue>(std::move(backend));
    IslandSectionPreferences *sections = m_islandPreferences.get();
    m_mediaControls = std::make_unique<MediaControlsStore>(MediaControlsStore::Services{
        Scheduler::shared(), *DefaultsStore::shared(), *m_mediaQueue, NetworkHttpClient::shared(),
        [sections] { return sections->isEnabled(QStringLiteral("media-controls")); }, MprisNowPlayingSource::shared().get()});
    MediaControlsStore::setShared(m_mediaControls.get());
    IslandStores stores = m_islandRuntime->stores();
    stores.media = m_mediaControls.get();
    m_islandRuntime->setStores(stores);
}

namespace {
// The media store as the call detector pauses and resumes it: a command counts as taken when the
// player answered it.
class MediaControlsForCalls final : public CallMediaPlayback {
public:
    explicit MediaControlsForCalls(MediaControlsStore &store)
        : m_store(store)
    {
    }
    bool isPlaying() const override { return m_store.isPlaying(); }
    void playPause(std::function<void(bool)> taken) override { m_store.send(QStringLiteral("playpause"), std::move(taken)); }

private:
    MediaControlsStore &m_store;
};
} // namespace

void AppEnvironment::makeCallDetection()
{
    // Opens the island on the call without focus, on the call section with the gallery closed.
    NotchOverlayController *overlay = &m_overlay->controller();
    IslandRuntime *runtime = m_islandRuntime.get();
    // Meeting pages, their addresses and leave buttons through the browsers' accessibility trees.
    m_callAccessibility = std::make_shared<AtSpiAccessibilityTree>(
        AtSpiAccessibilityTree::Services{QDBusConnection::sessionBus(), &CallApps::appIdForExecutable});
    m_callProbe = std::make_unique<DesktopCallProbe>(
        DesktopCallProbe::Services{RunningProcessList::shared(), true, {}, m_callAccessibility});
    m_callMedia = std::make_unique<MediaControlsForCalls>(*m_mediaControls);
    m_callDetection = std::make_unique<CallDetectionStore>(CallDetectionStore::Services{
        Scheduler::shared(), *DefaultsStore::shared(), *m_callProbe, m_callMedia.get(),
        [overlay](bool takeFocus) { overlay->presentUtilities(takeFocus); },
        [runtime](const QString &section) { runtime->setSelectedSection(section); },
        [runtime](bool showing) { runtime->setShowingGallery(showing); },
        {AccountInfo::fullName(), AccountInfo::userName()},
        !PlatformInfo::isWaylandSession()});
    CallDetectionStore::setShared(m_callDetection.get());
    IslandStores stores = m_islandRuntime->stores();
    stores.call = m_callDetection.get();
    m_islandRuntime->setStores(stores);
}
