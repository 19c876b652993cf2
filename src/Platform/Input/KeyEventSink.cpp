#include "KeyEventSink.h"

#include "KwinFakeInputKeyEventSink.h"
#include "MutterRemoteDesktopKeyEventSink.h"
#include "PlatformInfo.h"
#include "UnavailableKeyEventSink.h"
#include "WlrootsVirtualKeyboardSink.h"
#include "XTestKeyEventSink.h"

#include <QDBusConnection>

#include <memory>
#include <thread>

namespace {

std::unique_ptr<KeyEventSink> sinkForDesktop()
{
    using Desktop = PlatformInfo::WaylandDesktop;
    switch (PlatformInfo::waylandDesktop()) {
    case Desktop::none:
        // Keys posted through Xwayland reach X clients only, never a compositor's lock screen: XTest
        // serves X11 sessions alone.
        return std::make_unique<XTestKeyEventSink>(QByteArray(), &XTestKeyEventSink::waitForClientsToReadMappings);
    case Desktop::gnome:
        return std::make_unique<MutterRemoteDesktopKeyEventSink>(QDBusConnection::sessionBus());
    case Desktop::kde: {
        const QByteArray display = qgetenv("WAYLAND_DISPLAY");
        return std::make_unique<KwinFakeInputKeyEventSink>(display,
                                                            [display] { return KwinFakeInputKeyEventSink::kwinKeymap(display); });
    }
    case Desktop::sway:
        return std::make_unique<WlrootsVirtualKeyboardSink>(qgetenv("WAYLAND_DISPLAY"), [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
    case Desktop::other:
        break;
    }
    return std::make_unique<UnavailableKeyEventSink>(
        QStringLiteral("Brimlet types into the lock screens of GNOME, KDE Plasma and sway on Wayland, and this "
                       "desktop is none of them."),
        true);
}

} // namespace

KeyEventSink &KeyEventSink::shared()
{
    return *sharedSink();
}

std::shared_ptr<KeyEventSink> KeyEventSink::sharedSink()
{
    // A typing under way at quit, not waited for, holds the sink until its end; the sink then
    // puts the keyboard back as it goes.
    static const std::shared_ptr<KeyEventSink> sink = sinkForDesktop();
    return sink;
}
