#include "SpaceKeyMonitor.h"

#include "Log.h"

SpaceKeyMonitor::SpaceKeyMonitor(KeyboardWatcher &watcher, QObject *parent) : QObject(parent), m_watcher(watcher)
{
    connect(&m_watcher, &KeyboardWatcher::keyPressed, this, [this](WatchedKey) {
        if (!m_started)
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (onSpaceKeyDown)
                    onSpaceKeyDown();
            },
            Qt::QueuedConnection);
    });
}

SpaceKeyMonitor::~SpaceKeyMonitor()
{
    stop();
}

QString SpaceKeyMonitor::accessName(InputDeviceAccess access)
{
    switch (access) {
    case InputDeviceAccess::granted: return QStringLiteral("granted");
    case InputDeviceAccess::denied: return QStringLiteral("denied");
    case InputDeviceAccess::notDetermined: return QStringLiteral("notDetermined");
    }
    return {};
}

SpaceKeyMonitor::InputDeviceAccess SpaceKeyMonitor::inputDeviceAccess() const
{
    const InputDeviceAccess access = m_watcher.access();
    qCInfo(lcInputDeviceAccess, "keyboard reading access -> %s (raw %u)", qPrintable(accessName(access)), unsigned(access));
    return access;
}

bool SpaceKeyMonitor::requestInputDeviceAccess()
{
    const bool granted = m_watcher.requestAccess();
    qCInfo(lcInputDeviceAccess, "requestAccess -> %d", int(granted));
    return granted;
}

void SpaceKeyMonitor::start()
{
    if (m_started)
        return;
    QString failure;
    if (!m_watcher.start(&failure)) {
        qCWarning(lcInputDeviceAccess, "no keyboard could be read, so Space, Return and Escape on the lock screen are "
                  "not seen: %s", qPrintable(failure));
        return;
    }
    m_started = true;
    qCInfo(lcInputDeviceAccess, "listening for space on the lock screen");
}

void SpaceKeyMonitor::stop()
{
    if (!m_started)
        return;
    m_watcher.stop();
    m_started = false;
}
