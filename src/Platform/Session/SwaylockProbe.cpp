#include "SwaylockProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <wayland-client.h>
#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"

#include <cstring>
#include <mutex>

#include <ctime>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/un.h>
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
        qint64 pid = 0;
        const Swaylock found = findSwaylock(m_displayName, &starting, &pid);
        const bool settled = found == Swaylock::believed ? connectedLongEnough(pid) : (connectedLongEnough(0), false);
        // A swaylock past its start, and one connected long enough, are news too: only then is the
        // inhibitor asked for.
        const int seen = found == Swaylock::none ? 0 : starting ? 1 : settled ? 3 : 2;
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

double monotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The inodes of the sockets a process holds open.
QList<quint32> socketInodes(qint64 pid)
{
    QList<quint32> inodes;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &entry : QDir(folder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64];
        const ssize_t length = ::readlink(QFile::encodeName(folder + u'/' + entry).constData(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        const QByteArray link(target, length);
        if (link.startsWith("socket:[") && link.endsWith(']')) {
            bool ok = false;
            const quint32 inode = link.mid(8, link.size() - 9).toUInt(&ok);
            if (ok)
                inodes.append(inode);
        }
    }
    return inodes;
}

struct UnixSocketFacts {
    quint32 peer = 0;
    QByteArray name;
};

// One Unix socket's peer and bound name, asked of the kernel's socket diagnostics by inode.
std::optional<UnixSocketFacts> unixSocketFacts(int diag, quint32 inode)
{
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.request.sdiag_family = AF_UNIX;
    message.request.udiag_states = ~0u;
    message.request.udiag_ino = inode;
    message.request.udiag_show = UDIAG_SHOW_PEER | UDIAG_SHOW_NAME;
    message.request.udiag_cookie[0] = message.request.udiag_cookie[1] = ~0u;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(diag, &message, sizeof message, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) < 0)
        return std::nullopt;
    alignas(nlmsghdr) char buffer[8192];
    ssize_t received = ::recv(diag, buffer, sizeof buffer, 0);
    if (received <= 0)
        return std::nullopt;
    for (auto *header = reinterpret_cast<nlmsghdr *>(buffer); NLMSG_OK(header, size_t(received));
         header = NLMSG_NEXT(header, received)) {
        if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY)
            return std::nullopt;
        const auto *socket = static_cast<const unix_diag_msg *>(NLMSG_DATA(header));
        if (socket->udiag_ino != inode)
            continue;
        UnixSocketFacts facts;
        int rest = int(header->nlmsg_len) - int(NLMSG_LENGTH(sizeof *socket));
        for (auto *attribute = reinterpret_cast<rtattr *>(const_cast<unix_diag_msg *>(socket) + 1); RTA_OK(attribute, rest);
             attribute = RTA_NEXT(attribute, rest)) {
            if (attribute->rta_type == UNIX_DIAG_PEER && RTA_PAYLOAD(attribute) >= sizeof(quint32))
                std::memcpy(&facts.peer, RTA_DATA(attribute), sizeof(quint32));
            else if (attribute->rta_type == UNIX_DIAG_NAME) {
                // A path, with its terminating zero; an abstract name starts with one.
                const char *name = static_cast<const char *>(RTA_DATA(attribute));
                facts.name = QByteArray(name, qsizetype(qstrnlen(name, uint(RTA_PAYLOAD(attribute)))));
            }
        }
        return facts;
    }
    return std::nullopt;
}

} // namespace

qint64 SwaylockProbe::compositorPid(const QString &socketPath, QStringView compositorName)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return 0;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    qint64 pid = 0;
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.pid > 0)
        pid = peer.pid;
    ::close(fd);
    if (pid <= 0)
        return 0;
    // Asked before every key and every tenth of a second after Return: the installed program's
    // check (every file it maps) is kept for a few seconds per process.
    static std::mutex cacheMutex;
    static qint64 checkedPid = 0;
    static double checkedAt = 0;
    const double now = monotonicSeconds();
    {
        const std::lock_guard lock(cacheMutex);
        if (pid == checkedPid && now - checkedAt < 5.0)
            return pid;
    }
    if (!ScreenLockers::isInstalledProgram(pid, compositorName))
        return 0;
    const std::lock_guard lock(cacheMutex);
    checkedPid = pid;
    checkedAt = now;
    return pid;
}

bool SwaylockProbe::isConnectedTo(qint64 pid, qint64 compositor, const QString &socketPath)
{
    const QList<quint32> own = socketInodes(pid);
    if (own.isEmpty() || compositor <= 0)
        return false;
    const QList<quint32> compositorSockets = socketInodes(compositor);
    const int diag = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (diag < 0)
        return false;
    // The kernel answers at once; a limit all the same, as the typing thread asks too.
    const timeval limit{1, 0};
    ::setsockopt(diag, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    bool connected = false;
    const QByteArray path = QFile::encodeName(socketPath);
    for (const quint32 inode : own) {
        const std::optional<UnixSocketFacts> socket = unixSocketFacts(diag, inode);
        if (!socket || !socket->peer || !compositorSockets.contains(socket->peer))
            continue;
        // An accepted socket carries the listening socket's name.
        const std::optional<UnixSocketFacts> peer = unixSocketFacts(diag, socket->peer);
        if (peer && peer->name == path) {
            connected = true;
            break;
        }
    }
    ::close(diag);
    return connected;
}

bool SwaylockProbe::connectedLongEnough(qint64 pid)
{
    const std::lock_guard lock(m_connectedMutex);
    const double now = monotonicSeconds();
    if (pid != m_connectedPid) {
        m_connectedPid = pid;
        m_connectedSince = now;
    }
    return pid > 0 && now - m_connectedSince >= connectedSeconds;
}

SwaylockProbe::Swaylock SwaylockProbe::findSwaylock(const QByteArray &displayName, bool *starting, qint64 *believedPid)
{
    const QByteArray ownRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QString ownSocket = waylandSocketPath(displayName, ownRuntime);
    Swaylock found = Swaylock::none;
    qint64 compositor = -1;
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
        // Its environment names our display; only its connection shows it reached this compositor
        // (it may stall before it connects, or a socket may stand in at that path).
        if (compositor < 0)
            compositor = compositorPid(ownSocket, u"sway");
        if (!isConnectedTo(pid, compositor, ownSocket))
            continue;
        if (believedPid)
            *believedPid = pid;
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
    qint64 pid = 0;
    const Swaylock swaylock = findSwaylock(m_displayName, &starting, &pid);
    // A swaylock just connected may not have asked for the inhibitor yet; one refused ends.
    const bool settled = swaylock == Swaylock::believed ? connectedLongEnough(pid) : (connectedLongEnough(0), true);
    if (swaylock == Swaylock::none || starting || !settled
        || inhibitorState(m_displayName) != Inhibitor::heldByAnother)
        return std::nullopt;
    if (swaylock == Swaylock::believed) {
        std::optional<ScreenLocker> locker = ScreenLockers::byProcessName(u"swaylock");
        if (locker)
            locker->pid = pid;
        return locker;
    }
    // Something holds all input, and no swaylock of this desktop connected to this sway runs: the
    // keys would go to whatever holds it.
    ScreenLocker unknown;
    unknown.name = QStringLiteral("an unknown program");
    unknown.refusal = QStringLiteral(
        "Brimlet cannot tell whether the screen is locked: something holds sway's input, and no installed swaylock "
        "connected to this sway runs.");
    return unknown;
}
