#include "EvdevKeyboardWatcher.h"

#include "FallbackKeyboardWatcher.h"
#include "PlatformInfo.h"
#include "XInputKeyboardWatcher.h"

#include <QDir>
#include <QSocketNotifier>

#include <libevdev/libevdev.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

KeyboardWatcher &KeyboardWatcher::shared()
{
    static EvdevKeyboardWatcher devices;
    // Ordinary users may not open the keyboard devices; on X11 the server's raw key events show the
    // same presses, also during a locker's grab. On Wayland they would show only Xwayland's windows.
    static std::unique_ptr<XInputKeyboardWatcher> server =
        PlatformInfo::isWaylandSession() ? nullptr : XInputKeyboardWatcher::create();
    static FallbackKeyboardWatcher watcher(server ? QList<KeyboardWatcher *>{&devices, server.get()}
                                                  : QList<KeyboardWatcher *>{&devices});
    return watcher;
}

struct EvdevKeyboardWatcher::Device {
    int fd = -1;
    libevdev *evdev = nullptr;
    QSocketNotifier *notifier = nullptr;
};

namespace {

// A keyboard has letter keys besides Space; mice and power buttons do not.
bool isKeyboard(libevdev *evdev)
{
    return libevdev_has_event_type(evdev, EV_KEY) && libevdev_has_event_code(evdev, EV_KEY, KEY_SPACE)
        && libevdev_has_event_code(evdev, EV_KEY, KEY_A);
}

// "PATH (the system's words for why it could not be opened)".
QString openRefusal(const QString &path, int error)
{
    return path + QStringLiteral(" (") + QString::fromLocal8Bit(strerror(error)) + u')';
}

QStringList eventDevices(const QString &folder)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("event*")}, QDir::System | QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

} // namespace

EvdevKeyboardWatcher::EvdevKeyboardWatcher(QString deviceFolder, QObject *parent)
    : KeyboardWatcher(parent), m_folder(std::move(deviceFolder))
{
}

EvdevKeyboardWatcher::~EvdevKeyboardWatcher()
{
    stop();
}

std::optional<WatchedKey> EvdevKeyboardWatcher::watchedKeyFor(unsigned type, unsigned code, int value)
{
    if (type != EV_KEY || value != 1)
        return std::nullopt;
    switch (code) {
    case KEY_SPACE:
        return WatchedKey::space;
    case KEY_ENTER:
        return WatchedKey::returnKey;
    case KEY_ESC:
        return WatchedKey::escape;
    default:
        return std::nullopt;
    }
}

InputAccess EvdevKeyboardWatcher::access() const
{
    bool sawRefusal = false;
    for (const QString &path : eventDevices(m_folder)) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            sawRefusal = sawRefusal || errno == EACCES || errno == EPERM;
            continue;
        }
        libevdev *evdev = nullptr;
        const bool keyboard = libevdev_new_from_fd(fd, &evdev) == 0 && isKeyboard(evdev);
        if (evdev)
            libevdev_free(evdev);
        ::close(fd);
        if (keyboard)
            return InputAccess::granted;
    }
    return sawRefusal ? InputAccess::denied : InputAccess::notDetermined;
}

QString EvdevKeyboardWatcher::noKeyboardReason(const QStringList &refused, int devices) const
{
    if (!refused.isEmpty())
        return QStringLiteral("could not open ") + refused.join(QStringLiteral(", "));
    if (devices == 0)
        return QStringLiteral("no input devices in ") + m_folder;
    return QStringLiteral("no keyboard among the input devices in ") + m_folder;
}

QString EvdevKeyboardWatcher::unreadableReason() const
{
    QStringList refused;
    const QStringList devices = eventDevices(m_folder);
    for (const QString &path : devices) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            refused << openRefusal(path, errno);
        else
            ::close(fd);
    }
    return noKeyboardReason(refused, int(devices.size()));
}

bool EvdevKeyboardWatcher::start(QString *failure)
{
    if (isStarted())
        return true;
    QStringList refused;
    const QStringList devices = eventDevices(m_folder);
    for (const QString &path : devices) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            refused << openRefusal(path, errno);
            continue;
        }
        libevdev *evdev = nullptr;
        if (libevdev_new_from_fd(fd, &evdev) != 0 || !isKeyboard(evdev)) {
            if (evdev)
                libevdev_free(evdev);
            ::close(fd);
            continue;
        }
        auto *device = new Device{fd, evdev, new QSocketNotifier(fd, QSocketNotifier::Read, this)};
        connect(device->notifier, &QSocketNotifier::activated, this, [this, device] { drain(device); });
        m_devices << device;
    }
    if (m_devices.isEmpty() && failure)
        *failure = noKeyboardReason(refused, int(devices.size()));
    return !m_devices.isEmpty();
}

void EvdevKeyboardWatcher::stop()
{
    for (Device *device : std::as_const(m_devices)) {
        delete device->notifier;
        libevdev_free(device->evdev);
        ::close(device->fd);
        delete device;
    }
    m_devices.clear();
}

void EvdevKeyboardWatcher::drain(Device *device)
{
    input_event event{};
    unsigned flags = LIBEVDEV_READ_FLAG_NORMAL;
    for (;;) {
        const int status = libevdev_next_event(device->evdev, flags, &event);
        if (status == LIBEVDEV_READ_STATUS_SYNC) {
            // Dropped events are replayed in sync mode until the device is caught up.
            flags = LIBEVDEV_READ_FLAG_SYNC;
            continue;
        }
        if (status == -EAGAIN && flags == LIBEVDEV_READ_FLAG_SYNC) {
            flags = LIBEVDEV_READ_FLAG_NORMAL;
            continue;
        }
        if (status != LIBEVDEV_READ_STATUS_SUCCESS) {
            // A device that went away would otherwise wake the loop forever.
            if (status != -EAGAIN)
                device->notifier->setEnabled(false);
            break;
        }
        if (const auto key = watchedKeyFor(event.type, event.code, event.value))
            Q_EMIT keyPressed(*key);
    }
}
