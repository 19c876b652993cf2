#pragma once

#include "DesktopSwitchWatcher.h"
#include "DesktopTopArea.h"
#include "ScreenCatalog.h"

#include <memory>

class QScreen;

// The screens Qt knows, the primary screen first. Linux reports no camera housing, so every
// screen has a top inset of 0 and no auxiliary top areas. The primary screen's top panel is the one
// the work area leaves room for, none while the desktop hides it (a full-screen window: the work
// area stays). Desktop switches come from the session's desktop-switch watcher, where the desktop
// announces them.
class QtScreenCatalog : public ScreenCatalog {
    Q_OBJECT
public:
    explicit QtScreenCatalog(DesktopTopArea &topArea = DesktopTopArea::shared(), QObject *parent = nullptr);

    static QtScreenCatalog *shared();

    QList<ScreenInfo> screens() const override;

    // A decimal 32-bit number derived from what identifies the monitor, so it survives restarts.
    static QString stableDisplayID(const QString &manufacturer, const QString &model,
                                   const QString &serialNumber, const QString &connectorName);
    static bool isBuiltInConnector(const QString &connectorName);
    static ScreenInfo info(const QScreen &screen);

private:
    void watch(QScreen *screen);

    DesktopTopArea &m_topArea;
    std::unique_ptr<DesktopSwitchWatcher> m_desktopSwitches;
};
