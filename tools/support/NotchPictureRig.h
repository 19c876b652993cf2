#pragma once

// The real notch panel on the first real screen, wired as the application wires it but with nothing
// watched, for the tools that take pictures of the notch.

#include "BrimletSettings.h"
#include "DefaultsStore.h"
#include "NotchOverlayController.h"
#include "NotchOverlayViewModel.h"
#include "NotchWindow.h"
#include "NotchWindowController.h"
#include "NotificationGlowManager.h"
#include "NotificationWatcher.h"
#include "QuickNotchWindowBackend.h"
#include "ScreenCatalog.h"

#include <QImage>

namespace ScreenshotSupport {

// The first real screen, optionally given a camera housing in its top centre.
class ToolScreens : public ScreenCatalog {
public:
    explicit ToolScreens(bool notched) : m_notched(notched) {}
    QList<ScreenInfo> screens() const override;

private:
    bool m_notched;
};

// Nothing to watch in a picture session.
class QuietWatcher : public NotificationWatcher {
public:
    void start() override {}
    void stop() override {}
    bool isRunning() const override { return true; }
};

struct NotchPictureRig {
    // notched: the screen has a camera housing (the notch style) or not (the pill). The view model
    // belongs to modelOwner, so that it outlives the panel's view that binds to it.
    NotchPictureRig(bool notched, QObject *modelOwner);

    // The panel's window, once the panel has been shown.
    NotchWindow *panel() const;
    // The top of the panel, height pixels tall, with the windows that lie over it (the weather
    // rim's); null before the panel exists.
    QImage grabPanelTop(int height) const;

    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    ToolScreens screens;
    QuickNotchWindowBackend backend;
    NotchWindowController window;
    NotchOverlayController overlay;
    QuietWatcher watcher;
    NotificationGlowManager glow;
    NotchOverlayViewModel *model;
};

} // namespace ScreenshotSupport
