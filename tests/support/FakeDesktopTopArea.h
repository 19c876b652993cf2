#pragma once

#include "DesktopTopArea.h"

// A desktop whose top panel, clock and notification banner a test sets; each change is announced
// as the desktop's would be.
class FakeDesktopTopArea final : public DesktopTopArea {
public:
    using DesktopTopArea::DesktopTopArea;

    bool isTopPanelHidden() const override { return m_hidden; }
    bool topPanelShowsClock() const override { return m_clock && !m_hidden; }
    std::optional<QRect> notificationBanner() const override { return m_banner; }

    void setTopPanelHidden(bool hidden)
    {
        m_hidden = hidden;
        Q_EMIT topPanelChanged();
    }
    void setTopPanelShowsClock(bool shows)
    {
        m_clock = shows;
        Q_EMIT topPanelChanged();
    }
    void setNotificationBanner(std::optional<QRect> banner)
    {
        m_banner = banner;
        Q_EMIT notificationBannerChanged();
    }

private:
    bool m_hidden = false;
    bool m_clock = false;
    std::optional<QRect> m_banner;
};
