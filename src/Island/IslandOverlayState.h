#pragma once

#include "UtilityIslandState.h"
#include "ConnectionGroup.h"

#include <QList>
#include <QPointer>

class IslandRuntime;

// The island as the notch overlay sees it: the live activities of the connected stores, the
// enabled sections and the runtime's selection, gallery and pin. Announces every change that can
// alter whether the resting island may show.
class IslandOverlayState final : public UtilityIslandState {
    Q_OBJECT
public:
    explicit IslandOverlayState(IslandRuntime &runtime, QObject *parent = nullptr);

    bool isCallDetectionEnabled() const override;
    bool isCallActive() const override;
    bool isMediaControlsEnabled() const override;
    bool isMediaPlaying() const override;
    bool isFocusTimerRunning() const override;
    bool isRecording() const override;
    // Follows the system monitor's setting; without that store nothing asks for the resting island.
    bool showsRestingIsland() const override;
    bool isSectionEnabled(const QString &sectionID) const override;

    std::optional<QString> selectedSection() const override;
    void setSelectedSection(const std::optional<QString> &sectionID) override;
    bool isShowingGallery() const override;
    void setShowingGallery(bool showing) override;
    bool isPinned() const override;
    void setPinned(bool pinned) override;

private:
    void reconnectStores();

    IslandRuntime &m_runtime;
    ConnectionGroup m_storeConnections;
};
