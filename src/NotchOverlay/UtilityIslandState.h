#pragma once

#include <QObject>
#include <QString>

#include <optional>

// What the overlay reads and writes of the utility island and of the stores behind its live
// activities. The overlay owns the rules; this only reports the values.
class UtilityIslandState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isCallDetectionEnabled() const = 0;
    virtual bool isCallActive() const = 0;
    virtual bool isMediaControlsEnabled() const = 0;
    virtual bool isMediaPlaying() const = 0;
    virtual bool isFocusTimerRunning() const = 0;
    virtual bool isRecording() const = 0;
    virtual bool showsRestingIsland() const = 0;
    virtual bool isSectionEnabled(const QString &sectionID) const = 0;

    // nullopt is the island's main section.
    virtual std::optional<QString> selectedSection() const = 0;
    virtual void setSelectedSection(const std::optional<QString> &sectionID) = 0;
    virtual bool isShowingGallery() const = 0;
    virtual void setShowingGallery(bool showing) = 0;
    virtual bool isPinned() const = 0;
    virtual void setPinned(bool pinned) = 0;

Q_SIGNALS:
    // Any value that decides whether the resting island may show changed.
    void restingInputsChanged();
};
