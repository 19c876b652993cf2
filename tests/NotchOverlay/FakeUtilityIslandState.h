#pragma once

#include "UtilityIslandState.h"

#include <QSet>

// Island values a test sets; changes of resting inputs are announced like the real stores do.
class FakeUtilityIslandState : public UtilityIslandState {
    Q_OBJECT
public:
    using UtilityIslandState::UtilityIslandState;

    bool isCallDetectionEnabled() const override { return callDetectionEnabled; }
    bool isCallActive() const override { return callActive; }
    bool isMediaControlsEnabled() const override { return mediaControlsEnabled; }
    bool isMediaPlaying() const override { return mediaPlaying; }
    bool isFocusTimerRunning() const override { return focusTimerRunning; }
    bool isRecording() const override { return recording; }
    bool showsRestingIsland() const override { return restingIsland; }
    bool isSectionEnabled(const QString &id) const override { return enabledSections.contains(id); }

    std::optional<QString> selectedSection() const override { return section; }
    void setSelectedSection(const std::optional<QString> &id) override { section = id; }
    bool isShowingGallery() const override { return gallery; }
    void setShowingGallery(bool showing) override { gallery = showing; }
    bool isPinned() const override { return pinned; }
    void setPinned(bool value) override { pinned = value; }

    // Applies a change to the resting inputs and announces it.
    template <typename Change>
    void change(Change &&apply)
    {
        apply(*this);
        Q_EMIT restingInputsChanged();
    }

    bool callDetectionEnabled = true;
    bool callActive = false;
    bool mediaControlsEnabled = true;
    bool mediaPlaying = false;
    bool focusTimerRunning = false;
    bool recording = false;
    bool restingIsland = true;
    QSet<QString> enabledSections{QStringLiteral("media-controls"), QStringLiteral("call-detection")};

    std::optional<QString> section;
    bool gallery = false;
    bool pinned = false;
};
