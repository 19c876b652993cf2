#pragma once

#include "Clock.h"

#include <QPointF>

#include <functional>
#include <optional>

enum class SettingsTabSwipeDirection { left, right };

// Turns the precise scroll deltas of a two-finger trackpad gesture into at most one tab switch per
// gesture. Deltas add up from the start of a gesture; a switch happens once the horizontal sum
// reaches 36 points and is more than 1.5 times the vertical sum.
class SettingsTabSwipeRecognizer {
public:
    // Where an event sits in its gesture; devices that report no phases send `none`.
    enum class Phase { none, began, changed, ended, momentum };

    static constexpr qreal swipeDistanceThreshold = 36;
    // Without phases (X11 touchpads) a pause this long between events starts a new gesture.
    static constexpr Duration phaselessGestureGap = std::chrono::milliseconds(300);

    explicit SettingsTabSwipeRecognizer(Clock &clock);

    std::function<void(SettingsTabSwipeDirection)> onSwipe;

    // One scroll event with precise deltas (pixels, positive x towards the right).
    void handleTrackpadScroll(Phase phase, QPointF delta);

private:
    void beginGesture();

    Clock &m_clock;
    qreal m_horizontal = 0;
    qreal m_vertical = 0;
    bool m_didNavigate = false;
    std::optional<Instant> m_lastPhaselessEvent;
};
