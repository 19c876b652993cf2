#include "SettingsTabSwipeRecognizer.h"

#include <cmath>

SettingsTabSwipeRecognizer::SettingsTabSwipeRecognizer(Clock &clock)
    : m_clock(clock)
{
}

void SettingsTabSwipeRecognizer::beginGesture()
{
    m_horizontal = 0;
    m_vertical = 0;
    m_didNavigate = false;
}

void SettingsTabSwipeRecognizer::handleTrackpadScroll(Phase phase, QPointF delta)
{
    if (phase == Phase::began) {
        beginGesture();
    } else if (phase == Phase::none) {
        const Instant now = m_clock.now();
        if (!m_lastPhaselessEvent || now - *m_lastPhaselessEvent >= phaselessGestureGap)
            beginGesture();
        m_lastPhaselessEvent = now;
    }
    if (m_didNavigate)
        return;
    m_horizontal += delta.x();
    m_vertical += delta.y();
    const qreal horizontal = std::abs(m_horizontal);
    if (horizontal >= swipeDistanceThreshold && std::abs(m_vertical) * 1.5 < horizontal) {
        m_didNavigate = true;
        if (onSwipe)
            onSwipe(m_horizontal < 0 ? SettingsTabSwipeDirection::left : SettingsTabSwipeDirection::right);
    }
}
