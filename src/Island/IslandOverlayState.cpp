#include "IslandOverlayState.h"

#include "IslandRuntime.h"
#include "IslandSectionPreferences.h"
#include "FocusAwakeStore.h"

IslandOverlayState::IslandOverlayState(IslandRuntime &runtime, QObject *parent)
    : UtilityIslandState(parent)
    , m_runtime(runtime)
{
    connect(m_runtime.preferences(), &IslandSectionPreferences::enabledIDsChanged, this,
            &UtilityIslandState::restingInputsChanged);
    connect(m_runtime.utilities(), &FocusAwakeStore::isTimerRunningChanged, this,
            &UtilityIslandState::restingInputsChanged);
    connect(&m_runtime, &IslandRuntime::storesChanged, this, [this] {
        reconnectStores();
        Q_EMIT restingInputsChanged();
    });
    reconnectStores();
}

void IslandOverlayState::reconnectStores()
{
    m_storeConnections.disconnectAll();
    m_runtime.stores().connectReadings(m_storeConnections, this, [this] { Q_EMIT restingInputsChanged(); });
}

bool IslandOverlayState::isCallDetectionEnabled() const
{
    const auto &call = m_runtime.stores().call;
    return call && call->isEnabled();
}

bool IslandOverlayState::isCallActive() const
{
    const auto &call = m_runtime.stores().call;
    return call && call->isCallActive();
}

bool IslandOverlayState::isMediaControlsEnabled() const
{
    const auto &media = m_runtime.stores().media;
    return media && media->isEnabled();
}

bool IslandOverlayState::isMediaPlaying() const
{
    const auto &media = m_runtime.stores().media;
    return media && media->isPlaying();
}

bool IslandOverlayState::isFocusTimerRunning() const
{
    return m_runtime.utilities()->isTimerRunning();
}

bool IslandOverlayState::isRecording() const
{
    const auto &recorder = m_runtime.stores().recorder;
    return recorder && recorder->isRecording();
}

bool IslandOverlayState::showsRestingIsland() const
{
    const auto &monitor = m_runtime.stores().systemMonitor;
    return monitor && monitor->showRestingIsland();
}

bool IslandOverlayState::isSectionEnabled(const QString &sectionID) const
{
    return m_runtime.preferences()->isEnabled(sectionID);
}

std::optional<QString> IslandOverlayState::selectedSection() const
{
    return m_runtime.selectedSection();
}

void IslandOverlayState::setSelectedSection(const std::optional<QString> &sectionID)
{
    m_runtime.setSelectedSection(sectionID);
}

bool IslandOverlayState::isShowingGallery() const
{
    return m_runtime.showingGallery();
}

void IslandOverlayState::setShowingGallery(bool showing)
{
    m_runtime.setShowingGallery(showing);
}

bool IslandOverlayState::isPinned() const
{
    return m_runtime.pinned();
}

void IslandOverlayState::setPinned(bool pinned)
{
    m_runtime.setPinned(pinned);
}
