#include "SwaylockProbe.h"

#include "DesktopProcess.h"

#include <QDir>

#include <wayland-client.h>
#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"

#include <cstring>

using namespace std::chrono_literals;

namespace {

void onSwaylockGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto **manager = static_cast<zwlr_input_inhibit_manager_v1 **>(data);
    if (!*manager && std::strcmp(interface, zwlr_input_inhibit_manager_v1_interface.name) == 0)
        *manager = static_cast<zwlr_input_inhibit_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_input_inhibit_manager_v1_interface, 1));
}

void onSwaylockGlobalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener swaylockRegistryListener{onSwaylockGlobal, onSwaylockGlobalRemove};

} // namespace

SwaylockProbe::SwaylockProbe(QByteArray displayName, Scheduler &scheduler, QObject *parent)
    : ScreenLockerProbe(parent), m_displayName(std::move(displayName))
{
    m_watch = scheduler.every(1s, [this] {
        const bool runs = swaylockRuns();
        if (runs == m_sawSwaylock)
            return;
        m_sawSwaylock = runs;
        Q_EMIT screenMayHaveChanged();
    });
}

bool SwaylockProbe::swaylockRuns()
{
    const QStringList names{QStringLiteral("swaylock")};
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && DesktopProcess::isOwnProcessNamed(pid, names))
            return true;
    }
    return false;
}

SwaylockProbe::Inhibitor SwaylockProbe::inhibitorState(const QByteArray &displayName)
{
    wl_display *display = wl_display_connect(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return Inhibitor::unavailable;
    zwlr_input_inhibit_manager_v1 *manager = nullptr;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &swaylockRegistryListener, &manager);
    Inhibitor state = Inhibitor::unavailable;
    if (wl_display_roundtrip(display) >= 0 && manager) {
        zwlr_input_inhibitor_v1 *inhibitor = zwlr_input_inhibit_manager_v1_get_inhibitor(manager);
        if (wl_display_roundtrip(display) >= 0) {
            // Granted: nobody held it. Given back at once.
            zwlr_input_inhibitor_v1_destroy(inhibitor);
            wl_display_roundtrip(display);
            state = Inhibitor::free;
        } else {
            const wl_interface *failed = nullptr;
            uint32_t id = 0;
            const uint32_t code = wl_display_get_protocol_error(display, &failed, &id);
            state = failed == &zwlr_input_inhibit_manager_v1_interface
                    && code == ZWLR_INPUT_INHIBIT_MANAGER_V1_ERROR_ALREADY_INHIBITED
                ? Inhibitor::heldByAnother
                : Inhibitor::unavailable;
        }
    }
    // After a protocol error the proxies are only freed; nothing more is sent.
    if (manager)
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(manager));
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return state;
}

std::optional<ScreenLocker> SwaylockProbe::lockerHoldingScreen(bool)
{
    // The process first: asking for the inhibitor while nobody holds it takes the input for a moment.
    if (!swaylockRuns() || inhibitorState(m_displayName) != Inhibitor::heldByAnother)
        return std::nullopt;
    return ScreenLockers::byProcessName(u"swaylock");
}
