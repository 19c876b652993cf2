#pragma once

#include <QObject>
#include <QRect>

#include <optional>

// What the desktop itself shows at the top of the screen, where the notch hangs: its panel along
// the top (GNOME's top bar), which the desktop hides while a full-screen window covers the screen,
// whether that panel shows the time, and the notification banner it shows there. Where the desktop
// tells none of this, its panel counts as shown wherever the work area leaves room for one, as
// showing no clock, and no banner counts as shown.
class DesktopTopArea : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The one the session's desktop offers (GNOME Shell's, read from its accessibility tree), else
    // one that knows nothing more than the work area.
    static DesktopTopArea &shared();

    // The desktop has hidden its top panel (a full-screen window covers the screen).
    virtual bool isTopPanelHidden() const { return false; }
    // The top panel shows the time while it is shown.
    virtual bool topPanelShowsClock() const { return false; }
    // Where a notification banner of the desktop shows now, in global coordinates.
    virtual std::optional<QRect> notificationBanner() const { return std::nullopt; }

Q_SIGNALS:
    void topPanelChanged();
    void notificationBannerChanged();
};
