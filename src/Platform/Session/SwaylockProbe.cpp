#include "SwaylockProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <wayland-client.h>
#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"

#include <cstring>

#include <ctime>
#include <unistd.h>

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
        bool starting = false;
        const bool runs = findSwaylock(m_displayName, &starting) != Swaylock::none;
        // A swaylock past its start is news too: only then is the inhibitor asked for.
        const int seen = runs ? (starting ? 1 : 2) : 0;
        if (seen == m_sawSwaylock)
            return;
        m_sawSwaylock = seen;
        Q_EMIT screenMayHaveChanged();
    });
}

QString SwaylockProbe::waylandSocketPath(const QByteArray &displayName, const QByteArray &runtimeFolder)
{
    const QString name = displayName.isEmpty() ? QStringLiteral("wayland-0") : QFile::decodeName(displayName);
    if (name.startsWith(u'/'))
        return QDir::cleanPath(name);
    if (runtimeFolder.isEmpty())
        return {};
    return QDir::cleanPath(QFile::decodeName(runtimeFolder) + u'/' + name);
}

namespace {

// A process's environment as it was started (the variables its Wayland connection came from).
QHash<QByteArray, QByteArray> startEnvironment(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    QHash<QByteArray, QByteArray> environment;
    if (!file.open(QIODevice::ReadOnly))
        return environment;
    for (const QByteArray &entry : file.readAll().split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    return environment;
}

// Stopped (by a signal or a debugger), a locker takes no keys while whoever holds the input does.
bool isStopped(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray stat = file.readAll();
    // The state follows the name's closing parenthesis.
    const qsizetype close = stat.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < stat.size() ? stat[close + 2] : 'T';
    return state == 'T' || state == 't';
}

// Seconds since the process started, on the clock /proc counts its start in.
std::optional<double> processAge(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // After the name: the state is field 3, the start time (clock ticks after boot) field 22.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    bool ok = false;
    const qulonglong startTicks = fields.size() > 19 ? fields.at(19).toULongLong(&ok) : 0;
    timespec now{};
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!ok || ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9 - double(startTicks) / double(ticksPerSecond);
}

} // namespace

SwaylockProbe::Swaylock SwaylockProbe::findSwaylock(const QByteArray &displayName, bool *starting)
{
    const QByteArray ownRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QString ownSocket = waylandSocketPath(displayName, ownRuntime);
    Swaylock found = Swaylock::none;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || QFileInfo(QStringLiteral("/proc/%1").arg(pid)).ownerId() != ::getuid()
            || ScreenLockers::processName(pid) != u"swaylock")
            continue;
        found = Swaylock::named;
        if (starting) {
            const std::optional<double> age = processAge(pid);
            if (!age || *age < swaylockStartSeconds)
                *starting = true;
        }
        if (ownSocket.isEmpty() || !ScreenLockers::isInstalledProgram(pid, u"swaylock") || isStopped(pid))
            continue;
        const QHash<QByteArray, QByteArray> environment = startEnvironment(pid);
        if (environment.contains("WAYLAND_SOCKET") || environment.value("XDG_RUNTIME_DIR") != ownRuntime
            || waylandSocketPath(environment.value("WAYLAND_DISPLAY"), environment.value("XDG_RUNTIME_DIR")) != ownSocket)
            continue;
        return Swaylock::believed;
    }
    return found;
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
    // The process first: asking for the inhibitor while nobody holds it takes the input for a moment,
    // and a swaylock asking for it in that moment is refused and exits without locking. So it is
    // never asked while a swaylock is still starting.
    bool starting = false;
    const Swaylock swaylock = findSwaylock(m_displayName, &starting);
    if (swaylock == Swaylock::none || starting || inhibitorState(m_displayName) != Inhibitor::heldByAnother)
        return std::nullopt;
    if (swaylock == Swaylock::believed)
        return ScreenLockers::byProcessName(u"swaylock");
    // Something holds all input, and the only swaylock is not this desktop's installed one: the
    // keys would go to whatever holds it.
    ScreenLocker unknown;
    unknown.name = QStringLiteral("an unknown program");
    unknown.refusal = QStringLiteral(
        "Brimlet cannot tell whether the screen is locked: something holds sway's input, and no installed swaylock "
        "of this desktop runs.");
    return unknown;
}
